// A steady UI frame allocates nothing: layout, drawing, hit tests and a finger steering the stick,
// once every list has grown to the size of the screen.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_world.h"
#include "tests/support/heap_counter.h"

namespace silk::ui::test {
namespace {

// A screen of sliced buttons with best-fit labels, a slider, a toggle, an input field and a stick
// is built once, then driven by one lambda that moves the finger, runs a frame, draws, submits and
// hit-tests. Forty warm-up frames come first, and the heap counter is read only after them. The
// next hundred frames must leave that count unchanged.
TEST(SteadyFrameTest, LayoutDrawAndFingersAllocateNothing) {
    UiWorld w({540, 960});
    GameObject* root = w.canvas();
    for (int i = 0; i < 12; ++i) {
        GameObject* entry = w.panel("Entry", root, {300, 80}, {0, 600.0f - i * 90});
        entry->getComponent<Image>()->setSprite("sprites/button_blue.png");
        entry->getComponent<Image>()->setType(ImageType::Sliced);
        entry->getComponent<Image>()->setBorder({36, 36, 36, 36});
        entry->addComponent<Button>();
        Text* label = w.element("Label", entry, {0, 0}, {}, {0, 0}, {1, 1})->addComponent<Text>();
        label->setText("等级 " + std::to_string(i) + "<sprite=0>");
        label->setBestFit(true, 10, 40);
    }
    GameObject* bar = w.panel("Bar", root, {400, 30}, {0, -300});
    GameObject* fill = w.panel("Fill", bar, {0, 0});
    auto* slider = bar->addComponent<Slider>();
    slider->setFillRect(&w.rect(fill));
    GameObject* tick = w.panel("Tick", root, {60, 60}, {300, -300});
    tick->addComponent<Toggle>();
    GameObject* fieldObject = w.panel("Field", root, {300, 60}, {-300, -300});
    Text* fieldText = w.element("Text", fieldObject, {0, 0}, {}, {0, 0}, {1, 1})->addComponent<Text>();
    auto* field = fieldObject->addComponent<InputField>();
    field->setTextComponent(fieldText);
    field->setText("12345");
    field->activate();
    GameObject* stickObject = w.panel("Stick", root, {300, 300}, {0, -700});
    GameObject* knob = w.panel("Knob", stickObject, {100, 100});
    auto* stick = stickObject->addComponent<Joystick>();
    stick->setKnob(&w.rect(knob));

    Vector2 c = w.centerOf(stickObject);
    w.press(c);
    auto frame = [&](int i) {
        // The offsets repeat every 7 x 5 = 35 frames, so the warm-up has already visited each
        // finger position that the counted frames use.
        w.move({c.x + (i % 7) * 5.0f, c.y + (i % 5) * 4.0f});
        w.frames();
        w.draw();
        w.renderer.submit(w.frame);
        EXPECT_TRUE(w.input.isOverUi(c));
        // Set after the draw and different from the frame before, so each following frame has a
        // moved fill to lay out.
        slider->setValue((i % 10) / 10.0f);
    };
    for (int i = 0; i < 40; ++i) frame(i);
    long before = heap::count();
    for (int i = 40; i < 140; ++i) frame(i);
    EXPECT_EQ(heap::count() - before, 0);
    // The last frame, i = 139, leaves the finger 30 pixels right and 16 up, so a zero here would
    // mean the stick was not being steered while allocations were counted.
    EXPECT_NE(stick->deflection(), Vector2(0, 0));
}

}  // namespace
}  // namespace silk::ui::test
