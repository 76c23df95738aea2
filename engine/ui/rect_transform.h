#pragma once
// The rectangle of a UI element, beside its Transform. The rect follows from the parent's rect: the
// anchors (fractions of the parent rect, min and max corner) mark an anchor box, the size delta is
// added to the box's size, and the pivot (a fraction of the element's own rect) is the point that sits
// at the anchored position from the anchor box's pivot point. Equal anchors give a fixed-size element
// placed relative to one point of the parent; anchors apart make it stretch with the parent.
//
// Position, local scale and the turn about Z are the Transform's: code and tweens that move, scale or
// turn a UI object's transform move its rect. The anchored position is the transform's local position
// seen from the anchor box, and it is what stays when the parent's size changes (a new window size):
// each layout shifts the local position by however much the anchor point moved. Only the Z turn of the
// local rotation counts for UI.
//
// Sizes and positions are canvas units. The size setters are the hook for size tweens (ui_tweens.h).

#include "engine/core/describe.h"
#include "engine/render/types.h"
#include "engine/ui/ui_node.h"

namespace silk::ui {

class RectTransform : public Component {
public:
    static void describe(Describe<RectTransform>& d);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    // Changing anchors or pivot keeps the anchored position (the rect moves with its anchor point).
    void setAnchorMin(Vector2 v);
    void setAnchorMax(Vector2 v);
    void setAnchors(Vector2 min, Vector2 max);
    void setPivot(Vector2 v);
    void setSizeDelta(Vector2 v) { sizeDelta_ = v; }
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 v);

    // Size in canvas units from the parent's size as it stands now.
    Vector2 size() const;
    // Sets the size by adjusting the size delta (the anchors stay).
    void setSize(Vector2 size);
    // The rect in its own units, relative to the pivot: (-width * pivot.x, -height * pivot.y, w, h).
    Rect rect() const;

    // --- As of the last layout (the UI system lays out before hit tests and before drawing) --------
    bool laidOut() const { return laidOut_; }
    const UiNode& lastLayout() const { return node_; }
    Vector2 screenCenter() const { return node_.center(); }
    Rect screenBounds() const { return node_.bounds(); }
    bool containsScreenPoint(Vector2 pixels) const { return laidOut_ && node_.contains(pixels); }
    // Units from the rect's bottom-left corner of a screen point; false when it cannot be mapped.
    bool screenToLocal(Vector2 pixels, Vector2& out) const { return laidOut_ && node_.toLocal(pixels, out); }

    // A multiplier on the drawn scale that leaves the transform alone (press feedback of buttons).
    void setVisualScale(float s) { visualScale_ = s; }
    float visualScale() const { return visualScale_; }

    void onCreate() override;

    // Where the pivot sits relative to the parent's pivot for a parent of `parentSize` and
    // `parentPivot`: the anchor box's pivot point. The local position is this plus the anchored position.
    static Vector2 anchorPoint(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 parentSize, Vector2 parentPivot);

private:
    friend class UiSystem;
    void parentGeometry(Vector2& size, Vector2& pivot) const;
    Vector2 anchorPointNow() const;
    void moveAnchorPoint(Vector2 to);
    void place();

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchored_;       // the field; kept equal to local position - anchor point
    Vector2 anchorPoint_;    // the anchor point the local position was last placed against
    bool placed_ = false;
    float visualScale_ = 1;
    bool laidOut_ = false;
    UiNode node_;
};

}  // namespace silk::ui
