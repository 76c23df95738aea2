// Animating costs no heap allocation per frame once everything is warmed up, beyond what the player
// itself allocates: counted with a replaced global operator new (for this test program only).
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/anim/animator_fixture.h"
#include "tests/support/heap_counter.h"

namespace silk {

class AnimAllocListener : public Component {
public:
    static void describe(Describe<AnimAllocListener>& d) { d.op("Step", &AnimAllocListener::Step); }
    void Step(int n) { total += n; }
    int total = 0;
};
SILK_COMPONENT(AnimAllocListener);

namespace animtest {
namespace {

// Two layers (one masked), a looping walk with root motion on, events every loop, a speed parameter.
constexpr const char* kBusy = R"({
  "skeleton": "tiny",
  "parameters": { "pace": { "type": "number", "default": 1 } },
  "layers": [
    { "name": "base", "default": "walk",
      "states": [ { "name": "walk", "clip": "walk", "speedParameter": "pace" } ] },
    { "name": "arm", "mask": ["arm"], "weight": 0.5, "default": "wave",
      "states": [ { "name": "wave", "clip": "wave" } ] },
    { "name": "beat", "default": "ping", "states": [ { "name": "ping", "clip": "ping" } ] }
  ]
})";

class AnimatorAllocations : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        addController("busy", kBusy);
    }
};

TEST_F(AnimatorAllocations, NoneInSteadyState) {
    std::vector<Animator*> animators;
    std::vector<AnimAllocListener*> listeners;
    for (int i = 0; i < 4; ++i) {
        GameObject* g = model("Hero" + std::to_string(i));
        Animator* a = animate(g, "busy");
        a->applyRootMotion = true;
        animators.push_back(a);
        listeners.push_back(g->addComponent<AnimAllocListener>());
    }
    // Warm up: set-up, bone binding, clip bindings, event lists at their full size.
    frames(60);
    ASSERT_GT(listeners[0]->total, 0);

    auto count = [](auto&& work) {
        long long before = heap::count();
        work();
        return heap::count() - before;
    };
    long frame = count([&] {
        for (int i = 0; i < 120; ++i) {
            animators[i % 4]->setNumber("pace", 1.0f + 0.25f * static_cast<float>(i % 3));
            world.frame(0.05f);
        }
    });
    // The same number of bare player updates: what the players themselves allocate. The player still
    // copies a pose per layer on every update; once it stops, this is 0 and so must the frame be.
    long players = count([&] {
        for (int i = 0; i < 120; ++i)
            for (Animator* a : animators) a->player()->update(0.05f);
    });
    EXPECT_EQ(frame, players) << "binding, pose writing, root motion or event delivery allocated";
    EXPECT_LE(players, 120L * 4 * 3) << "more than the pose copy per layer per update";
    // It was animating all along.
    EXPECT_GT(animators[0]->transform().position().z, 2.0f);
}

}  // namespace
}  // namespace animtest
}  // namespace silk
