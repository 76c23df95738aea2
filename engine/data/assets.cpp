/*
 * Turns asset names into file paths and reads text from them. Two folder strings, each filled on
 * first use from an environment variable or else a build-time macro, are shared by the whole
 * process, and the setters replace them for later lookups. readText looks in the asset folder
 * alone, while findFile falls back to the generated one.
 */
#include "engine/data/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace silk::assets {
namespace {
// The environment is read once, at the first call, and an empty variable counts as unset. The
// reference is mutable so that setDirectory can assign through it.
std::string& dir() {
    static std::string d = [] {
        if (const char* env = std::getenv("SILK_ASSET_DIR"); env && *env) return std::string(env);
        return std::string(SILK_SOURCE_ASSET_DIR);
    }();
    return d;
}

#ifndef SILK_GENERATED_ASSET_DIR
#define SILK_GENERATED_ASSET_DIR ""
#endif

std::string& generatedDir() {
    static std::string d = [] {
        if (const char* env = std::getenv("SILK_GENERATED_ASSET_DIR"); env && *env) return std::string(env);
        return std::string(SILK_GENERATED_ASSET_DIR);
    }();
    return d;
}

bool isFile(const std::string& path) {
    std::error_code ec;
    // With the error_code overload a failed query gives false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

const std::string& directory() { return dir(); }
void setDirectory(std::string d) { dir() = std::move(d); }
const std::string& generatedDirectory() { return generatedDir(); }
void setGeneratedDirectory(std::string d) { generatedDir() = std::move(d); }

std::string findFile(const std::string& relative) {
    if (relative.empty()) return {};
    if (relative[0] == '/') return isFile(relative) ? relative : std::string();
    if (std::string inAssets = path(relative); isFile(inAssets)) return inAssets;
    if (!generatedDir().empty())
        if (std::string generated = generatedDir() + "/" + relative; isFile(generated)) return generated;
    return {};
}

std::string path(const std::string& relative) {
    if (!relative.empty() && relative[0] == '/') return relative;
    return dir() + "/" + relative;
}

bool readText(const std::string& relative, std::string& out, std::string& error) {
    std::ifstream in(path(relative), std::ios::binary);
    if (!in) {
        error = "cannot open " + path(relative);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace silk::assets
