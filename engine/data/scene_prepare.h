#pragma once
// The part of loading a scene that touches no world and nothing shared, so a worker can do it while
// the game goes on: the file read and parsed, and every template it names that is not cached yet read
// and parsed as well. Objects are never made here: every object takes a slot in the process-wide
// object table, which is the main thread's.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/load_context.h"

namespace silk::detail {

struct PreparedTemplate {
    std::string path;
    std::string key;  // in the assets library, from the folder of the request
    Json json;
    size_t objects = 0;  // object blocks in the file
};

// An asset loaded ahead (engine/data/asset.h), for the main thread to keep.
struct PreparedAsset {
    size_t kind;      // into AssetPrefetch::kinds()
    std::string key;  // in the assets library
    std::shared_ptr<void> asset;
};

struct PreparedScene {
    // The scene's own read or parse errors; the load fails with exactly these.
    std::vector<std::string> errors;
    Json json;
    size_t objects = 0;
    // Templates to build before the scene, each after those it names. One that contains itself, or
    // names a file that does not read, is left out.
    std::vector<PreparedTemplate> templates;
    // The assets of kinds that load anywhere, named by the scene or those templates, not loaded yet.
    std::vector<PreparedAsset> assets;
};

struct AssetKindAhead {
    size_t kind;
    std::string folder;
    std::function<std::shared_ptr<void>(const std::string& path, const std::string& file, std::string& error)> loadFile;
};

struct PrepareRequest {
    std::optional<std::string> text;  // the scene's text; without it the file is read
    std::string file;                 // the path relative to the asset folder, as errors name it
    std::string assetDir;             // taken on the main thread, as the loader would resolve paths then
    std::string assetRoot;            // the same folder, absolute: the assets library keys files under it
    std::set<std::string> cached;     // keys of the templates the main thread has already
    std::vector<AssetKindAhead> assetKinds;
    std::set<std::string> loadedAssets;  // keys of the assets of those kinds loaded already
};

// Never throws: whatever goes wrong is an error of the scene.
PreparedScene prepareScene(const PrepareRequest& request);

}  // namespace silk::detail
