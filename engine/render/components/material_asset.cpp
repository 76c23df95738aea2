/*
 * Turns the JSON text of a material into a shared asset and gives each render system its own
 * upload of it. parse() reads the keys into a plain record, checks them, and fills a Material only
 * when no problem was collected. handle() finds the upload by the system's serial and compares
 * versions, so a change announced by changed() reaches a renderer at its next handle() call.
 * load() puts the magenta material of fallback() in place of a file that fails.
 */
#include "engine/render/components/material_asset.h"

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/render/components/asset_file.h"
#include "engine/render/render_system.h"

namespace silk {

namespace {

// In pixels. Keep it a whole number, since the message in parse() prints it through int (8, not
// 8.000000).
constexpr float kMaxOutline = 8;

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
    int bands = 0;
    float rim = 0;
    float outline = 0;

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
        d.field("bands", &MaterialFile::bands);
        d.field("rim", &MaterialFile::rim);
        d.field("outline", &MaterialFile::outline);
    }
};

}  // namespace

std::shared_ptr<MaterialAsset> MaterialAsset::parse(const std::string& text, const std::string& file, std::string& error) {
    std::optional<Json> parsed = parseAssetObject(text, file, error);
    if (!parsed) return nullptr;
    const Json& j = *parsed;
    AssetFileContext ctx(file);
    MaterialFile f;
    // Problems collect in ctx.errors instead of ending the read, and the checks below still run,
    // so one attempt can report several mistakes.
    recordFields<MaterialFile>().read(&f, j, ctx);
    if (f.transparent && f.additive) {
        ctx.field = "additive";
        ctx.error("a material is either transparent or additive, not both");
    }
    // Must come before the cast to uint8_t further down, which would turn 258 into 2 and let it
    // pass for a valid ramp.
    if (f.bands != 0 && f.bands != 2 && f.bands != 3) {
        ctx.field = "bands";
        ctx.error("a light ramp has 0 (smooth), 2 or 3 bands, not " + std::to_string(f.bands));
    }
    // Negated so that a NaN, which fails both comparisons, is refused too; the outline check does
    // the same.
    if (!(f.rim >= 0 && f.rim <= 1)) {
        ctx.field = "rim";
        ctx.error("a rim light goes from 0 to 1");
    }
    if (!(f.outline >= 0 && f.outline <= kMaxOutline)) {
        ctx.field = "outline";
        ctx.error("an outline is 0 to " + std::to_string(int(kMaxOutline)) + " pixels wide");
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
    mat.bands = static_cast<uint8_t>(f.bands);
    mat.rim = f.rim;
    mat.outline = f.outline;
    return m;
}

MaterialHandle MaterialAsset::handle(RenderSystem& system) const {
    auto* e = uploads_.find(system.serial());
    if (e && e->version == version_) return e->handle;
    // A copy, since the texture handle is the one for this system while the shared material serves
    // them all.
    Material m = material;
    m.texture = texture ? texture->handle(system) : TextureHandle{};
    // Updating in place keeps the handle that draws are batched by. When the renderer does not
    // take the update, a new material is created below and stored in the same entry.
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
    // Keeps the requested path but shares the fallback's object, so changing the material of one
    // failed asset changes it for the others too.
    return Asset<MaterialAsset>(path, fallback().shared());
}

}  // namespace silk
