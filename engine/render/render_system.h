#pragma once
// Draws the world's rendering components. Once a frame, in the render phase, it gathers the main
// camera, the lights and the environment, mesh renderers, lines, trails, sprites and particles from the
// world's per-type index (never a walk of the scene) into one Frame, lets the screen-space overlays add
// their layer in order, and submits it. Particles are stepped in the animate phase.
//
//   RenderSystem& rs = RenderSystem::of(world);          // a null renderer unless the app installed GL
//   int id = rs.addOverlay(100, [&](Frame& f) { f.uiQuad(q); f.uiText("开始", rect, style); });
//   rs.removeOverlay(id);
//   Ray r = rs.mainCamera()->screenPointToRay(input::pointerPosition());

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/components/mesh_shape.h"
#include "engine/render/renderer.h"

namespace silk {

class CameraComponent;

class RenderSystem final : public WorldSystem {
public:
    // The screen a world starts with when nothing says otherwise: the canvas size, as input assumes.
    static constexpr int kDefaultWidth = 1080, kDefaultHeight = 1920;

    // Gives the world a render system (owned by the world) drawing with `renderer`; a world that has
    // one already switches it to the new renderer, and every component picks up fresh handles.
    static RenderSystem& install(World& world, std::unique_ptr<Renderer> renderer);
    static RenderSystem* find(const World& world);
    // The world's render system, installed with a null renderer when it has none.
    static RenderSystem& of(World& world);

    ~RenderSystem() override;

    Renderer& renderer() { return *renderer_; }
    World& world() { return *world_; }
    // Told apart from every other render system of the run, so shared assets know whose handle they hold.
    uint32_t serial() const { return serial_; }
    Vector2 screenSize() const { return renderer_->targetSize(); }

    // A screen-space layer drawn after the world, lower `order` first (equal orders in the order added).
    // Returns an id for removeOverlay. Overlays may add and remove overlays while they draw.
    int addOverlay(int order, std::function<void(Frame&)> draw);
    void removeOverlay(int id);

    // The camera the world is seen through: the first enabled one flagged main, else the first enabled.
    CameraComponent* mainCamera();

    // The next render() writes what it drew to a PNG at `path`, then calls `done` with whether it could.
    void requestScreenshot(std::string path, std::function<void(bool ok)> done = {});

    void animate(float dt) override;
    void render() override;

    // The frame last submitted (tests read what the components put in it).
    const Frame& lastFrame() const;
    // Components the last render() looked at: it follows the rendering components, not the scene.
    int visitedLastFrame() const { return visited_; }

    // --- For the components -------------------------------------------------------------------
    // One mesh per primitive shape for the renderer, with the scale that stretches it to `size`.
    MeshHandle shapeMesh(MeshShape shape, Vector3 size, Vector3& scale);
    // One material per plain colour, so objects of one colour batch together; with the figures' look
    // (toon steps, rim and outline).
    MaterialHandle colorMaterial(Color color);
    static constexpr uint8_t kPlainBands = 3;
    static constexpr float kPlainRim = 0.5f, kPlainOutline = 1.5f;
    // Particle effects draw from their own generator so gameplay's random numbers do not depend on them.
    Random& effectsRandom() { return effects_; }

private:
    RenderSystem(World& world, std::unique_ptr<Renderer> renderer);
    void setRenderer(std::unique_ptr<Renderer> renderer);
    void gatherEnvironment(Frame& f);
    void gatherLights(Frame& f);
    void gatherWorld(Frame& f);
    void drawOverlays(Frame& f);

    struct Overlay {
        int id = 0;
        int order = 0;
        std::function<void(Frame&)> draw;
    };
    struct ShotRequest {
        std::string path;
        std::function<void(bool)> done;
    };

    World* world_;
    std::unique_ptr<Renderer> renderer_;
    uint32_t serial_ = 0;
    Frame* frame_ = nullptr;
    int visited_ = 0;
    std::vector<Overlay> overlays_;  // sorted by order, then id
    std::vector<Overlay> addedWhileDrawing_;
    int nextOverlay_ = 1;
    bool drawingOverlays_ = false;
    bool overlaysRemoved_ = false;
    std::vector<ShotRequest> shots_;
    std::map<uint64_t, MeshHandle> shapes_;
    std::map<uint32_t, MaterialHandle> colors_;
    Random effects_{0xE77EC75ull};
};

}  // namespace silk
