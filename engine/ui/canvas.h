#pragma once
// The root of a piece of UI. Everything below a canvas is laid out in canvas units and drawn on the
// screen layer, over the 3D scene.
//
// Screen space: the canvas covers the window. Its reference resolution (1080 x 1920 portrait) is
// scaled by the smaller of width / 1080 and height / 1920 (`Fit`), so the whole reference area always
// shows and the spare room of a longer (or wider) screen goes to elements that stretch with their
// anchors: a taller phone gets a taller canvas, a tablet a wider one. `MatchWidth` and `MatchHeight`
// take one of the two ratios instead. A root canvas object is kept at the screen's centre with the
// scale as its local scale, so the world positions of UI objects are screen pixels.
//
// World space: the canvas is placed in 3D by its transform; its size is its RectTransform's sizeDelta
// in canvas units and its transform's scale turns units into metres (0.01 makes 100 units a metre).
// Each element is projected through the frame's camera onto the screen layer, for drawing and for hit
// tests. Such canvases (health bars, marks over enemies) take no taps unless `raycast` is `On`.
//
// Canvases draw in `sortOrder` (world-space ones first, lower orders below). A canvas below another
// draws with it, in hierarchy order, unless it sets `overrideSorting`, which gives it its own place by
// its own `sortOrder`.

#include "engine/core/describe.h"

namespace silk::ui {

enum class CanvasMode { ScreenSpace, WorldSpace };
enum class CanvasScale { Fit, MatchWidth, MatchHeight };
enum class CanvasRaycast { Auto, On, Off };

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;

    static void describe(Describe<Canvas>& d);

    CanvasMode renderMode() const { return renderMode_; }
    void setRenderMode(CanvasMode mode) { renderMode_ = mode; }
    bool worldSpace() const { return renderMode_ == CanvasMode::WorldSpace; }
    CanvasScale scaleMode() const { return scaleMode_; }
    void setScaleMode(CanvasScale mode) { scaleMode_ = mode; }
    Vector2 referenceResolution() const { return reference_; }
    void setReferenceResolution(Vector2 r) { reference_ = r; }
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool on) { overrideSorting_ = on; }
    CanvasRaycast raycast() const { return raycast_; }
    void setRaycast(CanvasRaycast r) { raycast_ = r; }
    bool takesRaycasts() const {
        return raycast_ == CanvasRaycast::On || (raycast_ == CanvasRaycast::Auto && !worldSpace());
    }

    // Pixels per canvas unit on a screen of that many pixels (screen space).
    float scaleFor(Vector2 screenPixels) const;
    // The canvas's own canvas above it, if any (then this one lays out like any element).
    Canvas* parentCanvas() const;
    bool isRoot() const { return parentCanvas() == nullptr; }
    // Size in canvas units as of the last layout (before any: the size on the input's screen).
    Vector2 unitSize() const;
    float scale() const { return scale_; }

    void onCreate() override;

private:
    friend class UiSystem;
    CanvasMode renderMode_ = CanvasMode::ScreenSpace;
    CanvasScale scaleMode_ = CanvasScale::Fit;
    Vector2 reference_{kReferenceWidth, kReferenceHeight};
    int sortOrder_ = 0;
    bool overrideSorting_ = false;
    CanvasRaycast raycast_ = CanvasRaycast::Auto;

    bool laidOut_ = false;
    Vector2 screen_;       // pixels at the last layout
    float scale_ = 1;      // pixels per unit at the last layout
};

}  // namespace silk::ui

SILK_ENUM(silk::ui::CanvasMode, "ScreenSpace", "WorldSpace");
SILK_ENUM(silk::ui::CanvasScale, "Fit", "MatchWidth", "MatchHeight");
SILK_ENUM(silk::ui::CanvasRaycast, "Auto", "On", "Off");
