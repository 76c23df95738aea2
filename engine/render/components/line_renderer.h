#pragma once
// A ribbon through a list of points that turns to face the camera: ropes, webs, laser lines. Game code
// sets the points every frame; while their number stays the same nothing is allocated.
//
//   line->setPositionCount(2);
//   line->setPosition(0, hand.position());
//   line->setPosition(1, anchor);

#include <span>
#include <vector>

#include "engine/core/describe.h"
#include "engine/render/components/material_asset.h"
#include "engine/render/frame.h"

namespace silk {

class RenderSystem;

class LineRenderer : public Component {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // false: positions are in the object's space and move with it
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    Asset<MaterialAsset> material;  // its colour tints the line, its texture runs along it

    static void describe(Describe<LineRenderer>& d);

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points take the value of the last one (or zero).
    void setPositionCount(int count);
    Vector3 position(int index) const;
    // An index outside the points is an error in the log naming this object, and changes nothing.
    void setPosition(int index, Vector3 p);
    void setPositions(std::span<const Vector3> points);
    void setWidth(float start, float end);
    void setColors(Color start, Color end);

    // Fewer than two points draw nothing.
    void submit(Frame& frame, RenderSystem& system);
};

}  // namespace silk
