/*
 * Turns a sprite string from data into a Sprite holding a file path and the UV rect of one cell,
 * and registers that parser as the loader for sprite assets. A malformed string returns null with
 * an error text, while a missing image is only logged and still yields a Sprite. File lookup and
 * the generated folder's path are left to the assets functions.
 */
#include "engine/ui/sprite.h"

#include "engine/core/log.h"
#include "engine/data/assets.h"

namespace silk::ui {

namespace {

const std::string& generatedDir() { return assets::generatedDirectory(); }

bool parseInt(const std::string& s, int& out) {
    // Six digits at most keep v below 1,000,000, so it cannot overflow. Signs and spaces fail too,
    // and out is written only on success.
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

struct SpriteLoaderInstall {
    SpriteLoaderInstall() {
        AssetLoader<Sprite>::kind = "sprite";
        AssetLoader<Sprite>::load = [](const std::string& path, std::string& error) { return Sprite::parse(path, error); };
    }
};
// Never read: constructing it during static initialisation is what registers the loader.
const SpriteLoaderInstall kInstall;

}  // namespace

const std::string& generatedAssetDirectory() { return generatedDir(); }
void setGeneratedAssetDirectory(std::string dir) { assets::setGeneratedDirectory(std::move(dir)); }

std::string findImageFile(const std::string& relative) { return assets::findFile(relative); }

std::shared_ptr<Sprite> Sprite::parse(const std::string& source, std::string& error) {
    auto s = std::make_shared<Sprite>();
    s->path = source;
    std::string file = source;
    if (size_t hash = source.find('#'); hash != std::string::npos) {
        file = source.substr(0, hash);
        std::string grid = source.substr(hash + 1);
        size_t x = grid.find('x'), colon = grid.find(':');
        // The order check comes before the substr calls, where colon - x - 1 would wrap around if
        // the colon stood first.
        if (x == std::string::npos || colon == std::string::npos || colon < x ||
            !parseInt(grid.substr(0, x), s->columns) || !parseInt(grid.substr(x + 1, colon - x - 1), s->rows) ||
            !parseInt(grid.substr(colon + 1), s->cell) || s->columns < 1 || s->rows < 1) {
            error = "\"" + source + "\" is not PATH or PATH#COLUMNSxROWS:CELL";
            return nullptr;
        }
        if (s->cell >= s->columns * s->rows) {
            error = "cell " + std::to_string(s->cell) + " of \"" + file + "\" is beyond its " +
                    std::to_string(s->columns * s->rows) + " cells";
            return nullptr;
        }
    }
    if (file.empty()) {
        error = "a sprite needs an image path";
        return nullptr;
    }
    float w = 1.0f / s->columns, h = 1.0f / s->rows;
    int c = s->cell % s->columns, r = s->cell / s->columns;
    // Rows count from the top but v runs up, hence the flip. For "#4x2:5", column 1 and row 1 give
    // u = 0.25, v = 1 - 2 * 0.5 = 0, size 0.25 x 0.5.
    s->uv = {c * w, 1.0f - (r + 1) * h, w, h};
    s->file = findImageFile(file);
    if (s->file.empty()) {
        log::error("UI: sprite image \"", file, "\" is neither in ", assets::directory(), " nor in ",
                   generatedDir().empty() ? std::string("the generated pictures") : generatedDir(),
                   "; it shows the missing-texture pattern");
        s->file = assets::path(file);
    }
    return s;
}

}  // namespace silk::ui
