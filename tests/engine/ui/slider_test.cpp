// Sliders: dragging across the track sets the value, whole numbers round, the fill and handle follow
// the value, code changes fire the event, and a bar that is not interactable ignores fingers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

// A 600 x 40 slider: a fill area the slider's size holding the fill, a handle area holding the handle.
class SliderTest : public ::testing::Test {
protected:
    SliderTest() {
        root = w.canvas();
        object = w.panel("Slider", root, {600, 40});
        GameObject* fillArea = w.element("Fill Area", object, {0, 0}, {}, {0, 0}, {1, 1});
        fill = w.panel("Fill", fillArea, {0, 0});
        GameObject* handleArea = w.element("Handle Area", object, {0, 0}, {}, {0, 0}, {1, 1});
        handle = w.panel("Handle", handleArea, {40, 0});
        slider = object->addComponent<Slider>();
        slider->setFillRect(&w.rect(fill));
        slider->setHandleRect(&w.rect(handle));
        slider->setRange(0, 10);
        slider->onValueChanged.addPermanentListener([this](float v) { values.push_back(v); });
        left = w.centerOf(object).x - 300;
    }
    Vector2 track(float t) { return {left + 600 * t, 960}; }

    UiWorld w;
    GameObject *root, *object, *fill, *handle;
    Slider* slider;
    float left = 0;
    std::vector<float> values;
};

TEST_F(SliderTest, DraggingAcrossTheTrackSetsTheValue) {
    w.press(track(0.25f));
    w.frames();
    EXPECT_NEAR(slider->value(), 2.5f, 1e-3f);  // the press alone sets it
    w.move(track(0.6f));
    w.frames();
    EXPECT_NEAR(slider->value(), 6, 1e-3f);
    w.move(track(1.5f));  // past the end
    w.frames();
    EXPECT_EQ(slider->value(), 10);
    w.release(track(1.5f));
    w.frames();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values.back(), 10);

    w.draw();
    expectRect(w.rect(fill).screenBounds(), {left, 940, 600, 40});
    slider->setWholeNumbers(true);
    slider->setValue(3.4f);
    EXPECT_EQ(slider->value(), 3);
    w.draw();
    expectRect(w.rect(fill).screenBounds(), {left, 940, 180, 40});
    EXPECT_NEAR(w.centerOf(handle).x, left + 180, 1e-3f);
}

TEST_F(SliderTest, ReversedDirectionAndProgressBars) {
    slider->setDirection(SliderDirection::RightToLeft);
    w.press(track(0.25f));
    w.frames();
    w.release(track(0.25f));
    w.frames();
    EXPECT_NEAR(slider->value(), 7.5f, 1e-3f);
    w.draw();
    expectRect(w.rect(fill).screenBounds(), {left + 150, 940, 450, 40});

    slider->setInteractable(false);  // a progress bar
    values.clear();
    w.press(track(0.9f));
    w.frames();
    w.move(track(0.1f));
    w.frames();
    w.release(track(0.1f));
    w.frames();
    EXPECT_TRUE(values.empty());
    slider->setValue(slider->value() + 1);  // code still moves it
    EXPECT_EQ(values, std::vector<float>({8.5f}));
}

}  // namespace
}  // namespace silk::ui::test
