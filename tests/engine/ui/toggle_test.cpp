// Toggles: the change event fires for taps and for code, only on a change; the check mark follows;
// groups keep one on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

struct Tick {
    GameObject* object;
    Toggle* toggle;
    Image* check;
    std::vector<bool> events;
};

class ToggleTest : public ::testing::Test {
protected:
    ToggleTest() { root = w.canvas(); }
    Tick& make(const char* name, Vector2 at) {
        auto t = std::make_unique<Tick>();
        t->object = w.panel(name, root, {80, 80}, at);
        GameObject* mark = w.panel("Check", t->object, {60, 60});
        t->check = mark->getComponent<Image>();
        t->toggle = t->object->addComponent<Toggle>();
        t->toggle->setGraphic(t->check);
        Tick* raw = t.get();
        t->toggle->onValueChanged.addPermanentListener([raw](bool on) { raw->events.push_back(on); });
        ticks.push_back(std::move(t));
        return *raw;
    }
    UiWorld w;
    GameObject* root;
    std::vector<std::unique_ptr<Tick>> ticks;
};

TEST_F(ToggleTest, FiresWhenCodeOrATapChangesIt) {
    Tick& t = make("Agree", {0, 0});
    EXPECT_FALSE(t.check->shown());
    t.toggle->setIsOn(true);  // the consent panel switches it on from code and must hear about it
    EXPECT_EQ(t.events, std::vector<bool>({true}));
    EXPECT_TRUE(t.check->shown());
    t.toggle->setIsOn(true);
    EXPECT_EQ(t.events.size(), 1u);  // no change, no event
    w.tap(w.centerOf(t.object));
    EXPECT_FALSE(t.toggle->isOn());
    EXPECT_EQ(t.events, std::vector<bool>({true, false}));
    t.toggle->setIsOnWithoutNotify(true);
    EXPECT_EQ(t.events.size(), 2u);
    EXPECT_TRUE(t.check->shown());
}

TEST_F(ToggleTest, AGroupKeepsExactlyOneOn) {
    auto* group = root->addComponent<ToggleGroup>();
    Tick& a = make("A", {-200, 0});
    Tick& b = make("B", {0, 0});
    Tick& c = make("C", {200, 0});
    for (Tick* t : {&a, &b, &c}) t->toggle->setGroup(group);
    a.toggle->setIsOn(true);
    w.tap(w.centerOf(b.object));
    EXPECT_FALSE(a.toggle->isOn());
    EXPECT_TRUE(b.toggle->isOn());
    EXPECT_EQ(a.events, std::vector<bool>({true, false}));
    EXPECT_EQ(group->active(), b.toggle);
    // The one on cannot be tapped off, nor switched off by code, while it is the last.
    w.tap(w.centerOf(b.object));
    b.toggle->setIsOn(false);
    EXPECT_TRUE(b.toggle->isOn());
    group->setAllowSwitchOff(true);
    w.tap(w.centerOf(b.object));
    EXPECT_FALSE(group->anyOn());
    EXPECT_TRUE(c.events.empty());
}

}  // namespace
}  // namespace silk::ui::test
