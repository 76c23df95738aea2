#pragma once
// A frame turned into what a backend draws: culled and sorted mesh groups (one instanced call per run
// of equal mesh and material), shadow casters, camera-facing ribbons and sprites as vertices,
// particles as instances, and the screen layer as vertices in batches. Both backends share it, so the
// null backend's counts are the GL backend's draw calls.

#include <vector>

#include "engine/render/frame.h"
#include "engine/render/text_layout.h"

namespace silk {

class Renderer;

struct RenderStats {
    int drawCalls = 0;        // calls the GL backend makes for the frame
    int materialBatches = 0;  // runs of one material among the mesh groups
    int meshGroups = 0;       // instanced calls for meshes
    int meshDraws = 0;        // mesh draws that survived culling (skinned ones too)
    int skinnedDraws = 0;     // of those, skinned runs (one call each)
    int culled = 0;
    int shadowCasters = 0;
    int outlines = 0;         // instanced calls for the outlines of figures and props
    int triangles = 0;        // of meshes, camera pass only
    int lineStrips = 0;
    int sprites = 0;
    int particles = 0;
    int uiQuads = 0;
    int glyphs = 0;
};

struct MeshGroup {
    MeshHandle mesh;
    MaterialHandle material;
    uint32_t firstInstance = 0, count = 0;  // into FramePlan::instances
};

struct WorldVertex {
    Vector3 position;
    Vector2 uv;
    Color32 color;
};

// Triangles of ribbons or sprites sharing one look.
struct WorldBatch {
    TextureHandle texture;
    Color tint = Color::white();
    BlendMode blend = BlendMode::Transparent;
    bool fog = true;
    uint32_t firstVertex = 0, vertexCount = 0;
};

struct ParticleInstance {
    Vector3 position;
    float size = 0;
    float rotation = 0;  // radians
    Color32 color;
};

struct ParticleGroup {
    TextureHandle texture;
    Rect uv;
    BlendMode blend = BlendMode::Transparent;
    uint32_t first = 0, count = 0;
};

// Glyph vertices carry uvs in atlas pixels and take their coverage from the atlas' one channel.
enum class UiMode : uint8_t { Texture = 0, Glyph = 1 };

struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color32 color;
    float mode = 0;
};

struct UiBatch {
    TextureHandle texture;
    uint32_t firstVertex = 0, vertexCount = 0;
    Rect clip;
    bool clipped = false;
};

class FramePlan {
public:
    Vector2 screen;
    Rect viewport;  // pixels
    Matrix4 view, projection, viewProjection;
    Vector3 cameraPosition, cameraRight, cameraUp, cameraForward;
    bool shadowsOn = false;
    Matrix4 lightViewProjection;

    std::vector<Matrix4> instances;
    std::vector<MeshGroup> opaque, transparent, shadow;
    // Skinned draws (indices into Frame::skinnedDraws) that survived culling, and those casting a shadow.
    std::vector<uint32_t> skinnedOpaque, skinnedTransparent, skinnedShadow;
    std::vector<uint32_t> outlined;  // of `opaque`, the groups whose material has an outline
    std::vector<WorldVertex> worldVertices;
    std::vector<WorldBatch> worldBatches;
    std::vector<ParticleInstance> particles;
    std::vector<ParticleGroup> particleGroups;
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;
    RenderStats stats;

    void build(const Frame& frame, Renderer& renderer, Vector2 screenSize, bool shadowsAllowed);

private:
    void planMeshes(const Frame& frame, Renderer& renderer);
    void planShadows(const Frame& frame, Renderer& renderer);
    void planSkinned(const Frame& frame, Renderer& renderer);
    void planWorldEffects(const Frame& frame, Renderer& renderer);
    void planUi(const Frame& frame, Renderer& renderer);
    void addUiQuad(const UiQuad& q, Renderer& renderer);
    void addUiText(const Frame& frame, const UiText& t, Renderer& renderer);
    UiBatch& uiBatchFor(TextureHandle texture, bool clipped, Rect clip);

    struct DrawKey {
        uint64_t key;
        uint32_t draw;
        float depth;
    };
    struct WorldItem {
        float depth;
        uint32_t index;
        bool sprite;
    };
    // Per mesh draw, from planMeshes for planShadows: whether it can be drawn, and its world sphere.
    struct DrawCull {
        enum Kind : uint8_t { None, Opaque, Transparent } kind = None;
        Vector3 center;
        float radius = 0;
    };
    struct LightBox {
        float x = 0, y = 0, radius = 0, zNear = 0, zFar = 0;
    };
    // Whether a sphere touches the shadow map's box (planShadows sets it up).
    bool inShadowMap(Vector3 center, float radius) const;
    Matrix4 lightView_;
    LightBox lightBox_;
    std::vector<DrawKey> keys_;
    std::vector<DrawCull> culls_;
    std::vector<WorldItem> worldItems_;
    TextLayout layout_;
};

}  // namespace silk
