// Buttons through scripted fingers: one click per tap that goes down and comes up on the button,
// none when it is not interactable, when the finger leaves it or when a drag takes the finger over;
// the pressed look; and a click bound in scene data.
#include <gtest/gtest.h>

#include "engine/data/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        root = w.canvas();
        object = w.panel("Play", root, {300, 120}, {0, -400});
        button = object->addComponent<Button>();
        button->onClick.addPermanentListener([this] { ++clicks; });
        at = w.centerOf(object);
    }
    UiWorld w;
    GameObject* root;
    GameObject* object;
    Button* button;
    Vector2 at;
    int clicks = 0;
};

TEST_F(ButtonTest, ATapClicksOnce) {
    w.press(at);
    w.frames();
    EXPECT_EQ(clicks, 0);  // a click waits for the finger to come up
    EXPECT_TRUE(button->pressed());
    w.release(at);
    w.frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->pressed());

    // Down and up within one frame is a tap too.
    w.press(at);
    w.release(at);
    w.frames(2);
    EXPECT_EQ(clicks, 2);

    // Lifted and put down again within one frame (a script's taps back to back): both count.
    w.press(at);
    w.frames();
    w.release(at);
    w.press(at);
    w.frames();
    w.release(at);
    w.frames();
    EXPECT_EQ(clicks, 4);
}

TEST_F(ButtonTest, NoClickWhenNotInteractableOrReleasedElsewhere) {
    button->setInteractable(false);
    w.tap(at);
    EXPECT_EQ(clicks, 0);
    button->setInteractable(true);

    w.press(at);
    w.frames();
    w.move({at.x + 400, at.y});
    w.frames();
    w.release({at.x + 400, at.y});
    w.frames();
    EXPECT_EQ(clicks, 0);

    // A tap beside it reaches nothing; the next tap on it still works.
    w.tap({at.x, at.y + 300});
    w.tap(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ADragTakenByTheStripAroundItCancelsTheClick) {
    // The button sits on a strip that follows drags (a page strip): a swipe that starts on the button
    // must move the strip, not press the button.
    GameObject* strip = w.panel("Strip", root, {1000, 400}, {0, -400});
    object->transform().setParent(&strip->transform(), false);
    w.rect(object).setAnchoredPosition({0, 0});
    auto* drag = strip->addComponent<DragArea>();
    int drags = 0;
    drag->onDrag.addPermanentListener([&](const PointerEvent&) { ++drags; });
    w.press(at);
    w.frames();
    w.move({at.x - 200, at.y});
    w.frames();
    EXPECT_FALSE(button->pressed());
    w.release({at.x - 200, at.y});
    w.frames();
    EXPECT_EQ(clicks, 0);
    EXPECT_GE(drags, 1);
    // A small wobble under the drag threshold is still a tap.
    w.press(at);
    w.frames();
    w.move({at.x + 4, at.y});
    w.frames();
    w.release({at.x + 4, at.y});
    w.frames();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressedLookTintsAndShrinksWithoutTouchingColourOrTransform) {
    Image* image = object->getComponent<Image>();
    image->setColor({0.2f, 0.4f, 1, 1});
    w.press(at);
    w.frames();
    EXPECT_EQ(image->color(), Color(0.2f, 0.4f, 1, 1));
    EXPECT_LT(image->drawColor(w.rect(object).lastLayout()).r, 0.2f);
    EXPECT_EQ(object->transform().localScale(), Vector3(1, 1, 1));
    w.draw();
    EXPECT_LT(w.rect(object).screenBounds().width, 300);
    w.release(at);
    w.frames();
    w.draw();
    EXPECT_NEAR(w.rect(object).screenBounds().width, 300, 1e-3f);
    EXPECT_EQ(image->tint(), Color::white());
    button->setInteractable(false);
    EXPECT_LT(image->drawColor(w.rect(object).lastLayout()).a, 1);
}

TEST(ButtonSceneTest, ClickBoundInSceneDataCallsTheOperation) {
    log::setEcho(false);
    const char* scene = R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
       "children": [
        {"id": "agree", "name": "Agree", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [80, 80], "anchoredPosition": [-200, 0]}},
           {"type": "Image", "fields": {"sprite": "sprites/checkbox.png"}},
           {"type": "Toggle", "fields": {"isOn": false}}]},
        {"id": "start", "name": "Start", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [300, 120], "anchoredPosition": [0, -300]}},
           {"type": "Image", "fields": {"sprite": "sprites/button_green.png", "type": "Sliced", "border": [36, 36, 36, 36]}},
           {"type": "Button", "fields": {"onClick": [{"target": "agree", "component": "Toggle", "op": "Toggle"}]}}]}
       ]}]})";
    LoadReport report;
    auto built = loadSceneText(scene, "button_scene.json", "Buttons", report);
    ASSERT_TRUE(built) << report.summary();
    UiWorld w;
    w.world.attachScene(std::move(built));
    GameObject* start = w.world.findByPath("Canvas/Start");
    Toggle* agree = w.world.findByPath("Canvas/Agree")->getComponent<Toggle>();
    ASSERT_TRUE(start && agree);
    w.tap(w.centerOf(start));
    EXPECT_TRUE(agree->isOn());
    w.tap(w.centerOf(start));
    EXPECT_FALSE(agree->isOn());
}

}  // namespace
}  // namespace silk::ui::test
