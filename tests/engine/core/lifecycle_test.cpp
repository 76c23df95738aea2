// The order of lifecycle calls, recorded and compared case by case.
#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"

using namespace silk;

namespace {

// One list shared by each Recorder in whatever world it lives, so entries appear in the true order
// across objects. It outlives a test, which is why tests empty it before or after they act.
std::vector<std::string> gCalls;

// Every hook appends the label plus a suffix, and the label is read at the moment of the call.
// Renaming a recorder therefore changes later entries only: one renamed after creation leaves
// "r.create" and then "a.start".
class Recorder : public Component {
public:
    std::string label = "r";
    static void describe(Describe<Recorder>& d) { d.field("label", &Recorder::label); }
    void onCreate() override { gCalls.push_back(label + ".create"); }
    void onEnable() override { gCalls.push_back(label + ".enable"); }
    void onStart() override { gCalls.push_back(label + ".start"); }
    void onFixedStep() override { gCalls.push_back(label + ".fixed"); }
    void onFrame() override { gCalls.push_back(label + ".frame"); }
    void onLateFrame() override { gCalls.push_back(label + ".late"); }
    void onDisable() override { gCalls.push_back(label + ".disable"); }
    void onDestroy() override { gCalls.push_back(label + ".destroy"); }
    // One hook reports both directions, so the flag picks the suffix: true logs ".pause", false
    // logs ".resume".
    void onPause(bool p) override { gCalls.push_back(label + (p ? ".pause" : ".resume")); }
    void onQuit() override { gCalls.push_back(label + ".quit"); }
};
SILK_COMPONENT(Recorder);

// Looks for its partner on creation: the whole scene must already exist.
class Seeker : public Component {
public:
    bool found = false;
    // The argument true lets the search see inactive objects too, so the result depends only on
    // whether the partner exists yet.
    void onCreate() override { found = world().findObjectOfType<Recorder>(true) != nullptr; }
};
SILK_COMPONENT(Seeker);

// The label is assigned after addComponent returns. On an active object in a world, create and
// enable have already been logged as "r.create" and "r.enable" by then; callers either expect
// those names or drop them with take().
Recorder* addRecorder(GameObject* g, const std::string& label) {
    auto* r = g->addComponent<Recorder>();
    r->label = label;
    return r;
}

// Swapping with an empty vector hands over the calls and leaves gCalls empty in one step. Cases
// also call it for that effect alone, to discard setup calls before the part they examine.
std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(gCalls);
    return out;
}

using Calls = std::vector<std::string>;

// The act gets a world that already has an empty scene; expected is everything left in gCalls when
// it returns, so an act that calls take() midway is judged only on what follows.
struct LifecycleCase {
    const char* name;
    std::function<void(World&)> act;
    Calls expected;
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

// The list is cleared after the scene is made and compared while the world is still alive, so
// neither setup nor teardown of the world can add to the expected calls.
TEST_P(LifecycleTest, CallsInOrder) {
    World world;
    world.createScene("Test");
    gCalls.clear();
    GetParam().act(world);
    EXPECT_EQ(take(), GetParam().expected);
}

// A frame of 0.02 s gives exactly one physics step at the default fixed step.
constexpr float kFrame = 0.02f;

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"create_then_first_frame",
                      [](World& w) {
                          GameObject* g = w.createObject("A");
                          auto* r = g->addComponent<Recorder>();
                          r->label = "a";  // label set after onCreate, as code would
                          w.frame(kFrame);
                      },
                      {"r.create", "r.enable", "a.start", "a.fixed", "a.frame", "a.late"}},
        LifecycleCase{"disabled_component_gets_create_but_no_start",
                      [](World& w) {
                          GameObject* g = w.createObject("A");
                          Recorder* r = addRecorder(g, "a");
                          take();
                          // Disabling logs "a.disable" at once, before the component has ever
                          // started. The frame that follows adds nothing, and the start comes only
                          // in the frame after enabling again.
                          r->setEnabled(false);
                          w.frame(kFrame);
                          r->setEnabled(true);
                          w.frame(kFrame);
                      },
                      {"a.disable", "a.enable", "a.start", "a.fixed", "a.frame", "a.late"}},
        LifecycleCase{"inactive_object_created_on_first_activation",
                      [](World& w) {
                          GameObject* g = w.createObject("A");
                          // The parent must be inactive before the child gets its component: that
                          // holds back even onCreate. The label is thus set before any call, and
                          // the first entry reads "b.create", not "r.create".
                          g->setActive(false);
                          GameObject* child = w.createObject("B", &g->transform());
                          auto* r = child->addComponent<Recorder>();
                          r->label = "b";
                          w.frame(kFrame);
                          // A marker in the list itself: nothing before it shows that the frame
                          // spent inactive made no calls, not even create.
                          gCalls.push_back("--");
                          g->setActive(true);
                          w.frame(kFrame);
                      },
                      {"--", "b.create", "b.enable", "b.start", "b.fixed", "b.frame", "b.late"}},
        LifecycleCase{"deactivation_reaches_children",
                      [](World& w) {
                          GameObject* g = w.createObject("A");
                          GameObject* c = w.createObject("B", &g->transform());
                          addRecorder(g, "a");
                          addRecorder(c, "b");
                          w.frame(kFrame);
                          take();
                          // The parent's component is told before the child's, both here and on
                          // reactivation. The frame between the two adds no entries.
                          g->setActive(false);
                          w.frame(kFrame);
                          // No frame follows, so the expected enable entries can only come from
                          // within setActive itself.
                          g->setActive(true);
                      },
                      {"a.disable", "b.disable", "a.enable", "b.enable"}},
        LifecycleCase{"destroy_at_end_of_frame",
                      [](World& w) {
                          GameObject* g = w.createObject("A");
                          addRecorder(g, "a");
                          w.frame(kFrame);
                          take();
                          // Destruction is only queued here. The object still takes part in the
                          // whole next frame, "a.fixed" to "a.late", and then gets disable and
                          // destroy.
                          w.destroy(g);
                          gCalls.push_back("queued");
                          w.frame(kFrame);
                          // A second frame shows that the destroyed component is neither called
                          // again nor destroyed twice.
                          w.frame(kFrame);
                      },
                      {"queued", "a.fixed", "a.frame", "a.late", "a.disable", "a.destroy"}},
        LifecycleCase{"created_during_frame_waits_for_next",
                      [](World& w) {
                          GameObject* g = w.createObject("A");
                          addRecorder(g, "a");
                          w.frame(kFrame);
                          take();
                          // Added mid-frame (from code run between frames here): starts next frame.
                          addRecorder(g, "b");
                          // The new component starts before any fixed step, and each phase then
                          // runs over both components before the next phase begins: a.fixed,
                          // b.fixed, then a.frame, b.frame.
                          w.frame(kFrame);
                      },
                      {"r.create", "r.enable", "b.start", "a.fixed", "b.fixed", "a.frame", "b.frame", "a.late", "b.late"}},
        LifecycleCase{"pause_resume_quit",
                      [](World& w) {
                          GameObject* g = w.createObject("A");
                          addRecorder(g, "a");
                          take();
                          // No frame is run in this case, so all three calls must be made directly
                          // by pause and quit.
                          w.pause(true);
                          w.pause(false);
                          w.quit();
                      },
                      {"a.pause", "a.resume", "a.quit"}},
        LifecycleCase{"time_scale_zero_stops_physics_steps",
                      [](World& w) {
                          GameObject* g = w.createObject("A");
                          addRecorder(g, "a");
                          take();
                          // Only the fixed step depends on scaled time: with a scale of 0 the
                          // frame still delivers start, frame and late, but no "a.fixed".
                          w.clock().timeScale = 0;
                          w.frame(kFrame);
                      },
                      {"a.start", "a.frame", "a.late"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& i) { return std::string(i.param.name); });

TEST(Lifecycle, SearchOnCreationFindsWholeAttachedScene) {
    World world;
    auto scene = std::make_unique<Scene>("S");
    auto a = std::make_unique<GameObject>("A");
    // The object belongs to no world yet, so onCreate has to wait for attachScene. Had it run
    // here, the recorder would not exist and found would stay false. The raw pointer stays good
    // because moving the unique_ptr later does not move the object.
    auto* seeker = a->addComponent<Seeker>();
    auto b = std::make_unique<GameObject>("B");
    b->addComponent<Recorder>();
    scene->addRoot(std::move(a));
    scene->addRoot(std::move(b));  // after the seeker, yet found by it
    world.attachScene(std::move(scene));
    EXPECT_TRUE(seeker->found);
    gCalls.clear();
}

TEST(Lifecycle, RefsReadNullAfterDestroy) {
    World world;
    world.createScene("S");
    GameObject* g = world.createObject("A");
    Ref<GameObject> ref(g);
    // Only the object is destroyed below, so this reference shows that a component's reference
    // goes null together with its owner's.
    Ref<Recorder> comp(g->addComponent<Recorder>());
    world.destroy(g);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    world.frame(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    gCalls.clear();
}

TEST(Lifecycle, FindByTypeUsesIndexAndSkipsInactive) {
    World world;
    world.createScene("S");
    GameObject* g = world.createObject("A");
    auto* r = g->addComponent<Recorder>();
    g->setActive(false);
    // Without the second argument an inactive object is passed over; with true it is found. The
    // component was added while the object was active, so only its present state matters.
    EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(world.findObjectOfType<Recorder>(true), r);
    g->setActive(true);
    EXPECT_EQ(world.findObjectOfType<Recorder>(), r);
    world.destroy(g);
    world.frame(0.016f);
    EXPECT_EQ(world.findObjectOfType<Recorder>(true), nullptr);
    gCalls.clear();
}

TEST(Lifecycle, PersistentObjectSurvivesSceneSwitch) {
    World world;
    world.createScene("S");
    GameObject* keep = world.createObject("Keep");
    GameObject* lose = world.createObject("Lose");
    world.dontDestroyOnLoad(keep);
    // References, not the raw pointers, are checked after the switch, since one of the two objects
    // is gone by then and its pointer would dangle.
    Ref<GameObject> k(keep), l(lose);


    world.setSceneSource(std::make_unique<TextSceneSource>(std::map<std::string, std::string>{{"Next", R"({"objects": []})"}}));
    EXPECT_TRUE(world.loadScene("Next"));
    // An unknown name is refused with false and leaves the load requested just before it in force:
    // "Next" is still the active scene after the frame.
    EXPECT_FALSE(world.loadScene("Nowhere"));
    world.frame(0.016f);
    EXPECT_TRUE(k);
    EXPECT_FALSE(l);
    ASSERT_NE(world.activeScene(), nullptr);
    EXPECT_EQ(world.activeScene()->name(), "Next");
}

// What remembers a scene load (the built-in player's memory) keys on the serial, not on the scene's
// address, which a later load may reuse: the same scene loaded again, in this world or another, is a
// new load.
TEST(Lifecycle, EverySceneLoadHasASerialOfItsOwn) {
    const std::map<std::string, std::string> scenes{{"A", R"({"objects": []})"}, {"B", R"({"objects": []})"}};
    std::vector<uint64_t> serials;
    // Both worlds feed one list of ten serials, five each. The step from the fifth to the sixth
    // must rise as well, which a counter kept per world and starting afresh would fail.
    for (int w = 0; w < 2; ++w) {
        World world;
        world.setSceneSource(std::make_unique<TextSceneSource>(scenes));
        // The sequence covers a different scene, a return to an earlier one, and the same scene
        // loaded twice in a row.
        for (const char* name : {"A", "B", "A", "A"}) {
            ASSERT_TRUE(world.loadScene(name));
            world.frame(0.016f);
            ASSERT_NE(world.activeScene(), nullptr);
            serials.push_back(world.activeScene()->loadSerial());
        }
        serials.push_back(world.createScene("Built").loadSerial());
    }
    // Zero is the serial of a scene that no world has loaded, so real serials have to begin above
    // it.
    EXPECT_EQ(Scene("Unloaded").loadSerial(), 0u);
    EXPECT_GT(serials.front(), 0u);
    for (size_t i = 1; i < serials.size(); ++i) EXPECT_GT(serials[i], serials[i - 1]) << "load " << i;
}

}  // namespace

namespace {

// Moves its own root to the persistent scene while the scene is being created.
class Keeper : public Component {
public:
    // The root leaves the scene while attachScene is still working through the roots. The next
    // root then moves up a place, and a plain walk by index would step over it.
    void onCreate() override { world().dontDestroyOnLoad(&gameObject()); }
};
SILK_COMPONENT(Keeper);

class ActiveSeeker : public Component {
public:
    // Starts at -1 so that a hook that never ran cannot be mistaken for a search that found
    // nothing.
    int seen = -1;
    void onCreate() override { seen = static_cast<int>(world().findObjectsOfType<Recorder>().size()); }
};
SILK_COMPONENT(ActiveSeeker);

TEST(Lifecycle, RootMovedAwayDuringCreationDoesNotSkipTheNext) {
    World world;
    auto scene = std::make_unique<Scene>("S");
    auto a = std::make_unique<GameObject>("Keep");
    a->addComponent<Keeper>();
    auto b = std::make_unique<GameObject>("Next");
    auto* r = b->addComponent<Recorder>();
    // Set before the scene is attached, so even the create call carries this label.
    r->label = "next";
    scene->addRoot(std::move(a));
    scene->addRoot(std::move(b));
    gCalls.clear();
    world.attachScene(std::move(scene));
    // Exact equality checks both faults at once: the second root skipped, or its hooks run twice.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"next.create", "next.enable"}));
    gCalls.clear();
}

TEST(Lifecycle, ActiveSearchOnCreationSeesLaterRoots) {
    World world;
    auto scene = std::make_unique<Scene>("S");
    auto a = std::make_unique<GameObject>("First");
    auto* seeker = a->addComponent<ActiveSeeker>();
    auto b = std::make_unique<GameObject>("Later");
    b->addComponent<Recorder>();
    auto c = std::make_unique<GameObject>("Hidden");
    c->addComponent<Recorder>();
    c->setActive(false);
    scene->addRoot(std::move(a));
    scene->addRoot(std::move(b));
    scene->addRoot(std::move(c));
    world.attachScene(std::move(scene));
    // Two recorders exist, but "Hidden" is inactive, so the count is 1. A result of 0 would mean
    // later roots were not yet searchable, and 2 that inactive ones were counted.
    EXPECT_EQ(seeker->seen, 1);
    gCalls.clear();
}

}  // namespace
