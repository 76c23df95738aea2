#pragma once
// One frame as the renderer sees it: a camera, the lights, fog and sky, and flat lists of things to draw.
// Components append to it every frame; clear() keeps every list's memory, so once the lists have grown
// to the size of the scene a frame costs no heap allocation.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/text_style.h"

namespace silk {

struct DirectionalLight {
    Vector3 direction{0.35f, -0.8f, 0.5f};  // the way the light travels
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
};

// A cone of light; with an angle of 180 or more it lights every way, like a bulb.
struct SpotLight {
    Vector3 position;
    Vector3 direction{0, -1, 0};
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float angle = 40.0f;  // full cone, degrees
};
inline constexpr int kMaxSpotLights = 4;

// Light from everywhere, blended from the ground colour (facing down) to the sky colour (facing up).
struct Ambient {
    Color sky{0.55f, 0.6f, 0.7f, 1.0f};
    Color ground{0.3f, 0.28f, 0.26f, 1.0f};
    float intensity = 1.0f;
};

enum class FogMode : uint8_t { Off, Linear, Exponential };
struct Fog {
    FogMode mode = FogMode::Linear;
    bool skyColor = true;  // fade into the sky's horizon colour, so distant buildings melt into it
    Color color{0.7f, 0.78f, 0.86f, 1.0f};
    float start = 40.0f;
    float end = 250.0f;
    float density = 0.01f;  // exponential mode
};

struct Sky {
    bool gradient = true;  // false: a flat `horizon`
    Color top{0.28f, 0.5f, 0.85f, 1.0f};
    Color horizon{0.72f, 0.8f, 0.9f, 1.0f};
    Color bottom{0.45f, 0.47f, 0.5f, 1.0f};
};

struct ShadowSettings {
    bool enabled = true;
    float distance = 40.0f;  // shadows are drawn this far in front of the camera
    float strength = 0.65f;  // 0: none, 1: black
};

struct MeshDraw {
    Matrix4 world;
    MeshHandle mesh;
    MaterialHandle material;
    bool castShadows = true;
};

// A run of a skinned mesh's triangles, posed by bone matrices (rig object's bind space to world) that the
// figure put in Frame::bones; its world sphere comes from the figure, which knows its bones' reach.
struct SkinnedDraw {
    MeshHandle mesh;
    MaterialHandle material;
    uint32_t firstIndex = 0, indexCount = 0;
    uint32_t firstBone = 0, boneCount = 0;
    Vector3 center;
    float radius = 0;
    bool castShadows = true;
};

struct LinePoint {
    Vector3 position;
    float width = 0.1f;
    Color color = Color::white();
};

// A ribbon through a run of points that turns to face the camera. Trails are the same thing with
// their own widths and colours per point.
struct LineStrip {
    uint32_t first = 0, count = 0;  // into Frame::linePoints
    MaterialHandle material;        // none: plain alpha-blended colour
    bool loop = false;
};

// A textured quad in the world: a mark stuck on a wall, or a billboard turned to the camera.
struct SpriteDraw {
    Matrix4 world;
    Vector2 size{1, 1};
    Vector2 pivot{0.5f, 0.5f};
    TextureHandle texture;
    Rect uv{0, 0, 1, 1};
    Color color = Color::white();
    BlendMode blend = BlendMode::Transparent;
    bool billboard = false;  // true: only world's position and scale count, the quad faces the camera
};

struct Particle {
    Vector3 position;
    float size = 0.1f;
    float rotation = 0;  // degrees, in the screen plane
    Color color = Color::white();
};

struct ParticleBatch {
    uint32_t first = 0, count = 0;  // into Frame::particles
    TextureHandle texture;          // none: soft round dot
    Rect uv{0, 0, 1, 1};
    BlendMode blend = BlendMode::Transparent;
};

// Screen-space layer, drawn last in submission order. Rects are pixels, origin bottom-left.
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

struct UiQuad {
    Rect rect;
    Color color = Color::white();
    TextureHandle texture;  // none: plain colour
    Rect uv{0, 0, 1, 1};
    Vector2 pivot{0.5f, 0.5f};  // rotation centre, as a fraction of rect
    float rotation = 0;          // degrees, counter-clockwise
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    Rect clip;              // only drawn inside, when clipped
    bool clipped = false;
};

struct UiText {
    uint32_t textBegin = 0, textLength = 0;  // into Frame::textChars
    Rect rect;
    TextStyle style;
    Rect clip;
    bool clipped = false;
};

enum class UiKind : uint8_t { Quad, Text };
struct UiItem {
    UiKind kind;
    uint32_t index;
};

class Frame {
public:
    Camera camera;
    DirectionalLight sun;
    Ambient ambient;
    Fog fog;
    Sky sky;
    ShadowSettings shadows;
    SpotLight spotLights[kMaxSpotLights];
    int spotLightCount = 0;

    std::vector<MeshDraw> meshDraws;
    std::vector<SkinnedDraw> skinnedDraws;
    std::vector<Matrix4> bones;
    std::vector<LinePoint> linePoints;
    std::vector<LineStrip> lines;
    std::vector<SpriteDraw> sprites;
    std::vector<Particle> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<UiQuad> uiQuads;
    std::vector<UiText> uiTexts;
    std::vector<UiItem> uiOrder;
    std::string textChars;

    // Empties every list; camera, lights, fog and sky stay as they were.
    void clear();

    void draw(const Matrix4& world, MeshHandle mesh, MaterialHandle material, bool castShadows = true) {
        meshDraws.push_back({world, mesh, material, castShadows});
    }
    // Room for a figure's `count` bone matrices; its draws name the returned first index.
    uint32_t addBones(uint32_t count) {
        auto first = static_cast<uint32_t>(bones.size());
        bones.resize(bones.size() + count);
        return first;
    }
    // False (and nothing added) when kMaxSpotLights are already lit.
    bool addSpotLight(const SpotLight& light);

    // Width and colour run from the first point to the last.
    void line(std::span<const Vector3> points, float startWidth, float endWidth, Color startColor,
              Color endColor, MaterialHandle material = {}, bool loop = false);
    // Room for `count` points to fill in place (trails write their own widths and colours).
    std::span<LinePoint> addLine(uint32_t count, MaterialHandle material = {}, bool loop = false);

    void sprite(const SpriteDraw& s) { sprites.push_back(s); }

    // Room for `count` particles of one look, to fill in place.
    std::span<Particle> addParticles(uint32_t count, TextureHandle texture = {},
                                     BlendMode blend = BlendMode::Transparent, Rect uv = {0, 0, 1, 1});

    void uiQuad(const UiQuad& q);
    void uiText(std::string_view text, Rect rect, const TextStyle& style);
    // The same, shown only inside `clip`.
    void uiText(std::string_view text, Rect rect, const TextStyle& style, Rect clip);

    std::string_view text(const UiText& t) const { return std::string_view(textChars).substr(t.textBegin, t.textLength); }
};

}  // namespace silk
