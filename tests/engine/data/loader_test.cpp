// Scene and template files: building, references, copies, events, strict errors, background loads.
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/data/dump.h"
#include "engine/data/scene_loader.h"

using namespace silk;

namespace {

// Feeds scene and template texts to the loader and checks what is built and what is refused.
// Holder describes fields of many kinds, and Target records the calls that Holder's events make on
// it. The good scene is attached to a world and read back through members and through a dump; each
// bad text must yield an error that names the fault and leave no object alive. The last tests load
// scenes by name through a world, where a switch shows once a frame has been stepped.
enum class Mood { Calm, Angry };

}  // namespace
// The names are given in the order of the enumerators, so "Calm" stands for 0 and "Angry" for 1.
// Files and dumps use these words, and the error for an unknown one lists them.
SILK_ENUM(Mood, "Calm", "Angry");

namespace {

// A plain record, not a component: it lives inside Holder's stats. Its own describe lets the
// loader go down into each element, which is why errors can read "Holder.stats[0].nam", and lets a
// reference inside a record be resolved like any other.
struct Stat {
    std::string name;
    float value = 0;
    Ref<GameObject> owner;
    static void describe(Describe<Stat>& d) {
        d.field("name", &Stat::name);
        d.field("value", &Stat::value);
        d.field("owner", &Stat::owner);
    }
};

class Target : public Component {
public:
    int hits = 0;
    // Not described, so it is no field that a file can set or a dump shows; it only tells the test
    // which HitBy call came last.
    int last = 0;
    static void describe(Describe<Target>& d) {
        d.field("hits", &Target::hits);
        d.op("Hit", &Target::Hit);
        d.op("HitBy", &Target::HitBy);
    }
    void Hit() { ++hits; }
    // Adds to the total but overwrites last, so a test can tell both that two bindings ran and in
    // which order.
    void HitBy(int n) { hits += n; last = n; }
};
SILK_COMPONENT(Target);

// The defaults differ from the values in kScene (count 3 against 7, speed 1.5 against 2.5, on true
// against false), so a field that the loader passed over would show up as a failed check.
class Holder : public Component {
public:
    int count = 3;
    float speed = 1.5f;
    bool on = true;
    std::string label = "x";
    Mood mood = Mood::Calm;
    Vector3 offset{};
    Color tint = Color::white();
    Curve curve;
    std::vector<int> numbers;
    std::vector<Stat> stats;
    Ref<GameObject> other;
    // A reference to a component is written like one to an object: "t" names the object, and the
    // loader takes the Target on it. An object without that component is an error.
    Ref<Target> target;
    Event<> onFire;
    Event<int> onScore;

    // The strings are the keys a file uses under "fields". A key that is not listed here is
    // refused as an unknown field, so renaming one means changing the texts below as well.
    static void describe(Describe<Holder>& d) {
        d.field("count", &Holder::count);
        d.field("speed", &Holder::speed);
        d.field("on", &Holder::on);
        d.field("label", &Holder::label);
        d.field("mood", &Holder::mood);
        d.field("offset", &Holder::offset);
        d.field("tint", &Holder::tint);
        d.field("curve", &Holder::curve);
        d.field("numbers", &Holder::numbers);
        d.field("stats", &Holder::stats);
        d.field("other", &Holder::other);
        d.field("target", &Holder::target);
        d.field("onFire", &Holder::onFire);
        d.field("onScore", &Holder::onScore);
    }
};
SILK_COMPONENT(Holder);

// Holder stands first and refers to "t", which comes after it, so references can be resolved only
// when all the objects are built. "t/Child" starts at an id and goes on by child name. Ids serve
// within the file; the dump test shows names instead.
const char* kScene = R"({
  "objects": [
    {"id": "h", "name": "Holder", "position": [1, 2, 3],
     "components": [{"type": "Holder", "fields": {
        "count": 7, "speed": 2.5, "on": false, "label": "hi", "mood": "Angry", "offset": [1, 0, 0],
        "tint": "#FF000080", "curve": [[0, 0], [1, 10]], "numbers": [1, 2, 3],
        "stats": [{"name": "hp", "value": 5, "owner": "t"}],
        "other": "t/Child", "target": "t",
        "onFire": [{"target": "t", "component": "Target", "op": "Hit"}],
        "onScore": [{"target": "t", "component": "Target", "op": "HitBy"},
                    {"target": "t", "component": "Target", "op": "HitBy", "arg": 100}]}}]},
    {"id": "t", "name": "Target", "components": [{"type": "Target"}],
     "children": [{"name": "Child"}]}
  ]
})";

TEST(Loader, ReadsEveryKindOfFieldAndResolvesReferences) {
    LoadReport report;
    // Loading only builds the scene, outside any world. The caller owns it until attachScene takes
    // it over, and only then can the searches below find its components.
    auto scene = loadSceneText(kScene, "test.json", "T", report);
    ASSERT_TRUE(scene) << report.summary();
    World world;
    world.attachScene(std::move(scene));
    auto* h = world.findObjectOfType<Holder>();
    auto* t = world.findObjectOfType<Target>();
    ASSERT_TRUE(h && t);
    EXPECT_EQ(h->count, 7);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_FALSE(h->on);
    EXPECT_EQ(h->label, "hi");
    EXPECT_EQ(h->mood, Mood::Angry);
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
    // Halfway in time between the keys [0, 0] and [1, 10], which gives 5.
    EXPECT_FLOAT_EQ(h->curve.evaluate(0.5f), 5.0f);
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(h->stats.size(), 1u);
    EXPECT_EQ(h->stats[0].owner.get(), &t->gameObject());
    EXPECT_EQ(h->other->name(), "Child");
    EXPECT_EQ(h->target.get(), t);
    EXPECT_EQ(h->transform().position(), Vector3(1, 2, 3));

    // onFire is bound to Hit, so hits goes from 0 to 1; the sum further down starts from that 1.
    h->onFire.invoke();
    EXPECT_EQ(t->hits, 1);
    h->onScore.invoke(5);  // the first binding takes the event's value, the second its own argument
    // 1 + 5 + 100 = 106. That last is 100 shows that the bindings ran in the order of the file.
    EXPECT_EQ(t->hits, 106);
    EXPECT_EQ(t->last, 100);
}

struct BadCase {
    const char* name;
    // Only the pointer is kept, so the text must outlive the tests. Literals do, and the deep
    // scene is a constant at namespace scope for the same reason.
    const char* text;
    const char* expected;  // a fragment of the error
};

class LoaderErrors : public ::testing::TestWithParam<BadCase> {};

// Refused while it is read: a tree this deep would overflow the stack in the first walk over it.
const std::string kDeepScene = R"({"objects": [{"name": "A", "position": )" + std::string(60000, '[') +
                               std::string(60000, ']') + "}]}";

// Taking the count of live objects before and after shows that objects built ahead of the fault
// are destroyed again and not just left out of the result. The error is matched by fragment, so a
// case may pin down as much of the message as it cares about.
TEST_P(LoaderErrors, NamesFileObjectAndFieldAndBuildsNothing) {
    LoadReport report;
    size_t before = Object::liveCount();
    auto scene = loadSceneText(GetParam().text, "bad.json", "B", report);
    EXPECT_FALSE(scene);
    EXPECT_EQ(Object::liveCount(), before);
    ASSERT_FALSE(report.errors.empty());
    EXPECT_NE(report.summary().find(GetParam().expected), std::string::npos) << report.summary();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrors,
    ::testing::Values(
        BadCase{"not_json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                "bad.json: not valid JSON: parse error at line 2, column 16: syntax error while parsing object key"},
        BadCase{"nested_too_deeply", kDeepScene.c_str(), "bad.json: not valid JSON: nested deeper than 128 levels"},
        BadCase{"no_objects", R"({"things": []})", "bad.json: a scene file is"},
        BadCase{"unknown_type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "bad.json: A: Nope: unknown component type \"Nope\""},
        BadCase{"unknown_field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "fields": {"cont": 1}}]}]}]})",
                "bad.json: A/B: Holder.cont: unknown field"},
        BadCase{"wrong_value_type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": "many"}}]}]})",
                "bad.json: A: Holder.count: expected an integer"},
        // Whole numbers past an int are refused, not converted (out of range, that is undefined).
        BadCase{"integer_too_large_as_float", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": 1e10}}]}]})",
                "bad.json: A: Holder.count: expected an integer, got 10000000000.0"},
        BadCase{"integer_too_large", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": 2147483648}}]}]})",
                "bad.json: A: Holder.count: expected an integer, got 2147483648"},
        BadCase{"integer_too_small", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": -2147483649}}]}]})",
                "bad.json: A: Holder.count: expected an integer, got -2147483649"},
        BadCase{"layer_index_wraps_past_int", R"({"objects": [{"name": "A", "layer": 4294967297}]})", "unknown layer 4294967297"},
        BadCase{"argument_wraps_past_int", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Target"}, {"type": "Holder", "fields": {"onFire": [{"target": "a", "component": "Target", "op": "HitBy", "arg": 4294967297}]}}]}]})",
                "Target.HitBy takes int"},
        BadCase{"enum_index_wraps_past_int", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"mood": 4294967297}}]}]})",
                "bad.json: A: Holder.mood: expected an enum name, got 4294967297"},
        // A number no double holds is broken text; one no float holds would read as infinity, which
        // the physics refuses later and far away (a body left out), so the load refuses it here.
        BadCase{"number_beyond_a_double", R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})",
                "bad.json: not valid JSON: at byte 48: number overflow parsing '1e400'"},
        BadCase{"float_beyond_a_float", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"speed": 1e300}}]}]})",
                "bad.json: A: Holder.speed: expected a finite number, got 1e+300, beyond a float"},
        BadCase{"scale_beyond_a_float", R"({"objects": [{"name": "A", "scale": [1, 1, -1e39]}]})",
                "bad.json: A: scale: in a Vector3, expected a finite number, got -1e+39, beyond a float"},
        BadCase{"colour_beyond_a_float", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"tint": [1, 1e300, 1]}}]}]})",
                "bad.json: A: Holder.tint: in a colour, expected a finite number"},
        BadCase{"curve_key_beyond_a_float", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"curve": [[0, 1], [1, 1e300]]}}]}]})",
                "bad.json: A: Holder.curve: in a curve key, expected finite numbers, got [1,1e+300]"},
        BadCase{"record_float_beyond_a_float", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"stats": [{"value": 1e300}]}}]}]})",
                "bad.json: A: Holder.stats[0].value: expected a finite number"},
        BadCase{"bad_enum", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"mood": "Sleepy"}}]}]})",
                "Holder.mood: unknown value \"Sleepy\" (known: Calm, Angry)"},
        BadCase{"unresolved_reference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"other": "ghost"}}]}]})",
                "bad.json: A: Holder.other: no object with id \"ghost\""},
        BadCase{"reference_without_component", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Holder", "fields": {"target": "a"}}]}]})",
                "has no Target component"},
        BadCase{"nested_record_field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"stats": [{"nam": "x"}]}}]}]})",
                "Holder.stats[0].nam: unknown field"},
        BadCase{"unknown_operation", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Target"}, {"type": "Holder", "fields": {"onFire": [{"target": "a", "component": "Target", "op": "Miss"}]}}]}]})",
                "Target has no operation \"Miss\""},
        BadCase{"wrong_argument", R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Target"}, {"type": "Holder", "fields": {"onFire": [{"target": "a", "component": "Target", "op": "HitBy", "arg": "two"}]}}]}]})",
                "Target.HitBy takes int"},
        BadCase{"duplicate_id", R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "B"}]})", "duplicate id \"a\""},
        BadCase{"unknown_layer", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "unknown layer"},
        BadCase{"unknown_key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "bad.json: A: unknown key \"postion\""}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(Loader, TemplateCopiesRemapInternalReferences) {
    LoadReport report;
    // Holder comes before Target in the same object, so "target": "root" names a component that is
    // listed later. The event binding uses the same id, so it has to be remapped in a copy just as
    // the fields are.
    auto proto = loadTemplateText(R"({"root": {"id": "root", "name": "Enemy",
        "components": [{"type": "Holder", "fields": {"other": "root/Hand", "target": "root",
                        "onFire": [{"target": "root", "component": "Target", "op": "Hit"}]}},
                       {"type": "Target"}],
        "children": [{"name": "Hand"}]}})", "enemy.json", report);
    ASSERT_TRUE(proto) << report.summary();
    World world;
    world.createScene("S");
    // Two copies from one prototype: with one alone, a reference left pointing at some shared
    // object would be harder to tell from a correct one. The first also takes a position of its
    // own.
    GameObject* a = world.instantiate(*proto, Vector3(5, 0, 0), Quaternion::identity());
    GameObject* b = world.instantiate(*proto);
    auto* ha = a->getComponent<Holder>();
    auto* hb = b->getComponent<Holder>();
    EXPECT_EQ(ha->other.get(), &a->transform().find("Hand")->gameObject());
    EXPECT_EQ(hb->other.get(), &b->transform().find("Hand")->gameObject());
    EXPECT_EQ(ha->target.get(), a->getComponent<Target>());
    // Fires the event of the first copy only. Its Target counts 1 and the other copy's stays at 0,
    // so each binding leads to the Target of its own copy.
    ha->onFire.invoke();
    EXPECT_EQ(a->getComponent<Target>()->hits, 1);
    EXPECT_EQ(b->getComponent<Target>()->hits, 0);
    EXPECT_EQ(a->transform().position(), Vector3(5, 0, 0));
    // The prototype stays outside the world: searches never find it.
    EXPECT_EQ(world.findObjectsOfType<Holder>(true).size(), 2u);
}

TEST(Loader, DumpWritesEveryFieldAndReferencesAsPaths) {
    LoadReport report;
    World world;
    world.attachScene(loadSceneText(kScene, "test.json", "T", report));
    Json dump = dumpWorld(world);
    // The dump lists the objects flat, a parent before its children: Holder is 0, Target 1 and
    // Target/Child 2.
    const Json& objects = dump["scenes"][0]["objects"];
    ASSERT_EQ(objects[0]["path"], "Holder");
    const Json& fields = objects[0]["components"][0]["fields"];
    // The file wrote "t/Child" with an id; the dump writes the path by object names, so it can be
    // read without the file.
    EXPECT_EQ(fields["other"], "Target/Child");
    EXPECT_EQ(fields["mood"], "Angry");
    EXPECT_EQ(fields["count"], 7);
    EXPECT_EQ(objects[2]["path"], "Target/Child");
}

// Two scenes of one object each, served from text.
std::unique_ptr<SceneSource> twoScenes() {
    // Both scenes have the same content on purpose: after a switch from A to B, exactly one Target
    // must be left, and two would mean that A was still there.
    const char* thing = R"({"objects": [{"name": "Thing", "components": [{"type": "Target"}]}]})";
    return std::make_unique<TextSceneSource>(std::map<std::string, std::string>{{"A", thing}, {"B", thing}});
}

TEST(SceneLoading, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    World world;
    world.setSceneSource(twoScenes());
    ASSERT_TRUE(world.loadScene("A"));
    // A becomes the active scene in this frame. The listeners are added afterwards, so the event
    // list holds nothing about A being loaded.
    world.frame(0.016f);
    ASSERT_EQ(world.activeScene()->name(), "A");
    std::vector<std::string> events;
    world.sceneUnloaded.addPermanentListener([&](Scene& s) { events.push_back("unloaded " + s.name()); });
    world.sceneLoaded.addPermanentListener([&](Scene& s) { events.push_back("loaded " + s.name()); });

    auto load = world.loadSceneAsync("B");
    load->allowActivation = false;
    // Far more frames than one small object needs, so what holds the load at 0.9 is the missing
    // permission. No event may come meanwhile, as A must stay whole until the switch.
    for (int i = 0; i < 10; ++i) world.frame(0.016f);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world.activeScene()->name(), "A");
    EXPECT_TRUE(events.empty());

    load->allowActivation = true;
    // One frame makes the whole switch, with the old scene unloaded before the new one is
    // announced, as the order of events shows.
    world.frame(0.016f);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world.activeScene()->name(), "B");
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded A", "loaded B"}));
    EXPECT_EQ(world.findObjectsOfType<Target>(true).size(), 1u);
}

TEST(SceneLoading, UnknownSceneIsAnErrorAndChangesNothing) {
    World world;
    world.setSceneSource(twoScenes());
    world.loadScene("A");
    world.frame(0.016f);
    log::Capture capture;
    EXPECT_FALSE(world.loadScene("Z"));
    // Even for a name that does not exist the caller gets a load object, already marked as failed
    // before any frame, so it can be asked in the same way as a good one.
    auto load = world.loadSceneAsync("Z");
    EXPECT_TRUE(load->failed());
    // Gives a wrongly queued switch the chance to happen; A must still be active afterwards.
    world.frame(0.016f);
    EXPECT_EQ(world.activeScene()->name(), "A");
    // One message for each of the two requests, so both ways of loading report the unknown name in
    // the same words.
    EXPECT_EQ(capture.count("no scene of that name"), 2);
}

}  // namespace
