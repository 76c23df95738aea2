/*
 * Blinks an alert with one looping sequence started in onStart.
 */
#include "game/flying/task_flying.h"

SILK_COMPONENT(TaskFlying);

void TaskFlying::describe(silk::Describe<TaskFlying>& d) {
    d.field("_alert", &TaskFlying::_alert);
}

void TaskFlying::onStart() { startSequence(blink(), "Blink"); }

silk::Sequence TaskFlying::blink() {
    // Tested once per cycle, just after the alert is shown, so a loop that ends here leaves it
    // visible.
    while (isActiveAndEnabled()) {
        co_await silk::Seconds(kShownSeconds);
        if (silk::GameObject* alert = _alert.get()) alert->setActive(false);
        co_await silk::Seconds(kHiddenSeconds);
        if (silk::GameObject* alert = _alert.get()) alert->setActive(true);
    }
}
