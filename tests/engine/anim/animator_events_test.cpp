// Animation events reaching operations by name: on the animator's object, up its parents, once
// reported when nobody takes them.
#include <vector>

#include "tests/engine/anim/animator_fixture.h"

namespace silk {

// Takes "Step" with an int, as a hero component takes its throw timing.
class AnimEventSteps : public Component {
public:
    static void describe(Describe<AnimEventSteps>& d) { d.op("Step", &AnimEventSteps::Step); }
    void Step(int n) {
        got.push_back(n);
        if (switchTo) gameObject().getComponent<Animator>()->setController(switchTo);
    }
    std::vector<int> got;
    const char* switchTo = nullptr;
};
SILK_COMPONENT(AnimEventSteps);

// Takes the same event as a number.
class AnimEventGauge : public Component {
public:
    static void describe(Describe<AnimEventGauge>& d) { d.op("Step", &AnimEventGauge::Step); }
    void Step(float v) { got.push_back(v); }
    std::vector<float> got;
};
SILK_COMPONENT(AnimEventGauge);

namespace animtest {
namespace {

constexpr const char* kPinger = R"({
  "skeleton": "tiny",
  "layers": [ { "name": "base", "default": "ping", "states": [ { "name": "ping", "clip": "ping" } ] } ]
})";

constexpr const char* kQuiet = R"({
  "skeleton": "tiny",
  "layers": [ { "name": "base", "default": "rest", "states": [ { "name": "rest", "clip": "flat" } ] } ]
})";

class AnimatorEvents : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        addController("pinger", kPinger);
        addController("quiet", kQuiet);
    }
};

TEST_F(AnimatorEvents, ReachEverySiblingThatTakesThemEnabledOrNot) {
    GameObject* hero = model("Hero");
    animate(hero, "pinger");
    auto* steps = hero->addComponent<AnimEventSteps>();
    auto* gauge = hero->addComponent<AnimEventGauge>();
    gauge->setEnabled(false);  // a component switched off for input still hears its animation

    frames(20);  // one loop: Step(1) at 0.25, Step(2) at 0.75
    EXPECT_EQ(steps->got, (std::vector<int>{1, 2}));
    EXPECT_EQ(gauge->got, (std::vector<float>{1, 2}));
    frames(20);
    EXPECT_EQ(steps->got, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(AnimatorEvents, GoUpToTheNearestParentThatTakesThemWhenTheObjectDoesNot) {
    GameObject* top = world.createObject("Top");
    GameObject* hero = world.createObject("Hero", &top->transform());
    GameObject* model = AnimatorTest::model("Model", &hero->transform());
    animate(model, "pinger");
    auto* far = top->addComponent<AnimEventSteps>();
    auto* near = hero->addComponent<AnimEventSteps>();

    frames(20);
    EXPECT_EQ(near->got, (std::vector<int>{1, 2}));
    EXPECT_TRUE(far->got.empty());
}

TEST_F(AnimatorEvents, OneNobodyTakesIsLoggedOnceNotEveryLoop) {
    log::Capture logs;
    GameObject* hero = model("Hero");
    animate(hero, "pinger");
    frames(100);  // five loops, ten events
    EXPECT_EQ(logs.count("animation event Step"), 1);
    EXPECT_TRUE(logs.contains(log::Level::Error, "Animator on Hero"));
    EXPECT_TRUE(logs.contains("clip 'ping'"));
}

TEST_F(AnimatorEvents, AnOperationThatSwitchesTheControllerEndsThatStepsDelivery) {
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "pinger");
    a->speed = 20;  // a whole loop, both events, in one step
    auto* steps = hero->addComponent<AnimEventSteps>();
    steps->switchTo = "quiet";

    frames(1);
    // The switch dropped the rest of the old controller's events; the new one plays on.
    EXPECT_EQ(steps->got, (std::vector<int>{1}));
    EXPECT_EQ(a->stateName(), "rest");
    frames(5);
    EXPECT_EQ(steps->got, (std::vector<int>{1}));
}

TEST_F(AnimatorEvents, AnArgumentTheOperationCannotTakeIsReportedAndNotCalled) {
    ASSERT_TRUE(lib->addClip("say", R"({ "skeleton": "tiny", "length": 1, "loop": true,
        "events": [ { "time": 0.5, "operation": "Step", "arg": "hello" } ] })", "say.json"));
    addController("talker", R"({ "skeleton": "tiny",
        "layers": [ { "name": "base", "default": "say", "states": [ { "name": "say", "clip": "say" } ] } ] })");
    log::Capture logs;
    GameObject* hero = model("Hero");
    animate(hero, "talker");
    auto* steps = hero->addComponent<AnimEventSteps>();
    frames(60);
    EXPECT_TRUE(steps->got.empty());
    EXPECT_EQ(logs.count("AnimEventSteps.Step on Hero takes int"), 1);
}

}  // namespace
}  // namespace animtest
}  // namespace silk
