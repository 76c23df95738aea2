#pragma once
// Where the game's data lives: assets/ of the source tree unless SILK_ASSET_DIR or --assets says otherwise.

#include <string>

namespace silk::assets {

const std::string& directory();
void setDirectory(std::string dir);
// A path under the asset directory ("scenes/Lobby.json" -> "/.../assets/scenes/Lobby.json").
std::string path(const std::string& relative);
// Pictures made at build time (the SVG icons rasterised) live in a second folder: the build tree's
// generated/assets unless SILK_GENERATED_ASSET_DIR says otherwise.
const std::string& generatedDirectory();
void setGeneratedDirectory(std::string dir);
// The file a relative picture path names: the asset folder first, then the generated pictures; empty
// when neither has it.
std::string findFile(const std::string& relative);
// Reads a text file under the assets; false with `error` when it cannot.
bool readText(const std::string& relative, std::string& out, std::string& error);

}  // namespace silk::assets
