/*
 * Converts a world point to a hint's local position by going from world to screen to the parent's
 * rect, and gives up at the first step that fails.
 */
#include "game/webfighting/interface/hint_placement.h"

#include "engine/core/game_object.h"
#include "engine/render/components/camera_component.h"
#include "engine/ui/rect_transform.h"

namespace hints {

bool localPositionOver(const silk::Transform& hint, silk::Vector3 world, silk::Vector3& out) {
    const silk::CameraComponent* camera = silk::CameraComponent::current();
    const silk::Transform* parent = hint.parent();
    const auto* rect = parent ? parent->gameObject().getComponent<silk::ui::RectTransform>() : nullptr;
    if (!camera || !rect) return false;
    const silk::Vector3 screen = camera->worldToScreenPoint(world);
    if (screen.z < 0) return false;
    silk::Vector2 corner;
    if (!rect->screenToLocal({screen.x, screen.y}, corner)) return false;
    const silk::ui::UiNode& node = rect->lastLayout();
    // Moves the origin to the parent's pivot: with a width of 400 and a pivot of 0.5, x = 300
    // becomes 300 - 200 = 100. The hint keeps its own z.
    out = {corner.x - node.size.x * node.pivot.x, corner.y - node.size.y * node.pivot.y, hint.localPosition().z};
    return true;
}

}  // namespace hints
