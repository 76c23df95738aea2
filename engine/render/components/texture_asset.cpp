/*
 * Loads textures, materials and meshes from asset paths and gives textures their GPU handles.
 * Registration puts one loader per asset type into AssetLoader, which Asset<T>::load relies on. A
 * decoded image stays on the CPU until handle() is first asked for it by a render system, and is
 * then cached under that system's serial.
 */
#include "engine/render/components/texture_asset.h"

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/render/components/material_asset.h"
#include "engine/render/components/mesh_asset.h"
#include "engine/render/render_system.h"

namespace silk {

namespace {

// Returns null with the path and reason in `error` when the image does not decode.
std::shared_ptr<TextureAsset> loadTexture(const std::string& path, std::string& error) {
    auto t = std::make_shared<TextureAsset>();
    t->path = path;
    std::string why;
    // The SVG-made pictures are in the generated folder; anything else names the asset folder's file.
    std::string file = assets::findFile(path);
    if (file.empty()) file = assets::path(path);
    if (!loadImage(file, t->image, &why)) {
        error = path + ": " + why;
        return nullptr;
    }
    return t;
}

std::shared_ptr<MaterialAsset> loadMaterial(const std::string& path, std::string& error) {
    std::string text;
    if (!assets::readText(path, text, error)) return nullptr;
    return MaterialAsset::parse(text, path, error);
}

std::shared_ptr<MeshAsset> loadMesh(const std::string& path, std::string& error) {
    std::string text;
    if (!assets::readText(path, text, error)) return nullptr;
    return MeshAsset::parse(text, path, error);
}

// Static start-up is the usual way in; the explicit calls cover a loader asked for before it ran.
const bool registeredAtStart = (registerRenderAssetLoaders(), true);

}  // namespace

void registerRenderAssetLoaders() {
    (void)registeredAtStart;
    AssetLoader<TextureAsset>::kind = "texture";
    AssetLoader<TextureAsset>::load = loadTexture;
    AssetLoader<MaterialAsset>::kind = "material";
    AssetLoader<MaterialAsset>::load = loadMaterial;
    AssetLoader<MeshAsset>::kind = "mesh";
    AssetLoader<MeshAsset>::load = loadMesh;
}

TextureHandle TextureAsset::handle(RenderSystem& system) const {
    // The cached entry is matched by serial alone, so editing image or options after the upload
    // does not reach that renderer while its entry lasts. The cache has four slots: a fifth
    // renderer takes the first one's slot.
    auto* e = uploads_.find(system.serial());
    if (!e) {
        e = &uploads_.claim(system.serial());
        e->handle = system.renderer().createTexture(image, options);
    }
    return e->handle;
}

Asset<TextureAsset> TextureAsset::load(const std::string& path, const std::string& who) {
    registerRenderAssetLoaders();
    std::string error;
    Asset<TextureAsset> t = Asset<TextureAsset>::load(path, error);
    if (t) return t;
    log::error(who, ": cannot load texture \"", path, "\": ", error, "; showing the missing-texture pattern");
    // Built on the first failure and shared by later ones, so many bad paths cost one upload per
    // renderer.
    static const std::shared_ptr<TextureAsset> missing = [] {
        auto m = std::make_shared<TextureAsset>();
        m->image = missingTextureImage();
        m->options = {false, false, true};
        return m;
    }();
    // The asset keeps the requested path although it shows the checker.
    return Asset<TextureAsset>(path, missing);
}

}  // namespace silk
