#pragma once
// A picture for the UI: a PNG under the assets, whole or one cell of a grid of equal cells.
//
// In data a sprite is a path relative to the assets folder, optionally with a grid and a cell:
//   "sprites/coin.png"              the whole image
//   "sprites/coin_sheet.png#4x1:2"  4 columns, 1 row, cell 2 (cells count left to right, top row first)
//
// The game's icons are SVG sources under assets/sprites/, rasterised at build time into a generated
// folder; a path is looked up in the assets folder first and in that folder next. A file that is in
// neither is an error in the log, and the picture then shows the renderer's missing-texture pattern.

#include <memory>
#include <string>

#include "engine/data/asset.h"
#include "engine/render/types.h"

namespace silk::ui {

struct Sprite {
    std::string path;   // as written in data, cell suffix included
    std::string file;   // the PNG on disk
    int columns = 1, rows = 1, cell = 0;
    Rect uv{0, 0, 1, 1};  // normalised, v up

    // Parses `source` (the forms above); null with `error` when it is malformed. A missing file is not
    // a failure here (see above).
    static std::shared_ptr<Sprite> parse(const std::string& source, std::string& error);
};

// The file a relative image path names: assets folder first, then the generated pictures. Empty when
// neither has it.
std::string findImageFile(const std::string& relative);
// Where the build puts the rasterised icons (with the same relative paths as their SVG sources).
const std::string& generatedAssetDirectory();
void setGeneratedAssetDirectory(std::string dir);

}  // namespace silk::ui

namespace silk {
using SpriteAsset = Asset<ui::Sprite>;
}  // namespace silk
