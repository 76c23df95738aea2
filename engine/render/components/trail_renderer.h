#pragma once
// A ribbon left behind a moving object: each point lives `time` seconds of game time, narrowing and
// fading from the start values at the object to the end values at the tail. Switching `emitting` off
// lets the trail run out behind the object; clear() drops it at once (after a jump across the map).

#include <vector>

#include "engine/core/describe.h"
#include "engine/render/components/material_asset.h"
#include "engine/render/frame.h"

namespace silk {

class RenderSystem;

class TrailRenderer : public Component {
public:
    float time = 0.5f;                // seconds a point lives
    float minVertexDistance = 0.1f;   // how far the object moves before a new point is laid
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    bool emitting = true;
    int maxPoints = 256;              // oldest points go first past this
    Asset<MaterialAsset> material;

    static void describe(Describe<TrailRenderer>& d);

    void clear() { points_.clear(); }
    void setEmitting(bool on) { emitting = on; }
    int pointCount() const { return static_cast<int>(points_.size()); }

    void onDisable() override { clear(); }
    // Lays points where the object has moved to and drops expired ones; then draws.
    void submit(Frame& frame, RenderSystem& system, double now);

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;
};

}  // namespace silk
