/*
 * Copies the assets packed in an Android APK to internal storage, so that they can be read as
 * ordinary files, and points the asset and data folders there. A listing in the APK names each
 * file with its size and a stamp. On start it is compared with the listing kept beside the copied
 * files, and a difference leads to a full new copy. The listing parser is built on every platform,
 * the rest only on Android.
 */
#include "engine/app/android_start.h"

#include <cstdlib>
#include <sstream>

#ifdef __ANDROID__
#include <SDL2/SDL.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#endif

namespace silk::android_start {

// Each line is path, tab, size, tab, stamp. The stamp's text is not stored: prepareStorage
// compares whole listings, so a changed stamp alone brings a new copy. On failure `out` still
// holds the entries before the bad line.
bool parseListing(const std::string& text, std::vector<ListedFile>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        const auto where = [&] { return "silk_assets.list line " + std::to_string(number) + ": "; };
        const std::size_t tab = line.find('\t');
        // With no first tab this is npos too, so the next test covers both missing tabs.
        const std::size_t tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        if (tab == 0 || tab2 == std::string::npos) return error = where() + "not path, bytes and stamp", false;
        ListedFile f{line.substr(0, tab), 0};
        const std::string bytes = line.substr(tab + 1, tab2 - tab - 1);
        char* end = nullptr;
        f.bytes = std::strtoll(bytes.c_str(), &end, 10);
        // strtoll stops at the first character it cannot use, so "12x" leaves `end` at the x and
        // is refused.
        if (bytes.empty() || *end != '\0' || f.bytes < 0) return error = where() + "bad size \"" + bytes + "\"", false;
        bool escapes = f.path[0] == '/';
        // Checks the path one segment at a time. "a/../b" is refused at its second segment, while
        // "a/..b" passes because that segment is longer than "..".
        for (std::size_t start = 0; !escapes && start <= f.path.size();) {
            std::size_t slash = f.path.find('/', start);
            if (slash == std::string::npos) slash = f.path.size();
            escapes = f.path.compare(start, slash - start, "..") == 0 && slash - start == 2;
            start = slash + 1;
        }
        if (escapes) return error = where() + "path \"" + f.path + "\" leaves the assets folder", false;
        out.push_back(std::move(f));
    }
    return true;
}

#ifdef __ANDROID__

namespace {

constexpr const char* kListing = "silk_assets.list";
// The largest file the APK carries is the font, a few megabytes.
constexpr std::size_t kMaxAssetBytes = 64u << 20;

std::string internalStorage() {
    const char* path = SDL_AndroidGetInternalStoragePath();
    return path ? path : "";
}

// A whole file of the APK's assets through SDL's Android file I/O; false when it cannot be read.
bool readApkAsset(const std::string& name, std::string& out) {
    SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
    if (!rw) return false;
    const Sint64 size = SDL_RWsize(rw);
    // The sign is tested first because a negative size would turn huge in the cast. The upper
    // bound holds before any memory is taken.
    bool ok = size >= 0 && static_cast<std::size_t>(size) <= kMaxAssetBytes;
    if (ok) {
        out.assign(static_cast<std::size_t>(size), '\0');
        ok = size == 0 || SDL_RWread(rw, out.data(), 1, out.size()) == out.size();
    }
    SDL_RWclose(rw);
    return ok;
}

std::string assetsFolder() { return internalStorage() + "/assets"; }

bool unpack(const std::string& listing, const std::string& folder) {
    std::vector<ListedFile> files;
    std::string error;
    if (!parseListing(listing, files, error)) {
        log::error("android: ", error);
        return false;
    }
    for (const ListedFile& f : files) {
        std::string bytes;
        // The size from the listing must match too, so a file of another length stops the copy.
        if (!readApkAsset(f.path, bytes) || static_cast<long long>(bytes.size()) != f.bytes) {
            log::error("android: the APK's asset ", f.path, " cannot be read whole (", SDL_GetError(), ")");
            return false;
        }
        const std::string target = folder + "/" + f.path;
        std::error_code ec;
        // The error code only keeps this call from throwing; a folder that could not be made shows
        // up as a failed write below.
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
        if (FileResult written = writeFileAtomic(target, bytes); !written) {
            log::error("android: ", written.error);
            return false;
        }
    }
    log::info("android: ", files.size(), " asset files copied to ", folder);
    return true;
}

}  // namespace

bool prepareStorage() {
    const std::string storage = internalStorage();
    if (storage.empty()) {
        log::error("android: no internal storage (", SDL_GetError(), ")");
        return false;
    }
    // The data folder lies beside the assets folder, not inside it, so clearing old assets further
    // down leaves it alone.
    setDataFolder(storage + "/data");
    const std::string folder = assetsFolder();
    std::string listing;
    if (!readApkAsset(kListing, listing)) {
        log::error("android: the APK carries no ", kListing, "; android/app/build.gradle writes it");
        return false;
    }
    // The listing copied last, after every file, marks a finished copy: a start killed half-way
    // copies again.
    const std::string mark = folder + "/" + kListing;
    // On a first start there is no such file; the read fails and the copy runs.
    FileRead done = readFile(mark, kMaxAssetBytes);
    if (!done.ok() || done.bytes != listing) {
        // An update may have dropped files; none of the old copy stays behind.
        std::error_code ec;
        // This removes the old mark along with the files, so a copy cut short cannot pass for a
        // finished one.
        std::filesystem::remove_all(folder, ec);
        if (!unpack(listing, folder)) return false;
        // Only a warning, since the files are already in place: this start carries on and the next
        // one copies again.
        if (FileResult written = writeFileAtomic(mark, listing); !written) log::warning("android: ", written.error);
    }
    assets::setDirectory(folder);
    // The pictures a desktop build made are packed among the assets.
    assets::setGeneratedDirectory(folder);
    return true;
}

// The file exists here only once prepareStorage has made its copy.
std::string fontPath() { return assetsFolder() + "/fonts/wqy-microhei.ttc"; }

#endif

}  // namespace silk::android_start
