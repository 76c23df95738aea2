/*
 * Gives the fuzz targets their start-up, their failure exit and their file handling. A target
 * hands start() its seed writer, which builds its inputs through writeFile and copyTree, and the
 * process then ends before any fuzzing. In an ordinary run start() returns, and require() aborts
 * on the first broken rule. The scratch folder is made on first use and lasts until normal exit.
 */
#include "tests/fuzz/fuzz_seeds.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace fuzz {

namespace fs = std::filesystem;

void start(int argc, char** argv, void (*write)(const std::string& dir)) {
    silk::log::setEcho(false);
    const std::string_view flag = "-silk_seeds=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // An argument shorter than the flag gives a shorter substr, not a throw, so it simply
        // fails to match.
        if (a.substr(0, flag.size()) != flag) continue;
        const std::string dir(a.substr(flag.size()));
        fs::create_directories(dir);
        write(dir);
        std::exit(0);
    }
}

void require(bool ok, std::string_view what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void writeFile(const std::string& dir, const std::string& name, std::string_view bytes) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void copyTree(const std::string& from, const std::string& dir, std::string_view ext) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ext) continue;
        std::string name = fs::relative(it->path(), from).generic_string();
        for (char& c : name)
            if (c == '/') c = '_';
        // The source folder's name goes in front: with from "a/scenes", the file "x/one.json"
        // becomes "scenes_x_one.json".
        fs::copy_file(it->path(), dir + "/" + fs::path(from).filename().string() + "_" + name,
                      fs::copy_options::overwrite_existing, ec);
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string& scratchFolder() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string* folder = [] {
        const std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        auto* path = new std::string(base + "/silk-fuzz-" + std::to_string(::getpid()));
        // The process id keeps parallel runs apart. abort() skips exit handlers, so a folder left
        // by an earlier process with this id is cleared first.
        fs::remove_all(*path);
        fs::create_directories(*path);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratchFolder(), ec);
        });
        return path;
    }();
    return *folder;
}

}  // namespace fuzz
