#pragma once
// A sphere collider. A scaled object scales it by its largest axis.

#include "engine/physics/components/collider.h"

namespace silk {

class SphereCollider : public Collider {
public:
    static void describe(Describe<SphereCollider>& d);

    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    ColliderShape buildShape() const override { return ColliderShape::sphere(radius_); }

private:
    float radius_ = 0.5f;
};

}  // namespace silk
