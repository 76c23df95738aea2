/*
 * Projects the villain head's world position through the main camera each frame and turns the
 * result into a local position under the parent. The head is looked up once at creation, the
 * camera on demand, and when either or the parent's rectangle is missing the element stays where
 * it was.
 */
#include "game/flying/villain_pointer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/components/camera_component.h"
#include "engine/ui/rect_transform.h"
#include "game/flying/villain_head.h"

SILK_COMPONENT(VillainPointer);

void VillainPointer::describe(silk::Describe<VillainPointer>& d) {
    d.field("_villainHead", &VillainPointer::_villainHead);
}

void VillainPointer::onCreate() {
    if (VillainHead* head = world().findObjectOfType<VillainHead>()) _villainHead = &head->gameObject();
    else silk::log::error(gameObject().path(), ": VillainPointer finds no VillainHead; it points at nothing");
}

void VillainPointer::onFrame() {
    const silk::GameObject* head = _villainHead.get();
    if (!head) return;
    // Retried each frame while the reference is empty, so a camera that appears later is still
    // picked up.
    if (!camera_) camera_ = silk::CameraComponent::findMain(world());
    const silk::CameraComponent* camera = camera_.get();
    if (!camera) return;
    const silk::Vector3 screen = camera->worldToScreenPoint(head->transform().position());
    // The screen point in the parent's canvas units, measured from its pivot as local positions are.
    const silk::Transform* parent = transform().parent();
    const auto* rect = parent ? parent->gameObject().getComponent<silk::ui::RectTransform>() : nullptr;
    silk::Vector2 corner;
    if (!rect || !rect->screenToLocal({screen.x, screen.y}, corner)) return;
    const silk::ui::UiNode& node = rect->lastLayout();
    // With a parent 1080 wide and a pivot of 0.5, a corner.x of 700 becomes 700 - 540 = 160. Z is
    // kept.
    transform().setLocalPosition({corner.x - node.size.x * node.pivot.x, corner.y - node.size.y * node.pivot.y,
                                  transform().localPosition().z});
}
