/*
 * Lists the box's size as a described field and passes each later size change on through
 * shapeChanged().
 */
#include "engine/physics/components/box_collider.h"

namespace silk {

SILK_COMPONENT(BoxCollider);

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.base<Collider>();
    d.field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(Vector3 size) {
    size_ = size;
    shapeChanged();
}

}  // namespace silk
