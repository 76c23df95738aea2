/*
 * Lists the capsule's radius, height and direction as described fields. Each setter stores its
 * value and calls shapeChanged() at once, so changing all three on a collider the physics system
 * holds asks for three reshapes.
 */
#include "engine/physics/components/capsule_collider.h"

namespace silk {

SILK_COMPONENT(CapsuleCollider);

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.base<Collider>();
    d.field("radius", &CapsuleCollider::radius_);
    d.field("height", &CapsuleCollider::height_);
    d.field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    shapeChanged();
}

}  // namespace silk
