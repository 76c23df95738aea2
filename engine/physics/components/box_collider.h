#pragma once
// A box collider; `size` is its full edge lengths in the object's space.

#include "engine/physics/components/collider.h"

namespace silk {

class BoxCollider : public Collider {
public:
    static void describe(Describe<BoxCollider>& d);

    Vector3 size() const { return size_; }
    void setSize(Vector3 size);

protected:
    ColliderShape buildShape() const override { return ColliderShape::box(size_); }

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace silk
