/*
 * Keeps the tables of resources behind handles, passes uploads to the backend, and turns frames
 * into plans for it to draw. A backend that draws plans has one built for each frame in endFrame,
 * by way of submit. For one that does not, endFrame only remembers the frame in waiting_, and
 * settle builds its plan later if something asks. Methods that change what a plan reads therefore
 * call settle before touching anything. Laying out text can add glyphs to a font's atlas, so both
 * paths finish by uploading the atlases that changed.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace silk {

Renderer::Renderer(RendererSettings settings) : settings_(std::move(settings)) {}

Renderer::~Renderer() = default;

void Renderer::setTargetSize(int width, int height) {
    // planWaiting builds with target_, so a waiting frame must be planned before the size changes.
    settle();
    // Zero or negative sizes become 1, so the target never has an empty side.
    target_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

MeshHandle Renderer::createMesh(const MeshData& data, bool dynamic) {
    settle();
    MeshInfo info{data.bounds(), static_cast<uint32_t>(data.vertices.size()),
                  static_cast<uint32_t>(data.indices.size()), dynamic};
    info.radius = info.bounds.extents().length();
    info.skinned = !data.skin.empty();
    if (info.skinned && data.skin.size() != data.vertices.size()) {
        log::error("Renderer: a skinned mesh of ", data.vertices.size(), " vertices has weights for ", data.skin.size(),
                   "; drawing nothing of it");
        // The mesh still gets a valid handle and is uploaded; only its index count says there is
        // nothing to draw.
        info.indexCount = 0;
    }
    uint32_t id = meshes_.add(info);
    uploadMesh(slotOf(id), data, dynamic);
    return MeshHandle{id};
}

bool Renderer::updateMesh(MeshHandle mesh, const MeshData& data) {
    settle();
    MeshInfo* info = meshes_.get(mesh.id);
    if (!info) {
        log::warning("Renderer: updateMesh on a mesh that does not exist");
        return false;
    }
    info->bounds = data.bounds();
    info->radius = info->bounds.extents().length();
    info->vertexCount = static_cast<uint32_t>(data.vertices.size());
    info->indexCount = static_cast<uint32_t>(data.indices.size());
    uploadMesh(slotOf(mesh.id), data, info->dynamic);
    return true;
}

void Renderer::destroyMesh(MeshHandle mesh) {
    settle();
    // The backend slot is released only if the table really removed the mesh, so destroying the
    // same handle twice does not release it twice.
    if (meshes_.remove(mesh.id)) releaseMesh(slotOf(mesh.id));
}

TextureHandle Renderer::createTexture(const Image& image, TextureOptions options) {
    settle();
    if (image.empty() || (image.channels != 1 && image.channels != 4)) {
        log::error("Renderer: texture of ", image.width, "x", image.height, " with ", image.channels,
                   " channels cannot be used; showing the missing-texture pattern");
        return createTexture(missingTextureImage(), {false, false, true});
    }
    uint32_t id = textures_.add({image.width, image.height, image.channels, options});
    uploadTexture(slotOf(id), image, options);
    uploadedTextureBytes_ += image.pixels.size();
    return TextureHandle{id};
}

bool Renderer::updateTexture(TextureHandle texture, const Image& image) {
    settle();
    TextureInfo* info = textures_.get(texture.id);
    if (!info || image.empty() || (image.channels != 1 && image.channels != 4)) return false;
    info->width = image.width;
    info->height = image.height;
    info->channels = image.channels;
    uploadTexture(slotOf(texture.id), image, info->options);
    uploadedTextureBytes_ += image.pixels.size();
    return true;
}

bool Renderer::updateTextureRegion(TextureHandle texture, const Image& image, int x, int y, int width, int height) {
    TextureInfo* info = textures_.get(texture.id);
    if (!info || image.empty() || (image.channels != 1 && image.channels != 4)) return false;
    // A texture of the same size keeps its TextureInfo as it is, so this path needs no settle. Any
    // other size or channel count goes through updateTexture, which settles and replaces the whole
    // image.
    if (info->width != image.width || info->height != image.height || info->channels != image.channels)
        return updateTexture(texture, image);
    // Clipped to the image; nothing left is nothing to send.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // For a 256 pixel wide image, x = -4 and width = 20 clip to columns 0 to 16, so 16 columns are
    // sent.
    const int x1 = std::min(x + width, image.width), y1 = std::min(y + height, image.height);
    if (x1 <= x0 || y1 <= y0) return true;
    uploadTextureRegion(slotOf(texture.id), image, info->options, x0, y0, x1 - x0, y1 - y0);
    uploadedTextureBytes_ += static_cast<uint64_t>(x1 - x0) * (y1 - y0) * image.channels;
    return true;
}

TextureHandle Renderer::loadTexture(const std::string& path, TextureOptions options) {
    Image image;
    std::string why;
    if (!loadImage(path, image, &why)) {
        log::error("Renderer: cannot load texture '", path, "': ", why, "; showing the missing-texture pattern");
        return createTexture(missingTextureImage(), {false, false, true});
    }
    return createTexture(image, options);
}

void Renderer::destroyTexture(TextureHandle texture) {
    settle();
    if (textures_.remove(texture.id)) releaseTexture(slotOf(texture.id));
}

MaterialHandle Renderer::createMaterial(const Material& material) {
    settle();
    return MaterialHandle{materials_.add(material)};
}

bool Renderer::setMaterial(MaterialHandle handle, const Material& material) {
    settle();
    Material* m = materials_.get(handle.id);
    if (!m) return false;
    *m = material;
    return true;
}

void Renderer::destroyMaterial(MaterialHandle handle) {
    settle();
    materials_.remove(handle.id);
}

FontHandle Renderer::loadFont(const std::string& path) {
    settle();
    // A path already loaded gives its existing handle. Ids are the index plus 1, which leaves 0
    // for no font; fontEntry subtracts the 1 again.
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].font->path() == path) return FontHandle{static_cast<uint32_t>(i + 1)};
    FontEntry entry;
    entry.font = std::make_unique<Font>(path);
    entry.atlas = createTexture(entry.font->atlas(), {true, false, false});
    // The whole atlas has just gone up with createTexture, so uploadDirtyAtlases need not send it
    // again.
    entry.font->markUploaded();
    fonts_.push_back(std::move(entry));
    return FontHandle{static_cast<uint32_t>(fonts_.size())};
}

FontHandle Renderer::defaultFont() {
    if (!defaultFont_) defaultFont_ = loadFont(settings_.fontPath);
    return defaultFont_;
}

// The returned pointer is good only until loadFont next grows fonts_. The Font itself sits behind
// a unique_ptr and does not move.
Renderer::FontEntry* Renderer::fontEntry(FontHandle handle) {
    settle();  // whoever holds the font may add glyphs to its atlas, and glyphs go in in plan order
    if (!handle || handle.id > fonts_.size()) handle = defaultFont();
    return &fonts_[handle.id - 1];
}

Font& Renderer::font(FontHandle handle) { return *fontEntry(handle)->font; }

TextureHandle Renderer::fontAtlasTexture(FontHandle handle) { return fontEntry(handle)->atlas; }

SpriteSheetHandle Renderer::createSpriteSheet(TextureHandle texture, std::vector<Rect> frames) {
    settle();
    SpriteSheet sheet;
    sheet.texture = texture;
    if (const TextureInfo* info = textureInfo(texture))
        sheet.textureSize = {static_cast<float>(info->width), static_cast<float>(info->height)};
    sheet.frames = std::move(frames);
    SpriteSheetHandle handle{sprites_.add(std::move(sheet))};
    // The first sheet created becomes the default, unless one was set before.
    if (!defaultSprites_) defaultSprites_ = handle;
    return handle;
}

SpriteSheetHandle Renderer::createSpriteGrid(TextureHandle texture, int columns, int rows) {
    std::vector<Rect> frames;
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    float w = 1.0f / columns, h = 1.0f / rows;
    // Rows count from the top while v runs up from the bottom, hence the 1 - (r + 1) * h. With 4
    // columns and 2 rows, frame 0 is at (0, 0.5) and frame 5, in row 1 and column 1, at (0.25, 0).
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) frames.push_back({c * w, 1.0f - (r + 1) * h, w, h});
    return createSpriteSheet(texture, std::move(frames));
}

const SpriteSheet* Renderer::spriteSheet(SpriteSheetHandle handle) const {
    const SpriteSheet* s = sprites_.get(handle.id);
    // An unknown handle falls back to the default sheet; the result is null when there is no
    // default either.
    return s ? s : sprites_.get(defaultSprites_.id);
}

void Renderer::layoutText(std::string_view text, const TextStyle& style, Rect rect, TextLayout& out) {
    silk::layoutText(font(style.font), spriteSheet(style.sprites), text, style, rect, out);
}

Vector2 Renderer::measureText(std::string_view text, const TextStyle& style, float maxWidth) {
    TextStyle s = style;
    // A maxWidth of 0 means no limit, so wrapping is turned off rather than done at zero width.
    s.wrap = maxWidth > 0 && style.wrap;
    layoutText(text, s, {0, 0, maxWidth, 0}, measure_);
    return measure_.size;
}

Frame& Renderer::beginFrame() {
    const Frame& last = frames_[current_];
    current_ ^= 1;
    Frame& next = frames_[current_];
    // Usually the waiting frame is the other one. Calling beginFrame twice without an endFrame
    // comes back round to it, and it must be planned before clear empties it.
    if (waiting_ == &next) settle();
    next.clear();
    next.camera = last.camera;
    next.sun = last.sun;
    next.ambient = last.ambient;
    next.fog = last.fog;
    next.sky = last.sky;
    next.shadows = last.shadows;
    std::copy(std::begin(last.spotLights), std::end(last.spotLights), std::begin(next.spotLights));
    return next;
}

void Renderer::endFrame() {
    if (drawsPlans()) {
        submit(frames_[current_]);
        return;
    }
    // Nothing reads the plan now; it is made if and when someone asks for it. A frame nobody asked
    // about still puts its text's glyphs into the atlases, in the order its plan would have.
    if (const Frame* unasked = std::exchange(waiting_, nullptr)) layOutText(*unasked);
    waiting_ = &frames_[current_];
    // plan_ here is whatever was built last, not this frame's plan; only backends whose drawsPlans
    // is false get it this way.
    draw(*waiting_, plan_);
}

void Renderer::layOutText(const Frame& frame) {
    for (const UiItem& item : frame.uiOrder) {
        if (item.kind != UiKind::Text || item.index >= frame.uiTexts.size()) continue;
        const UiText& t = frame.uiTexts[item.index];
        // Empty or fully transparent text is skipped and adds no glyphs.
        if (t.textLength == 0 || t.style.color.a <= 0) continue;
        silk::layoutText(font(t.style.font), spriteSheet(t.style.sprites), frame.text(t), t.style, t.rect, measure_);
    }
    uploadDirtyAtlases();
}

void Renderer::planWaiting() {
    const Frame* frame = waiting_;
    // Cleared before the build, which is handed this renderer: a settle reached from inside it
    // then returns at once instead of starting the build again.
    waiting_ = nullptr;
    plan_.build(*frame, *this, target_, settings_.shadows);
    uploadDirtyAtlases();
}

void Renderer::uploadDirtyAtlases() {
    for (FontEntry& e : fonts_) {
        if (!e.font->atlasDirty()) continue;
        // A new glyph is a few hundred bytes of an atlas of megabytes.
        const Font::Region r = e.font->atlasDirtyRegion();
        // Only the changed rectangle is sent, unless the atlas has changed size, in which case
        // updateTextureRegion sends all of it.
        updateTextureRegion(e.atlas, e.font->atlas(), r.x, r.y, r.width, r.height);
        e.font->markUploaded();
    }
}

void Renderer::submit(const Frame& frame) {
    // A frame still waiting is planned first, so its glyphs enter the atlases ahead of this
    // frame's; its plan is then replaced by the build below.
    settle();
    plan_.build(frame, *this, target_, settings_.shadows);
    uploadDirtyAtlases();
    draw(frame, plan_);
}

bool Renderer::saveScreenshot(const std::string& path) {
    settle();
    Image image;
    // Fails for a backend without pixels, such as the null one, and no file is written then.
    if (!readPixels(image)) {
        log::error("Renderer: the ", backendName(), " backend has no pixels for a screenshot to '", path, "'");
        return false;
    }
    std::string why;
    if (!writePng(path, image, &why)) {
        log::error("Renderer: cannot write screenshot '", path, "': ", why);
        return false;
    }
    log::info("Renderer: screenshot written to '", path, "'");
    return true;
}

}  // namespace silk
