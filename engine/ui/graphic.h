#pragma once
// Something a UI element draws: the base of Image and Text. Its colour is multiplied by the opacity
// of the canvas groups above it and by the tint its control gives it (pressed, disabled), which never
// touches `color` itself, so game code can set colours freely.

#include "engine/core/describe.h"
#include "engine/ui/ui_node.h"

namespace silk {
class Frame;
class Renderer;
}

namespace silk::ui {

class UiSystem;

struct UiDraw {
    Frame& frame;
    Renderer& renderer;
    UiSystem& system;
};

class Graphic : public Component {
public:
    static void describe(Describe<Graphic>& d);

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Opacity only, keeping the colour.
    void setAlpha(float a) { color_.a = a; }
    // Hit tests find only raycast targets; the controls above them take the taps.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // Set by controls: a multiplier on the drawn colour, and whether a toggle shows this graphic.
    void setTint(Color c) { tint_ = c; }
    Color tint() const { return tint_; }
    void setShown(bool on) { shown_ = on; }
    bool shown() const { return shown_; }

    // The colour to draw with on `node`.
    Color drawColor(const UiNode& node) const {
        Color c = color_ * tint_;
        c.a *= node.alpha;
        return c;
    }

    virtual void draw(UiDraw& d, const UiNode& node) = 0;

protected:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    Color tint_ = Color::white();
    bool shown_ = true;
};

}  // namespace silk::ui
