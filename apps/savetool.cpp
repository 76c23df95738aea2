// savetool: look at and make save files.
//   savetool dump FILE         print the record as one JSON object
//   savetool write JSON FILE   write a save file from such an object (JSON is a file, or - for stdin)
//   savetool check FILE        exit 0 when the game can load FILE, else 1 with the reason
// Exit codes: 0 done, 1 the file or the JSON was refused (reason on stderr), 2 wrong usage.
//
// The game keeps every save it found damaged beside the save, as saves.kek.unreadable, then
// saves.kek.unreadable-2, -3, ... (the first is the oldest; none is ever replaced). `check` and
// `dump` read those like any save; copying one back over saves.kek while the game is not running
// restores it. A save the game could not open at all is never moved or overwritten.

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "game/core/save/nrbf.h"
#include "game/core/save/save_json.h"

namespace {

constexpr std::size_t kMaxJsonBytes = 16 << 20;

int usage() {
    std::fprintf(stderr,
                 "usage: savetool dump FILE\n"
                 "       savetool write JSON FILE   (JSON may be - for standard input)\n"
                 "       savetool check FILE\n");
    return 2;
}

int refuse(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "savetool: %s: %s\n", what.c_str(), why.c_str());
    return 1;
}

bool readSave(const std::string& path, nrbf::ReadResult* out, std::string* why) {
    silk::FileRead file = silk::readFile(path, nrbf::kMaxSaveBytes);
    if (!file.ok()) {
        *why = file.error;
        return false;
    }
    *out = nrbf::readSaveData(file.bytes);
    *why = out->error;
    return out->ok();
}

}  // namespace

int main(int argc, char** argv) {
    silk::log::setEcho(false);  // every failure is reported once, below, with its reason
    if (argc < 2) return usage();
    const std::string_view command = argv[1];

    if ((command == "dump" || command == "check") && argc == 3) {
        nrbf::ReadResult read;
        std::string why;
        if (!readSave(argv[2], &read, &why)) return refuse(argv[2], why);
        if (command == "dump") {
            std::fputs(saveDataToJson(*read.record).c_str(), stdout);
        } else {
            std::printf("%s: ok (library \"%s\")\n", argv[2], read.libraryName.c_str());
        }
        return 0;
    }

    if (command == "write" && argc == 4) {
        const std::string source = argv[2];
        std::string text;
        if (source == "-") {
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        } else {
            silk::FileRead file = silk::readFile(source, kMaxJsonBytes);
            if (!file.ok()) return refuse(source, file.error);
            text = std::move(file.bytes);
        }
        std::string why;
        auto record = saveDataFromJson(text, &why);
        if (!record) return refuse(source, why);
        silk::FileResult written = silk::writeFileAtomic(argv[3], nrbf::writeSaveData(*record));
        if (!written) return refuse(argv[3], written.error);
        return 0;
    }

    return usage();
}
