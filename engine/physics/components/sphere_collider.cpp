/*
 * Registers the sphere's radius as a component field and reports each change through
 * shapeChanged(), after storing the new value.
 */
#include "engine/physics/components/sphere_collider.h"

namespace silk {

SILK_COMPONENT(SphereCollider);

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.base<Collider>();
    d.field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

}  // namespace silk
