/*
 * Gives each world one render system, swaps the renderer behind it, and holds what its drawing
 * shares: the overlay list and the caches of shape meshes and colour materials. Callers reach it
 * through of or install, and the world owns it. Both caches hold handles of the current renderer,
 * so setRenderer empties them and takes a new serial. Overlay changes made while drawOverlays runs
 * are held back until its loop ends, because the loop is calling functions stored in the list
 * being changed.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/components/texture_asset.h"
#include "engine/render/null_renderer.h"

namespace silk {

namespace {

// The count is shared by all render systems and starts at 1, so the 0 that serial_ begins with is
// not a serial in use.
uint32_t nextSerial() {
    static uint32_t serial = 0;
    return ++serial;
}

// Shape goes in the high 32 bits, variant in the low: shape value 2 with variant 3 gives
// 0x200000003. The cast to uint32_t keeps a negative variant from sign-extending over the shape.
uint64_t shapeKey(MeshShape shape, int variant) {
    return (static_cast<uint64_t>(shape) << 32) | static_cast<uint32_t>(variant);
}

}  // namespace

RenderSystem::RenderSystem(World& world, std::unique_ptr<Renderer> renderer) : world_(&world) {
    registerRenderAssetLoaders();
    setRenderer(std::move(renderer));
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::find(const World& world) { return world.findSystem<RenderSystem>(); }

RenderSystem& RenderSystem::install(World& world, std::unique_ptr<Renderer> renderer) {
    if (RenderSystem* rs = find(world)) {
        rs->setRenderer(std::move(renderer));
        return *rs;
    }
    // The constructor is private, so make_unique cannot reach it.
    auto* rs = new RenderSystem(world, std::move(renderer));
    world.own(std::unique_ptr<WorldSystem>(rs));
    return *rs;
}

RenderSystem& RenderSystem::of(World& world) {
    if (RenderSystem* rs = find(world)) return *rs;
    return install(world, nullptr);
}

void RenderSystem::setRenderer(std::unique_ptr<Renderer> renderer) {
    if (!renderer) {
        renderer = std::make_unique<NullRenderer>();
        renderer->setTargetSize(kDefaultWidth, kDefaultHeight);
    }
    // Handles of the old renderer mean nothing to the new one: a new serial makes every component and
    // asset ask again.
    shapes_.clear();
    colors_.clear();
    // It points into the old renderer's own frames, which die when renderer_ is assigned below.
    frame_ = nullptr;
    renderer_ = std::move(renderer);
    serial_ = nextSerial();
}

const Frame& RenderSystem::lastFrame() const {
    static const Frame empty;
    return frame_ ? *frame_ : empty;
}

// --- Overlays ----------------------------------------------------------------------------------

int RenderSystem::addOverlay(int order, std::function<void(Frame&)> draw) {
    Overlay o{nextOverlay_++, order, std::move(draw)};
    // Inserting now could move the function that is running, so the newcomer waits in a second
    // list and first draws in the next pass.
    if (drawingOverlays_) {
        addedWhileDrawing_.push_back(std::move(o));
        return addedWhileDrawing_.back().id;
    }
    // upper_bound places a newcomer behind its equals: with orders 10, 20, 20, another 20 goes
    // last and a 15 goes to index 1.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int ord, const Overlay& x) { return ord < x.order; });
    return overlays_.insert(at, std::move(o))->id;
}

void RenderSystem::removeOverlay(int id) {
    // Both lists are searched, since an overlay may be added and removed within one pass. An
    // unknown id changes nothing.
    for (auto& list : {&overlays_, &addedWhileDrawing_}) {
        for (Overlay& o : *list) {
            if (o.id != id) continue;
            if (drawingOverlays_) {
                // The one drawing may be this very overlay: keep its function alive until the pass ends.
                o.id = 0;
                overlaysRemoved_ = true;
            } else {
                list->erase(list->begin() + (&o - list->data()));
            }
            return;
        }
    }
}

void RenderSystem::drawOverlays(Frame& f) {
    drawingOverlays_ = true;
    for (size_t i = 0; i < overlays_.size(); ++i)
        if (overlays_[i].id != 0) overlays_[i].draw(f);
    drawingOverlays_ = false;
    if (overlaysRemoved_) {
        std::erase_if(overlays_, [](const Overlay& o) { return o.id == 0; });
        std::erase_if(addedWhileDrawing_, [](const Overlay& o) { return o.id == 0; });
        overlaysRemoved_ = false;
    }
    // Merging in the order added, after the removed ones are dropped, keeps equal orders in the
    // order they were added.
    for (Overlay& o : addedWhileDrawing_) {
        auto at = std::upper_bound(overlays_.begin(), overlays_.end(), o.order,
                                   [](int ord, const Overlay& x) { return ord < x.order; });
        overlays_.insert(at, std::move(o));
    }
    addedWhileDrawing_.clear();
}

// --- Shared resources --------------------------------------------------------------------------

MeshHandle RenderSystem::shapeMesh(MeshShape shape, Vector3 size, Vector3& scale) {
    SharedShape s = sharedShape(shape, size);
    // Set before the None check, so the caller gets a scale even when there is no mesh.
    scale = s.scale;
    if (shape == MeshShape::None) return {};
    uint64_t key = shapeKey(shape, s.variant);
    auto it = shapes_.find(key);
    if (it != shapes_.end()) return it->second;
    MeshHandle h = renderer_->createMesh(buildSharedShape(shape, s));
    shapes_.emplace(key, h);
    return h;
}

MaterialHandle RenderSystem::colorMaterial(Color color) {
    Color32 c = toColor32(color);
    // One byte per channel: 255, 128, 0 with alpha 255 gives 0xFF8000FF.
    uint32_t key = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
    auto it = colors_.find(key);
    if (it != colors_.end()) return it->second;
    Material m(color);
    if (color.a < 1.0f) m.blend = BlendMode::Transparent;
    // Plain colours are what the parts of rigs (figures) and quick props are painted with, so they get
    // the figures' look; sets are drawn with material files, which choose their own.
    m.bands = kPlainBands;
    m.rim = kPlainRim;
    m.outline = kPlainOutline;
    MaterialHandle h = renderer_->createMaterial(m);
    colors_.emplace(key, h);
    return h;
}

// --- Camera and screenshots --------------------------------------------------------------------

CameraComponent* RenderSystem::mainCamera() { return CameraComponent::findMain(*world_); }

void RenderSystem::requestScreenshot(std::string path, std::function<void(bool)> done) {
    shots_.push_back({std::move(path), std::move(done)});
}

}  // namespace silk
