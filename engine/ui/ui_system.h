#pragma once
// The UI layer of a world: lays out every canvas, draws it on the screen layer, hit-tests it and
// routes fingers to the controls under them. The app installs it from its system list
// (engine/app/systems.h); in a world without one, the first canvas installs it (UiSystem::of).
//
// Per frame: at the input phase, after the input system, fingers that went down, moved or lifted are
// routed: a hit test finds the topmost raycast target (reverse draw order), then the nearest pointer
// handler at or above it takes the press (down, up, click) and the nearest drag handler the drag. A
// focused input field takes the typed text and keys. In the render phase the canvases are laid out
// again (frame calls may have moved things) and drawn through the render system's overlay.
//
// "Pointer over UI" for game code is input::pointerOverUi(), which asks this system. Layout walks the
// canvases' own subtrees (found through the per-type index), never the scene, into lists that keep
// their memory, so a steady frame allocates nothing.
//
// A scene declares UI as objects with components; sizes and positions are canvas units:
//   {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
//     {"id": "play", "name": "Play", "components": [
//       {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
//                                            "sizeDelta": [480, 150], "anchoredPosition": [0, 300]}},
//       {"type": "Image", "fields": {"sprite": "sprites/button_green.png", "type": "Sliced",
//                                    "border": [36, 36, 36, 36]}},
//       {"type": "Button", "fields": {"onClick": [{"target": "lobby", "component": "Lobby", "op": "Tap"}]}}],
//      "children": [{"name": "Label", "components": [
//       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
//       {"type": "Text", "fields": {"text": "开始", "fontSize": 64}}]}]}]}

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/types.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_node.h"

namespace silk {
class Frame;
class Renderer;
}

namespace silk::ui {

class Canvas;
class InputField;
class Selectable;
struct Sprite;

class UiSystem final : public WorldSystem {
public:
    // Registers itself on the world (after the world's input system, so it reads this frame's input).
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The world's UI system, installed (and owned by the world) on first use when the world has none.
    static UiSystem& of(World& world);
    static UiSystem* find(const World& world);
    World& world() const { return *world_; }

    // Lays out and draws every canvas into `frame`'s screen layer (the render system's overlay calls
    // this; tests call it with a frame of their own). World-space canvases use frame.camera.
    // `rendererSerial` tells renderers apart when one replaces another at the same address.
    void draw(Frame& frame, Renderer& renderer, Vector2 screenPixels, uint32_t rendererSerial = 0);

    // --- Hit tests, in pixels -------------------------------------------------------------------
    // The topmost raycast target under the point, or null.
    GameObject* raycast(Vector2 pixels);
    bool isOverUi(Vector2 pixels);
    // Where an active UI element's centre is on the screen now; false when it is not laid out
    // (inactive, or not under an active canvas) or behind the camera.
    bool screenCenter(const GameObject& object, Vector2& out);

    // --- Text entry -----------------------------------------------------------------------------
    InputField* focused() const;
    // Ends the edit of the field that had the focus (its end-of-edit event fires), then focuses this.
    void focus(InputField* field);
    // True while a field takes typing: the window should have text input (the on-screen keyboard) on.
    bool editing() const { return focused() != nullptr; }

    // A layer drawn over all UI (the desktop's advertisement overlay): a point it claims is over UI,
    // and fingers that go down there reach no control beneath.
    void setModalLayer(std::function<bool(Vector2 pixels)> claims) { modal_ = std::move(claims); }

    // Pixels a finger travels before a drag begins (for handlers that keep the default).
    float dragThreshold = 12;

    // A finger tapped a control that took it (a button clicked, a toggle flipped), for the UI's
    // sounds (UiSounds); controls whose clickSound is off are left out.
    Event<Selectable&> tapped;

    // --- For graphics, on the renderer being drawn with -------------------------------------------
    TextureHandle texture(const Sprite& sprite);
    FontHandle font(const std::string& path);
    SpriteSheetHandle spriteSheet(const Sprite& grid);
    Renderer* renderer() const { return renderer_; }

    // Lays out again now, for the input's screen size and the last frame's camera.
    void layout();
    // The last layout: every element in walk order (use drawOrder for the order they are drawn in).
    const std::vector<UiNode>& nodes() const { return nodes_; }
    // Node index ranges [first, end) in draw order.
    struct Span {
        int first = 0, end = 0;
    };
    const std::vector<Span>& drawOrder() const { return spans_; }

    void frameStart() override;
    void input() override;
    void frameEnd() override;

private:
    struct Context;
    struct Pending;
    struct Group;
    struct Finger;

    void layout(Vector2 screen, const Camera* camera);
    void layoutRoot(Canvas& canvas, const Camera* camera);
    void walk(GameObject& object, const Context& parent, const Camera* camera);
    void project(UiNode& node, Vector3 origin, Vector3 axisX, Vector3 axisY, const Camera* camera) const;
    ScreenProjection projection_;  // the layout pass's camera, for project
    void ensureLayout();
    int hitNode(Vector2 pixels);
    void connectRenderSystem();
    void installDefaultSprites(Renderer& renderer);

    void routeFingers(Input& input);
    void press(Finger& f, int finger, Vector2 at);
    void move(Finger& f, int finger, Vector2 at);
    void release(Finger& f, int finger, Vector2 at);
    PointerEvent event(const Finger& f, int finger, Vector2 at) const;

    World* world_;
    std::vector<UiNode> nodes_;
    std::vector<Group> groups_;
    std::vector<Pending> pending_;
    std::vector<Span> spans_;
    Vector2 screen_{1080, 1920};
    bool layoutValid_ = false;
    Camera camera_;
    bool hasCamera_ = false;
    std::function<bool(Vector2)> modal_;

    std::vector<Finger> fingers_;
    Ref<Component> focused_;

    Renderer* renderer_ = nullptr;
    uint32_t rendererSerial_ = 0;
    std::unordered_map<std::string, TextureHandle> textures_;
    std::unordered_map<std::string, FontHandle> fonts_;
    std::unordered_map<std::string, SpriteSheetHandle> sheets_;
    int overlay_ = -1;
};

}  // namespace silk::ui
