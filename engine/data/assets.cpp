#include "engine/data/assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace silk::assets {
namespace {
std::string& dir() {
    static std::string d = [] {
        if (const char* env = std::getenv("SILK_ASSET_DIR"); env && *env) return std::string(env);
        return std::string(SILK_SOURCE_ASSET_DIR);
    }();
    return d;
}
}  // namespace

const std::string& directory() { return dir(); }
void setDirectory(std::string d) { dir() = std::move(d); }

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
