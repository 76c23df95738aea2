// The monkey: a seed plays the same events every time, through the real input path, biased to the UI
// elements that can be used, with the Android side and text of any bytes among them.
#include "engine/app/monkey.h"

#include <gtest/gtest.h>

#include "engine/app/ui_commands.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace silk {
namespace {

struct Played {
    int clicks = 0, greyedClicks = 0, androidAnswers = 0, pauses = 0;
    std::vector<std::string> texts;
};

class Paused : public Component {
public:
    int* count = nullptr;
    void onPause(bool paused) override {
        if (paused) ++*count;
    }
};
SILK_COMPONENT(Paused);

// A small screen of UI: a button, a greyed-out one, a name field; the monkey plays `events` on it.
Played play(std::uint64_t seed, long events) {
    World world;
    Input::of(world).setScreenSize(540, 960);
    Played out;
    auto element = [&](const char* name, GameObject* parent, Vector2 size, Vector2 at) {
        GameObject* o = world.createObject(name, parent ? &parent->transform() : nullptr);
        auto* r = o->addComponent<ui::RectTransform>();
        r->setSizeDelta(size);
        r->setAnchoredPosition(at);
        return o;
    };
    GameObject* canvas = world.createObject("Panel");
    canvas->addComponent<ui::RectTransform>();
    canvas->addComponent<ui::Canvas>();
    GameObject* start = element("Start", canvas, {200, 100}, {300, -700});
    start->addComponent<ui::Image>();
    start->addComponent<ui::Button>()->onClick.addPermanentListener([&] { ++out.clicks; });
    GameObject* greyed = element("Greyed", canvas, {200, 100}, {-300, 700});
    greyed->addComponent<ui::Image>();
    auto* off = greyed->addComponent<ui::Button>();
    off->setInteractable(false);
    off->onClick.addPermanentListener([&] { ++out.greyedClicks; });
    GameObject* name = element("Name", canvas, {400, 80}, {0, 300});
    name->addComponent<ui::Image>();
    auto* field = name->addComponent<ui::InputField>();
    field->setTextComponent(element("Text", name, {400, 80}, {})->addComponent<ui::Text>());
    field->onEndEdit.addPermanentListener([&](const std::string& text) { out.texts.push_back(text); });
    world.createObject("App")->addComponent<Paused>()->count = &out.pauses;

    Monkey monkey(world, seed, events);
    addUiScriptCommands(monkey.commands());
    monkey.commands().addCommand("android", [&](ScriptRunner&, const ScriptRunner::Args& a, std::string&) {
        ++out.androidAnswers;
        return a.size() == 2;
    });
    for (long frame = 0; frame < events * 400 && !monkey.done() && !monkey.failed(); ++frame) {
        monkey.beforeFrame();
        world.frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(monkey.done());
    EXPECT_FALSE(monkey.failed());
    EXPECT_EQ(monkey.played(), events);
    return out;
}

TEST(Monkey, ASeedPlaysTheSameEventsEveryTimeMostlyOnUsableUi) {
    log::Capture log;
    const Played a = play(7, 400);
    const Played b = play(7, 400);
    EXPECT_EQ(a.clicks, b.clicks);
    EXPECT_EQ(a.texts, b.texts);
    EXPECT_EQ(a.androidAnswers, b.androidAnswers);
    EXPECT_EQ(a.pauses, b.pauses);

    // Taps on UI are the likeliest event; the greyed-out button is never the target.
    EXPECT_GT(a.clicks, 40);
    EXPECT_EQ(a.greyedClicks, 0);
    EXPECT_GT(a.androidAnswers, 5);
    EXPECT_GT(a.pauses, 2);
    // Typing reaches the field.
    ASSERT_FALSE(a.texts.empty());
    EXPECT_FALSE(log.contains(log::Level::Error, "monkey"));
}

}  // namespace
}  // namespace silk
