#pragma once
// A capsule collider: `height` end to end, caps included, along `direction` (0 X, 1 Y, 2 Z).

#include "engine/physics/components/collider.h"

namespace silk {

class CapsuleCollider : public Collider {
public:
    static void describe(Describe<CapsuleCollider>& d);

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);

protected:
    ColliderShape buildShape() const override { return ColliderShape::capsule(radius_, height_, direction_); }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace silk
