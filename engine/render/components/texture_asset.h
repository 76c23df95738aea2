#pragma once
// A picture under assets/ ("sprites/web.png"), decoded once and uploaded to each renderer that draws it.
// Sprite renderers, particle systems and materials refer to it as Asset<TextureAsset>.

#include <memory>
#include <string>

#include "engine/data/asset.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/components/upload_cache.h"

namespace silk {

class RenderSystem;

class TextureAsset {
public:
    std::string path;  // as given, relative to the asset folder
    Image image;
    TextureOptions options;

    TextureHandle handle(RenderSystem& system) const;

    // The texture at `path` now, for code that picks one at run time; a file that does not load is an
    // error in the log naming it and `who`, and the magenta checker instead.
    static Asset<TextureAsset> load(const std::string& path, const std::string& who);

private:
    mutable UploadCache<TextureHandle> uploads_;
};

// Makes Asset<TextureAsset>, Asset<MaterialAsset> and Asset<MeshAsset> fields loadable; runs on its own
// at start-up, and again (harmlessly) wherever the render components are first used.
void registerRenderAssetLoaders();

}  // namespace silk
