#include "engine/render/components/material_asset.h"

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/render/components/asset_file.h"
#include "engine/render/render_system.h"

namespace silk {

namespace {

// A material file as written; turned into a Material once read.
struct MaterialFile {
    Color color = Color::white();
    Color emission = Color::black();
    std::string texture;
    bool unlit = false;
    bool transparent = false;
    bool additive = false;
    bool doubleSided = false;
    bool receiveShadows = true;
    bool fog = true;

    static void describe(Describe<MaterialFile>& d) {
        d.field("color", &MaterialFile::color);
        d.field("emission", &MaterialFile::emission);
        d.field("texture", &MaterialFile::texture);
        d.field("unlit", &MaterialFile::unlit);
        d.field("transparent", &MaterialFile::transparent);
        d.field("additive", &MaterialFile::additive);
        d.field("doubleSided", &MaterialFile::doubleSided);
        d.field("receiveShadows", &MaterialFile::receiveShadows);
        d.field("fog", &MaterialFile::fog);
    }
};

}  // namespace

std::shared_ptr<MaterialAsset> MaterialAsset::parse(const std::string& text, const std::string& file, std::string& error) {
    std::optional<Json> parsed = parseAssetObject(text, file, error);
    if (!parsed) return nullptr;
    const Json& j = *parsed;
    AssetFileContext ctx(file);
    MaterialFile f;
    recordFields<MaterialFile>().read(&f, j, ctx);
    if (f.transparent && f.additive) {
        ctx.field = "additive";
        ctx.error("a material is either transparent or additive, not both");
    }
    auto m = std::make_shared<MaterialAsset>();
    if (!f.texture.empty()) {
        registerRenderAssetLoaders();
        std::string why;
        m->texture = Asset<TextureAsset>::load(f.texture, why);
        if (!m->texture) {
            ctx.field = "texture";
            ctx.error("cannot load texture \"" + f.texture + "\": " + why);
        }
    }
    if (!ctx.errors.empty()) {
        error = ctx.summary();
        return nullptr;
    }
    Material& mat = m->material;
    mat.color = f.color;
    mat.emission = f.emission;
    mat.unlit = f.unlit;
    mat.blend = f.additive ? BlendMode::Additive : f.transparent ? BlendMode::Transparent : BlendMode::Opaque;
    mat.doubleSided = f.doubleSided;
    mat.receiveShadows = f.receiveShadows;
    mat.fog = f.fog;
    return m;
}

MaterialHandle MaterialAsset::handle(RenderSystem& system) const {
    auto* e = uploads_.find(system.serial());
    if (e && e->version == version_) return e->handle;
    Material m = material;
    m.texture = texture ? texture->handle(system) : TextureHandle{};
    if (e && system.renderer().setMaterial(e->handle, m)) {
        e->version = version_;
        return e->handle;
    }
    if (!e) e = &uploads_.claim(system.serial());
    e->handle = system.renderer().createMaterial(m);
    e->version = version_;
    return e->handle;
}

Asset<MaterialAsset> MaterialAsset::make(const Material& material) {
    auto m = std::make_shared<MaterialAsset>();
    m->material = material;
    m->material.texture = {};
    return Asset<MaterialAsset>({}, std::move(m));
}

const Asset<MaterialAsset>& MaterialAsset::fallback() {
    static const Asset<MaterialAsset> magenta = [] {
        Material m(Color(1, 0, 1));
        m.unlit = true;
        return make(m);
    }();
    return magenta;
}

Asset<MaterialAsset> MaterialAsset::load(const std::string& path, const std::string& who) {
    registerRenderAssetLoaders();
    std::string error;
    Asset<MaterialAsset> m = Asset<MaterialAsset>::load(path, error);
    if (m) return m;
    log::error(who, ": cannot load material \"", path, "\": ", error, "; showing magenta instead");
    return Asset<MaterialAsset>(path, fallback().shared());
}

}  // namespace silk
