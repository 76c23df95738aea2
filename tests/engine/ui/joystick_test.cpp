// The on-screen stick: deflection follows the finger within the radius, stays within [-1, 1] however
// far the finger goes, springs back on release, and the input's joystick override wins.
#include <gtest/gtest.h>

#include "engine/ui/joystick.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() {
        GameObject* root = w.canvas();
        object = w.panel("Joystick", root, {300, 300}, {0, -600});
        knob = w.panel("Knob", object, {120, 120});
        stick = object->addComponent<Joystick>();
        stick->setKnob(&w.rect(knob));
        stick->setRadius(100);
        center = w.centerOf(object);
    }
    UiWorld w;
    GameObject* object;
    GameObject* knob;
    Joystick* stick;
    Vector2 center;
};

TEST_F(JoystickTest, DeflectionFollowsTheFingerAndClampsToOne) {
    w.press({center.x + 50, center.y});
    w.frames();
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(stick->vertical(), 0, 1e-4f);
    // Far outside the stick the finger still steers; the knob stops at the rim.
    w.move({center.x + 600, center.y + 800});
    w.frames();
    EXPECT_NEAR(stick->horizontal(), 0.6f, 1e-4f);
    EXPECT_NEAR(stick->vertical(), 0.8f, 1e-4f);
    w.move({center.x - 2000, center.y});
    w.frames();
    EXPECT_NEAR(stick->horizontal(), -1, 1e-4f);
    w.draw();
    EXPECT_NEAR(w.centerOf(knob).x, center.x - 100, 1e-3f);
    w.release({center.x - 2000, center.y});
    w.frames();
    EXPECT_EQ(stick->deflection(), Vector2(0, 0));
    w.draw();
    EXPECT_NEAR(w.centerOf(knob).x, center.x, 1e-3f);
}

TEST_F(JoystickTest, TheInputOverrideWins) {
    w.press({center.x, center.y + 100});
    w.frames();
    EXPECT_NEAR(stick->vertical(), 1, 1e-4f);
    w.input.setJoystick({-0.25f, 0.5f});
    w.frames();
    EXPECT_EQ(stick->deflection(), Vector2(-0.25f, 0.5f));
    w.draw();
    EXPECT_NEAR(w.centerOf(knob).x, center.x - 25, 1e-3f);
    w.input.clearJoystick();
    w.frames();
    EXPECT_NEAR(stick->vertical(), 1, 1e-4f);  // the finger is still there
    // Hidden with the finger down (the roof), it lets go.
    object->setActive(false);
    EXPECT_EQ(stick->deflection(), Vector2(0, 0));
}

}  // namespace
}  // namespace silk::ui::test
