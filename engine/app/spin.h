#pragma once
// Turns its object at a steady rate: decor such as coins, fans and the demo scene.

#include "engine/core/describe.h"

namespace silk {

class Spin : public Component {
public:
    Vector3 degreesPerSecond{0, 90, 0};
    bool logTurns = false;  // prints each full turn about Y, so a headless run shows it is alive

    static void describe(Describe<Spin>& d) {
        d.field("degreesPerSecond", &Spin::degreesPerSecond);
        d.field("logTurns", &Spin::logTurns);
    }
    void onFrame() override;

private:
    float turned_ = 0;
};

}  // namespace silk
