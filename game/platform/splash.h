#pragma once
// The splash: after four seconds the consent and login panel comes up.

#include "engine/core/describe.h"

class Splash : public silk::Component {
public:
    silk::Ref<silk::GameObject> loginNode;
    static constexpr float kDelay = 4.0f;

    static void describe(silk::Describe<Splash>& d) {
        d.field("loginNode", &Splash::loginNode);
        d.op("loadMain", &Splash::loadMain);
    }
    void onStart() override { invokeLater("loadMain", kDelay); }
    void loadMain() {
        if (silk::GameObject* node = loginNode.get()) node->setActive(true);
    }
};
