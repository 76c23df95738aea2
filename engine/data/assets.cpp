/*
 * Keeps the library's folder paths and caches, and answers path and file lookups from them. The
 * folders come from the environment or a build-time fallback, and the absolute root derived from
 * the asset folder feeds every cache key. A setter that really changes a folder therefore flushes,
 * since the kept entries belong to the old one. The free functions at the end work on the one
 * shared library, except the reading of a full path, which uses no shared state.
 */
#include "engine/data/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/json.h"

#ifndef SILK_GENERATED_ASSET_DIR
#define SILK_GENERATED_ASSET_DIR ""
#endif

namespace silk::assets {
namespace {

// A variable that is set but empty counts as unset, so it gives the fallback.
std::string fromEnvironment(const char* name, const char* fallback) {
    if (const char* env = std::getenv(name); env && *env) return env;
    return fallback;
}

// An empty `dir` means the current directory. If the absolute path cannot be worked out, `dir` is
// normalised as given. The work is on the text alone, so symbolic links are not followed.
std::string absoluteFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir.empty() ? std::string(".") : dir, ec);
    if (ec) p = dir;
    p = p.lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p.generic_string();
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Under the root "/a", both "x/../m.png" and "/a/m.png" give "/a/m.png", so two spellings share
// one entry.
std::string keyIn(const std::string& root, const std::string& path) {
    std::filesystem::path p(path);
    if (!p.is_absolute()) p = std::filesystem::path(root) / p;
    return p.lexically_normal().generic_string();
}

// `root_` is built from `dir_`, which works because the class declares `dir_` first.
Library::Library()
    : dir_(fromEnvironment("SILK_ASSET_DIR", SILK_SOURCE_ASSET_DIR)),
      root_(absoluteFolder(dir_)),
      generatedDir_(fromEnvironment("SILK_GENERATED_ASSET_DIR", SILK_GENERATED_ASSET_DIR)) {}

// Defined here because destroying the prototypes needs the full GameObject type, which the header
// only declares.
Library::~Library() = default;

void Library::setDirectory(std::string dir) {
    std::string root = absoluteFolder(dir);
    dir_ = std::move(dir);
    // Another spelling of the same folder changes `dir_` but keeps the caches.
    if (root == root_) return;
    root_ = std::move(root);
    flush();
}

void Library::setGeneratedDirectory(std::string dir) {
    if (dir == generatedDir_) return;
    generatedDir_ = std::move(dir);
    // Pictures the asset folder lacks were found there.
    flush();
}

std::string Library::key(const std::string& path) const { return keyIn(root_, path); }

const Library::Entries* Library::entries(std::type_index kind) const {
    auto it = kinds_.find(kind);
    return it == kinds_.end() ? nullptr : &it->second;
}

GameObject* Library::findTemplate(const std::string& path) const {
    auto it = templates_.find(key(path));
    return it == templates_.end() ? nullptr : it->second.get();
}

GameObject* Library::keepTemplate(const std::string& path, std::unique_ptr<GameObject> root) {
    // An existing entry wins and the tree passed in is given up, so callers must go on with the
    // returned pointer.
    return templates_.emplace(key(path), std::move(root)).first->second.get();
}

std::vector<std::string> Library::templateKeys() const {
    std::vector<std::string> out;
    for (const auto& entry : templates_) out.push_back(entry.first);
    return out;
}

void Library::flush() {
    kinds_.clear();
    for (auto& entry : templates_) retired_.push_back(std::move(entry.second));
    templates_.clear();
}

Library& library() {
    static Library* l = new Library;
    return *l;
}

const std::string& directory() { return library().directory(); }
void setDirectory(std::string d) { library().setDirectory(std::move(d)); }
const std::string& generatedDirectory() { return library().generatedDirectory(); }
void setGeneratedDirectory(std::string d) { library().setGeneratedDirectory(std::move(d)); }

std::string findFile(const std::string& relative) {
    if (relative.empty()) return {};
    if (relative[0] == '/') return isFile(relative) ? relative : std::string();
    if (std::string inAssets = path(relative); isFile(inAssets)) return inAssets;
    const std::string& generated = generatedDirectory();
    // With no generated folder set, "x.png" would otherwise be looked up as "/x.png".
    if (!generated.empty())
        if (std::string file = generated + "/" + relative; isFile(file)) return file;
    return {};
}

std::string path(const std::string& relative) {
    if (!relative.empty() && relative[0] == '/') return relative;
    return directory() + "/" + relative;
}

bool readText(const std::string& relative, std::string& out, std::string& error) {
    return readTextFile(path(relative), out, error);
}

bool readTextFile(const std::string& file, std::string& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file;
        return false;
    }
    std::error_code ec;
    // If the size cannot be found, the limit is not applied and the read goes ahead.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > kJsonMaxBytes) {
        error = file + " is longer than " + std::to_string(kJsonMaxBytes) + " bytes";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace silk::assets
