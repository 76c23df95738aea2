#pragma once
// The renderer: resources (meshes, textures, materials, fonts, sprite sheets) behind handles, and
// frames submitted as descriptions. Backends (GL, null) only upload resources and draw a FramePlan;
// everything else — handle bookkeeping, culling, batching, text layout — happens here, the same for both.
// A backend that draws nothing (null) has the plan of its own frames made only when someone asks for
// it (stats, lastPlan), from that frame and the resources as they were: anything that changes what a
// plan reads (a resource, a font's glyphs, the target size, the settings) makes a waiting plan first.
//
// Use:   Frame& f = renderer.beginFrame();  f.camera = ...;  f.draw(world, mesh, material);
//        f.uiText("开始", rect, style);  renderer.endFrame();   // then the window swaps buffers

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/frame.h"
#include "engine/render/frame_plan.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/slots.h"

namespace silk {

struct TextureOptions {
    bool linear = true;
    bool mipmaps = true;
    bool repeat = false;
};

enum class Antialias : uint8_t {
    Auto,
    Multisample,  // drawn into a multisampled target, then resolved to the screen
    PostFilter,   // drawn into a texture, then copied to the screen through an edge filter (FXAA)
    Off,
};

struct RendererSettings {
    bool shadows = true;
    int shadowMapSize = 1024;
    // How the world's edges are smoothed, so thin poles, ropes and outlines hold still. Auto:
    // multisampling on a GPU (a phone's resolves it in tile memory, nearly free); none on a software
    // rasteriser (tests, screenshots, the benchmarks), where 4 samples double the frame and the post
    // filter adds a quarter to it; either can still be asked for there.
    Antialias antialias = Antialias::Auto;
    int antialiasSamples = 4;  // for multisampling; GL 3.3 and GLES 3.0 both have 4
    std::string fontPath = Font::kDefaultPath;  // the default font, opened on first use
};

struct MeshInfo {
    Bounds bounds;
    uint32_t vertexCount = 0, indexCount = 0;
    bool dynamic = false;
    bool skinned = false;  // drawn only as a skinned draw, posed by bones
    float radius = 0;  // of the sphere around the bounds, for culling every draw of the mesh
};

struct TextureInfo {
    int width = 0, height = 0, channels = 4;
    TextureOptions options;
};

class Renderer {
public:
    explicit Renderer(RendererSettings settings = {});
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual const char* backendName() const = 0;
    RendererSettings& settings() {
        settle();
        return settings_;
    }

    // Drawable size in pixels (the window's, or the off-screen target's).
    void setTargetSize(int width, int height);
    Vector2 targetSize() const { return target_; }

    // Meshes. A dynamic mesh expects updateMesh often (a skinned body, a rope mesh).
    MeshHandle createMesh(const MeshData& data, bool dynamic = false);
    bool updateMesh(MeshHandle mesh, const MeshData& data);
    void destroyMesh(MeshHandle mesh);
    const MeshInfo* meshInfo(MeshHandle mesh) const { return meshes_.get(mesh.id); }

    // Textures: RGBA8 or one-channel images.
    TextureHandle createTexture(const Image& image, TextureOptions options = {});
    bool updateTexture(TextureHandle texture, const Image& image);
    // Sends only a rectangle of `image` (pixels, rows as in the image) to a texture of its size; a
    // texture of another size gets the whole image.
    bool updateTextureRegion(TextureHandle texture, const Image& image, int x, int y, int width, int height);
    // A PNG from disk; a missing or broken file logs an error and gives the magenta checker texture.
    TextureHandle loadTexture(const std::string& path, TextureOptions options = {});
    void destroyTexture(TextureHandle texture);
    const TextureInfo* textureInfo(TextureHandle texture) const { return textures_.get(texture.id); }
    // Pixel bytes handed to the backend for textures since the renderer started (creates, updates and
    // the rectangles of partial updates).
    uint64_t uploadedTextureBytes() const { return uploadedTextureBytes_; }

    MaterialHandle createMaterial(const Material& material);
    bool setMaterial(MaterialHandle handle, const Material& material);
    const Material* material(MaterialHandle handle) const { return materials_.get(handle.id); }
    void destroyMaterial(MaterialHandle handle);

    // Fonts stay for the renderer's life. A font that cannot be opened still works, drawing boxes.
    FontHandle loadFont(const std::string& path);
    FontHandle defaultFont();
    // The font of a handle; none (or a stale handle) gives the default font.
    Font& font(FontHandle handle);
    TextureHandle fontAtlasTexture(FontHandle handle);

    // Frames are normalised uv rects of the texture.
    SpriteSheetHandle createSpriteSheet(TextureHandle texture, std::vector<Rect> frames);
    // A texture cut into equal cells, numbered left to right from the top row down.
    SpriteSheetHandle createSpriteGrid(TextureHandle texture, int columns, int rows);
    void setDefaultSpriteSheet(SpriteSheetHandle sheet) {
        settle();
        defaultSprites_ = sheet;
    }
    const SpriteSheet* spriteSheet(SpriteSheetHandle handle) const;

    // Text set the way the screen layer will draw it, for sizing labels and placing a caret.
    void layoutText(std::string_view text, const TextStyle& style, Rect rect, TextLayout& out);
    Vector2 measureText(std::string_view text, const TextStyle& style, float maxWidth = 0);

    // The renderer's own frame, emptied (camera, lights, fog and sky stay as they were); endFrame
    // draws it.
    Frame& beginFrame();
    void endFrame();
    // Draws any frame (the same frame can go to several renderers).
    void submit(const Frame& frame);
    const RenderStats& stats() const { return lastPlan().stats; }
    const FramePlan& lastPlan() const {
        settle();
        return plan_;
    }

    // What was drawn last, RGBA8, rows bottom-up. The null backend has no pixels and returns false.
    virtual bool readPixels(Image& out) = 0;
    bool saveScreenshot(const std::string& path);

protected:
    static uint32_t slotOf(uint32_t id) { return SlotTable<int>::indexOf(id); }
    // False for a backend that never reads the plan it is handed: its own frames are planned on demand.
    virtual bool drawsPlans() const { return true; }
    // Makes the plan of a frame that is still waiting for one.
    void settle() const {
        if (waiting_) const_cast<Renderer*>(this)->planWaiting();
    }
    virtual void uploadMesh(uint32_t slot, const MeshData& data, bool dynamic) = 0;
    virtual void releaseMesh(uint32_t slot) = 0;
    virtual void uploadTexture(uint32_t slot, const Image& image, const TextureOptions& options) = 0;
    // A rectangle of an image already uploaded at this size; backends without one send the whole image.
    virtual void uploadTextureRegion(uint32_t slot, const Image& image, const TextureOptions& options, int x, int y,
                                     int width, int height) {
        uploadTexture(slot, image, options);
    }
    virtual void releaseTexture(uint32_t slot) = 0;
    virtual void draw(const Frame& frame, const FramePlan& plan) = 0;

    RendererSettings settings_;

private:
    struct FontEntry {
        std::unique_ptr<Font> font;
        TextureHandle atlas;
    };
    FontEntry* fontEntry(FontHandle handle);
    void uploadDirtyAtlases();
    void planWaiting();
    void layOutText(const Frame& frame);

    Vector2 target_{540, 960};
    SlotTable<MeshInfo> meshes_;
    SlotTable<TextureInfo> textures_;
    SlotTable<Material> materials_;
    SlotTable<SpriteSheet> sprites_;
    std::vector<FontEntry> fonts_;
    FontHandle defaultFont_;
    SpriteSheetHandle defaultSprites_;
    // Two frames taking turns, so the one a plan waits for stays as it was while the next is filled.
    Frame frames_[2];
    int current_ = 0;
    const Frame* waiting_ = nullptr;  // endFrame's frame, not planned yet
    FramePlan plan_;
    uint64_t uploadedTextureBytes_ = 0;
    TextLayout measure_;  // kept, so measuring labels every frame does not allocate
};

}  // namespace silk
