#pragma once
// A blinking alert: shown 0.6 s and hidden 0.4 s of every second, starting from the scene's state.

#include "engine/core/describe.h"

class TaskFlying : public silk::Component {
public:
    silk::Ref<silk::GameObject> _alert;

    static constexpr float kShownSeconds = 0.6f, kHiddenSeconds = 0.4f;

    static void describe(silk::Describe<TaskFlying>& d);

    void onStart() override;

private:
    silk::Sequence blink();
};
