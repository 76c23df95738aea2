#include "game/flying/villain_pointer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/components/camera_component.h"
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
    if (!camera_) camera_ = silk::CameraComponent::findMain(world());
    const silk::CameraComponent* camera = camera_.get();
    if (!camera) return;
    // World positions of screen-space UI are screen pixels.
    const silk::Vector3 screen = camera->worldToScreenPoint(head->transform().position());
    transform().setPosition({screen.x, screen.y, 0});
}
