/*
 * Runs a world's UI through the frame: input hands fingers and typed text to the controls, and
 * draw paints the canvases from the render system's overlay. Both drawing and hit tests read
 * nodes_ and spans_, the result of the last layout. layoutValid_ says whether that result may be
 * reused: input and frameEnd clear it, layout and draw set it, and hit tests lay out on demand
 * through ensureLayout. Textures, fonts and sheets are cached for one renderer at a time.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system_detail.h"

namespace silk::ui {

namespace {
// The sheet <sprite=N> draws from when a label names none: coin, key, star, advertisement badge.
constexpr const char* kDefaultSheet = "sprites/coin_sheet.png#4x1:0";
// Above the world, below anything drawn over the whole game (the desktop advertisement overlay).
constexpr int kOverlayOrder = 0;
}  // namespace

UiSystem::UiSystem(World& world) : world_(&world) {
    Input& in = Input::of(world);  // first, so its input phase runs before ours
    world.addSystem(this);
    in.setUiHitTest([this](Vector2 p) { return isOverUi(p); });
    fingers_.resize(Input::kMaxFingers);
}

// The hit test and the overlay both hold a raw this, so they must be withdrawn before the object
// goes. An overlay_ below zero means none was ever added.
UiSystem::~UiSystem() {
    if (Input* in = Input::find(*world_)) in->setUiHitTest(nullptr);
    if (overlay_ >= 0)
        if (RenderSystem* rs = RenderSystem::find(*world_)) rs->removeOverlay(overlay_);
    world_->removeSystem(this);
}

UiSystem* UiSystem::find(const World& world) { return world.findSystem<UiSystem>(); }

UiSystem& UiSystem::of(World& world) {
    if (UiSystem* s = find(world)) return *s;
    return static_cast<UiSystem&>(*world.own(std::make_unique<UiSystem>(world)));
}

// Called from frameStart and input until a render system turns up, so the two systems may be
// installed in either order. After that, overlay_ holds the id and further calls return at once.
void UiSystem::connectRenderSystem() {
    if (overlay_ >= 0) return;
    RenderSystem* rs = RenderSystem::find(*world_);
    if (!rs) return;
    overlay_ = rs->addOverlay(kOverlayOrder, [this, rs](Frame& f) { draw(f, rs->renderer(), rs->screenSize(), rs->serial()); });
}

void UiSystem::frameStart() { connectRenderSystem(); }

void UiSystem::frameEnd() { layoutValid_ = false; }

void UiSystem::input() {
    connectRenderSystem();
    layoutValid_ = false;  // physics and the Android side may have moved things since the last layout
    Input& in = Input::of(*world_);
    if (!in.touches().empty()) routeFingers(in);
    if (InputField* f = focused()) {
        // A field that was switched off while focused loses the focus here instead of receiving
        // the keys.
        if (!f->isActiveAndEnabled()) focus(nullptr);
        else f->edit(in.textTyped(), in.keysPressed());
    }
}

InputField* UiSystem::focused() const { return static_cast<InputField*>(focused_.get()); }

void UiSystem::focus(InputField* field) {
    InputField* now = focused();
    if (now == field) return;
    // Stored before the callbacks run, so code called from endEdit already sees the new field as
    // focused.
    focused_ = field;
    if (now) now->endEdit();
    if (field) field->beginEdit();
}

// --- Drawing -----------------------------------------------------------------------------------

void UiSystem::installDefaultSprites(Renderer& renderer) {
    if (renderer.spriteSheet(SpriteSheetHandle{})) return;  // the app chose one
    std::string error;
    SpriteAsset sheet = SpriteAsset::load(kDefaultSheet, error);
    if (!sheet) return log::error("UI: no default sprite sheet for <sprite=N>: ", error);
    // spriteSheet returns an empty handle while renderer_ is null, so draw sets renderer_ before
    // calling this.
    renderer.setDefaultSpriteSheet(spriteSheet(*sheet.get()));
}

void UiSystem::draw(Frame& frame, Renderer& renderer, Vector2 screenPixels, uint32_t rendererSerial) {
    if (&renderer != renderer_ || rendererSerial != rendererSerial_) {
        // Handles of another renderer mean nothing to this one.
        textures_.clear();
        fonts_.clear();
        sheets_.clear();
        renderer_ = &renderer;
        rendererSerial_ = rendererSerial;
        // Must follow the clearing above, because it puts the default sheet and its texture into
        // the fresh caches.
        installDefaultSprites(renderer);
    }
    // The camera is kept so that hit tests before the next draw place world-space canvases as they
    // were last drawn.
    camera_ = frame.camera;
    hasCamera_ = true;
    layout(screenPixels, &camera_);
    layoutValid_ = true;

    UiDraw d{frame, renderer, *this};
    InputField* editing = focused();
    const GameObject* caretAfter = editing ? editing->caretHost() : nullptr;
    for (const Span& s : spans_) {
        for (int i = s.first; i < s.end; ++i) {
            const UiNode& n = nodes_[i];
            if (!n.visible) continue;
            if (Graphic* g = n.graphic; g && n.alpha > 0 && g->shown() && g->isActiveAndEnabled()) g->draw(d, n);
            // The caret goes right after its host's graphic: above that graphic, below later
            // nodes. It needs only a visible node, so it is drawn even when the graphic itself is
            // skipped.
            if (n.object == caretAfter) editing->drawCaret(d, n);
        }
    }
}

TextureHandle UiSystem::texture(const Sprite& sprite) {
    if (!renderer_) return {};
    auto it = textures_.find(sprite.file);
    if (it != textures_.end()) return it->second;
    TextureHandle h = renderer_->loadTexture(sprite.file, {true, false, false});
    // Whatever handle the renderer gave is kept, so each file is requested once per renderer.
    textures_.emplace(sprite.file, h);
    return h;
}

FontHandle UiSystem::font(const std::string& path) {
    if (!renderer_ || path.empty()) return {};
    auto it = fonts_.find(path);
    if (it != fonts_.end()) return it->second;
    FontHandle h = renderer_->loadFont(path);
    fonts_.emplace(path, h);
    return h;
}

SpriteSheetHandle UiSystem::spriteSheet(const Sprite& grid) {
    if (!renderer_) return {};
    auto it = sheets_.find(grid.file);
    if (it != sheets_.end()) return it->second;
    // The image comes through texture(), so a sheet and a plain sprite of the same file share one
    // texture.
    SpriteSheetHandle h = renderer_->createSpriteGrid(texture(grid), grid.columns, grid.rows);
    sheets_.emplace(grid.file, h);
    return h;
}

// --- Hit tests ---------------------------------------------------------------------------------

void UiSystem::ensureLayout() {
    if (!layoutValid_) layout();
}

void UiSystem::layout() {
    // Before the first draw there is no camera to lay out with, so null is passed.
    layout(Input::of(*world_).screenSize(), hasCamera_ ? &camera_ : nullptr);
    layoutValid_ = true;
}

// Walks spans and nodes backwards, so what is drawn last is hit first: spans [0, 3) and [5, 7) are
// tested as 6, 5, 2, 1, 0. The index returned is valid only until the next layout.
int UiSystem::hitNode(Vector2 p) {
    ensureLayout();
    for (auto s = spans_.rbegin(); s != spans_.rend(); ++s) {
        for (int i = s->end - 1; i >= s->first; --i) {
            const UiNode& n = nodes_[i];
            Graphic* g = n.graphic;
            if (!g || !n.raycasts || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
            // Activity is asked of the object itself, because it may have been switched off since
            // the layout was made.
            if (!n.object->activeInHierarchy() || !n.contains(p)) continue;
            return i;
        }
    }
    return -1;
}

GameObject* UiSystem::raycast(Vector2 pixels) {
    int i = hitNode(pixels);
    return i >= 0 ? nodes_[i].object : nullptr;
}

bool UiSystem::isOverUi(Vector2 pixels) {
    // The modal layer is asked first; a point it claims needs no layout or hit test.
    if (modal_ && modal_(pixels)) return true;
    return hitNode(pixels) >= 0;
}

bool UiSystem::screenCenter(const GameObject& object, Vector2& out) {
    ensureLayout();
    if (!object.activeInHierarchy()) return false;
    for (const UiNode& n : nodes_) {
        if (n.object != &object) continue;
        if (!n.visible) return false;
        out = n.center();
        return true;
    }
    return false;
}

}  // namespace silk::ui
