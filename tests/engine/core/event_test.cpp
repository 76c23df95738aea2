// Events: listeners added, removed and invoked again from inside a pass, connections that end with
// their scope or outlive their event, and an invoke that costs no allocation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "tests/support/heap_counter.h"

namespace silk {
namespace {

using Calls = std::vector<std::string>;

TEST(Event, ListenersAddedDuringAPassWaitForTheNextInvoke) {
    Event<> event;
    Calls calls;
    std::vector<Connection> added;
    // Enough additions to move the list's storage while the adding listener still runs; its captures
    // are read after them.
    Connection adder = event.addListener([&event, &added, out = &calls] {
        if (added.empty())
            for (int i = 0; i < 16; ++i) added.push_back(event.addListener([out] { out->push_back("new"); }));
        out->push_back("adder");
    });
    event.invoke();
    EXPECT_EQ(calls, Calls{"adder"});
    calls.clear();
    event.invoke();
    EXPECT_EQ(calls.size(), 17u);
    EXPECT_EQ(calls.front(), "adder");
}

// Three listeners; the middle one changes the list, sometimes from a nested invoke of the same event.
// Each case lists what the outer pass and its nested pass call, in order.
TEST(Event, ChangesDuringAPassAtAnyDepth) {
    struct Case {
        const char* name;
        bool nested;        // the middle listener invokes the event once more
        bool removeFirst;   // ... and removes the first listener (already called in the outer pass)
        bool removeLast;    // ... and removes the last one (not yet called)
        bool addOne;        // ... and adds a listener
        Calls firstPass;
        Calls secondPass;
    };
    const Case cases[] = {
        {"remove a listener still to come", false, false, true, false,
         {"first", "middle"}, {"first", "middle"}},
        {"remove one already called", false, true, false, false,
         {"first", "middle", "last"}, {"middle", "last"}},
        {"nested invoke removes one already called", true, true, false, false,
         {"first", "middle", "middle'", "last'", "last"}, {"middle", "last"}},
        {"nested invoke removes one still to come", true, false, true, false,
         {"first", "middle", "first'", "middle'"}, {"first", "middle"}},
        {"nested invoke adds one", true, false, false, true,
         {"first", "middle", "first'", "middle'", "last'", "last"}, {"first", "middle", "last", "added"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event;
        Calls calls;
        int depth = 0;
        bool changed = false;
        auto mark = [&](const char* who) { calls.push_back(std::string(who) + (depth ? "'" : "")); };
        Connection first = event.addListener([&] { mark("first"); });
        Connection last, added;
        Connection middle = event.addListener([&] {
            mark("middle");
            if (changed) return;
            changed = true;
            if (c.removeFirst) first.disconnect();
            if (c.removeLast) last.disconnect();
            if (c.addOne) added = event.addListener([&] { mark("added"); });
            if (c.nested) {
                ++depth;
                event.invoke();
                --depth;
            }
        });
        last = event.addListener([&] { mark("last"); });
        event.invoke();
        EXPECT_EQ(calls, c.firstPass);
        calls.clear();
        event.invoke();
        EXPECT_EQ(calls, c.secondPass);
    }
}

TEST(Event, ListenerThatEndsItsOwnSubscriptionFinishesItsCall) {
    Event<int> event;
    Calls calls;
    Connection self;
    // A capture too big to sit inside the function object: it lives as long as the function does.
    self = event.addListener([&self, &calls, tag = std::string("a listener with a long name")](int v) {
        self.disconnect();
        calls.push_back(tag + " " + std::to_string(v));
    });
    event.invoke(1);
    event.invoke(2);
    EXPECT_EQ(calls, Calls{"a listener with a long name 1"});
    EXPECT_FALSE(self.connected());
    EXPECT_EQ(event.listenerCount(), 0);
}

TEST(Event, ConnectionEndsWithItsScopeAndMovesAlong) {
    Event<int> event;
    int sum = 0;
    {
        Connection c = event.addListener([&](int v) { sum += v; });
        EXPECT_TRUE(c.connected());
        event.invoke(1);
    }
    event.invoke(10);
    EXPECT_EQ(sum, 1) << "the listener ended with its connection";

    Connection kept;
    EXPECT_FALSE(kept.connected());
    kept.disconnect();  // nothing to end: harmless
    {
        Connection c = event.addListener([&](int v) { sum += v; });
        kept = std::move(c);
    }
    event.invoke(100);
    EXPECT_EQ(sum, 101) << "a moved connection carries the subscription";
    Connection other = event.addListener([&](int v) { sum += 1000 * v; });
    kept = std::move(other);  // ends the subscription it held
    event.invoke(1);
    EXPECT_EQ(sum, 1101);
    EXPECT_EQ(event.listenerCount(), 1);

    event.addPermanentListener([&](int v) { sum -= v; });
    kept.disconnect();
    event.invoke(1);
    EXPECT_EQ(sum, 1100);
    event.removeAllListeners();
    event.invoke(1);
    EXPECT_EQ(sum, 1100);
}

TEST(Event, EventMayDieBeforeItsConnectionsAndInsideItsOwnPass) {
    Connection outlives;
    {
        Event<> event;
        outlives = event.addListener([] {});
        EXPECT_TRUE(outlives.connected());
    }
    EXPECT_FALSE(outlives.connected());
    outlives.disconnect();  // the event is gone: nothing is touched

    auto event = std::make_unique<Event<>>();
    Calls calls;
    Connection a = event->addListener([&] {
        calls.push_back("a");
        event.reset();
    });
    Connection b = event->addListener([&] { calls.push_back("b"); });
    event->invoke();
    EXPECT_EQ(calls, Calls{"a"}) << "the listeners of a dead event are not called";
    EXPECT_FALSE(b.connected());
}

TEST(Event, InvokingAllocatesNothing) {
    Event<int> event;
    int sum = 0;
    std::vector<Connection> connections;
    for (int i = 0; i < 8; ++i) connections.push_back(event.addListener([&sum](int v) { sum += v; }));
    event.invoke(1);
    long before = heap::count();
    for (int i = 0; i < 100; ++i) event.invoke(1);
    EXPECT_EQ(heap::count() - before, 0);
    EXPECT_EQ(sum, 808);
}

// A component that listens to its world's scene events for as long as it exists, with nothing to undo
// on destruction.
class SceneWatcher : public Component {
public:
    static inline int heard = 0;
    void onCreate() override {
        unloaded_ = world().sceneUnloaded.addListener([this](Scene&) { heard += one_; });
    }

private:
    Connection unloaded_;
    // Read through `this`: a listener left behind by a destroyed watcher would read freed memory.
    int one_ = 1;
};
SILK_COMPONENT(SceneWatcher);

TEST(Event, ComponentSubscriptionEndsWithTheComponent) {
    World world;
    world.setSceneSource(std::make_unique<TextSceneSource>(std::map<std::string, std::string>{
        {"A", R"({"objects": [{"name": "Watcher", "components": [{"type": "SceneWatcher"}]}]})"},
        {"B", R"({"objects": []})"}}));
    SceneWatcher::heard = 0;
    ASSERT_TRUE(world.loadScene("A"));
    world.frame(0.02f);
    GameObject* kept = world.instantiate(*world.findByPath("Watcher"));
    world.dontDestroyOnLoad(kept);
    ASSERT_TRUE(world.loadScene("B"));
    world.frame(0.02f);
    EXPECT_EQ(SceneWatcher::heard, 1) << "only the copy that survived the switch heard A go";
    world.destroy(kept);
    world.frame(0.02f);
    ASSERT_TRUE(world.loadScene("A"));
    world.frame(0.02f);
    EXPECT_EQ(SceneWatcher::heard, 1) << "destroyed watchers hear nothing";
}

}  // namespace
}  // namespace silk
