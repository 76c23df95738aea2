/*
 * Turns the tracked object's position along one axis into a slider value, 0 at the start marker
 * and 1 at the finish. onCreate may pick the villain as target, onStart measures the signed length
 * of the course, and onFrame divides by it. That length is taken once while the finish is read
 * anew each frame, so the markers should stay where they are.
 */
#include "game/flying/progress_slider.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "game/flying/villain_flying_hoverboard.h"

SILK_COMPONENT(ProgressSlider);

void ProgressSlider::describe(silk::Describe<ProgressSlider>& d) {
    d.field("_findVillainAtStart", &ProgressSlider::_findVillainAtStart);
    d.field("_slider", &ProgressSlider::_slider);
    d.field("_start", &ProgressSlider::_start);
    d.field("_finish", &ProgressSlider::_finish);
    d.field("_progressTarget", &ProgressSlider::_progressTarget);
    d.field("_direction", &ProgressSlider::_direction);
    d.field("_startDistanceToFinish", &ProgressSlider::_startDistanceToFinish);
}

void ProgressSlider::onCreate() {
    if (!_findVillainAtStart) return;
    // A villain found here replaces the target set in the scene; if there is none, that target
    // stays.
    if (VillainFlyingHoverboard* villain = world().findObjectOfType<VillainFlyingHoverboard>()) _progressTarget = &villain->gameObject();
    else silk::log::error(gameObject().path(), ": ProgressSlider finds no villain to follow");
}

float ProgressSlider::along(const silk::GameObject& object) const {
    // The enum's values 0, 1 and 2 serve directly as the vector's component index.
    return object.transform().position()[static_cast<int>(_direction)];
}

void ProgressSlider::onStart() {
    const silk::GameObject* start = _start.get();
    const silk::GameObject* finish = _finish.get();
    if (!start || !finish) {
        silk::log::error(gameObject().path(), ": ProgressSlider needs its _start and _finish markers");
        return;
    }
    _startDistanceToFinish = along(*start) - along(*finish);
    if (_startDistanceToFinish == 0)
        silk::log::error(gameObject().path(), ": ProgressSlider's start and finish lie level along its axis; the bar stays put");
    // Sets the bar at once, so it does not wait for the first frame update.
    onFrame();
}

void ProgressSlider::onFrame() {
    silk::ui::Slider* slider = _slider.get();
    const silk::GameObject* target = _progressTarget.get();
    const silk::GameObject* finish = _finish.get();
    if (!slider || !target || !finish || _startDistanceToFinish == 0) return;
    // The sign cancels, so the course may run either way: start 10, finish 110 and target 35 give
    // (-100 + 75) / -100 = 0.25. A target short of the start gives a negative value.
    slider->setValue((_startDistanceToFinish - (along(*target) - along(*finish))) / _startDistanceToFinish);
}
