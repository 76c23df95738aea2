// Background loads built over frames: the same scene (and prototypes) as an immediate load, nothing in
// the world until the switch, the hold at 0.9, and a broken scene failing with the immediate load's
// error and nothing left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/data/asset.h"
#include "engine/data/assets.h"
#include "engine/data/dump.h"
#include "engine/data/scene_loader.h"

using namespace silk;

namespace {

// Counts creation calls and what a search on creation finds.
class BuildProbe : public Component {
public:
    int value = 0;
    Ref<GameObject> other;
    TemplateRef spawn;
    // Described as a field too, so dumps carry it: when a background load and an immediate one are
    // compared, what each creation call could see is compared with the rest.
    int seenOnCreate = 0;
    // Shared by all probes in the process and never lowered when one goes, so a test must set it
    // to 0 before it counts.
    static inline int created = 0;

    static void describe(Describe<BuildProbe>& d) {
        d.field("value", &BuildProbe::value);
        d.field("other", &BuildProbe::other);
        d.field("spawn", &BuildProbe::spawn);
        d.field("seenOnCreate", &BuildProbe::seenOnCreate);
    }
    // The search includes inactive objects and the probe itself. If objects were attached one by
    // one, early probes would see fewer than late ones; equal counts show that the whole scene was
    // there first.
    void onCreate() override {
        ++created;
        seenOnCreate = static_cast<int>(world().findObjectsOfType<BuildProbe>(true).size());
    }
};

// An asset kind that loads anywhere, counting where its loads ran.
struct Note {
    int pitch = 0;
    // Atomic because the prefetch loader raises it on a worker while the test reads it on the main
    // thread.
    static inline std::atomic<int> loadsAway{0};
    static inline std::atomic<int> loadsHere{0};

    // Both loaders end here, so a bad file gives the same error text whichever way it was read.
    // Returns null with error filled in; it touches no shared state, which lets it run on a
    // worker.
    static std::shared_ptr<Note> read(const std::string& file, std::string& error) {
        std::string text;
        if (!assets::readText(file, text, error)) return nullptr;
        // The last argument turns exceptions off: broken text gives a discarded value, which the
        // next line tests for, instead of a throw.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.contains("pitch")) {
            error = "not a note";
            return nullptr;
        }
        auto n = std::make_shared<Note>();
        n->pitch = j["pitch"].get<int>();
        return n;
    }
    // Registers two ways to the same data. The usual loader gets the path as the scene writes it
    // and resolves it against the asset folder; the prefetch loader is handed the file already
    // resolved and ignores the first argument. The prefix "notes/" has to match the paths used in
    // the scenes below, or the worker would not pick them up.
    static void registerKind() {
        AssetLoader<Note>::kind = "note";
        AssetLoader<Note>::load = [](const std::string& path, std::string& error) {
            ++loadsHere;
            return read(assets::path(path), error);
        };
        AssetPrefetch::add<Note>("notes/", [](const std::string&, const std::string& file, std::string& error) {
            ++loadsAway;
            return read(file, error);
        });
    }
};

class Singer : public Component {
public:
    Asset<Note> note;
    static void describe(Describe<Singer>& d) { d.field("note", &Singer::note); }
};

}  // namespace
SILK_COMPONENT(BuildProbe);
SILK_COMPONENT(Singer);

namespace {

constexpr float kFrame = 1.0f / 60;

// Object blocks, the templates' included: the scene 7, tower 4, lamp 2, spark 1.
constexpr int kBlocks = 14;
// A's reference points into the copy "t", which comes later in the text, so it can be resolved
// only when the objects after it exist. B is inactive and refers back to A21. A and B hold two of
// the ten probes the test counts; the two tower copies bring the other eight.
const char* kScene = R"({"objects": [
  {"id": "a", "name": "A", "components": [{"type": "BuildProbe", "fields": {"value": 7, "other": "t/Floor/FloorLamp/Bulb"}}],
   "children": [{"name": "A1"}, {"name": "A2", "children": [{"name": "A21"}]}]},
  {"id": "t", "template": "templates/tower.json", "name": "TowerCopy", "position": [5, 0, 0]},
  {"template": "templates/tower.json"},
  {"name": "B", "active": false,
   "components": [{"type": "BuildProbe", "fields": {"spawn": "templates/lamp.json", "other": "a/A2/A21"}}]}
]})";
// Has no probe, so any probe a search finds must have come from the scene under test.
const char* kStart = R"({"objects": [{"name": "Lobby"}]})";

// A world showing the scene "Start", with the fixture's templates, paced as asked.
class BackgroundBuild : public ::testing::Test {
protected:
    // The asset folder and the log's echo belong to the whole process, so the old folder is kept
    // here and TearDown puts both back for the tests that follow.
    void SetUp() override {
        log::setEcho(false);
        savedAssets_ = assets::directory();
        assets::setDirectory(std::string(SILK_FIXTURE_DIR) + "/background_load");
        BuildProbe::created = 0;
    }
    void TearDown() override {
        assets::setDirectory(savedAssets_);
        log::setEcho(true);
    }

    // Adds "Start" to the given scenes and steps one frame, so a caller begins with Start as the
    // active scene. The scenes are taken by value because the map is changed and then moved into
    // the source.
    static std::unique_ptr<World> startWorld(std::map<std::string, std::string> scenes, SceneLoadPacing pacing) {
        scenes["Start"] = kStart;
        auto world = std::make_unique<World>();
        world->setSceneSource(std::make_unique<TextSceneSource>(std::move(scenes)));
        world->setSceneLoadPacing(pacing);
        EXPECT_TRUE(world->loadScene("Start"));
        world->frame(kFrame);
        return world;
    }

    // Builds the template from its text instead of asking the library for the cached one, which
    // gives an independent object to compare with. The object dies on return and only its dump is
    // kept; a failed build gives a null Json, which matches no real dump.
    static Json freshTemplate(const std::string& path) {
        std::string text, error;
        EXPECT_TRUE(assets::readText(path, text, error)) << error;
        LoadReport report;
        std::unique_ptr<GameObject> root = loadTemplateText(text, path, report);
        EXPECT_TRUE(root) << report.summary();
        return root ? dumpObject(*root) : Json();
    }

    std::string savedAssets_;
};

TEST_F(BackgroundBuild, SpreadOverFramesItGivesWhatAnImmediateLoadGives) {
    struct Case {
        const char* name;
        SceneLoadPacing pacing;
        // A lower bound and not an exact count. With one block a frame and cold templates, the 14
        // blocks need at least 14 frames; later cases have the scene's 7 blocks left. 7 / 3 is
        // integer division and gives 2.
        int minFrames;  // frames from the request to 0.9, at least
    };
    // Each case meets the templates cold the first time only; the later ones build the scene alone.
    const Case cases[] = {
        {"a block a frame", {0, 1, true}, kBlocks},
        {"a budget below one block still builds one", {1e-9, 0, true}, 7},
        {"three blocks a frame", {0, 3, true}, 7 / 3},
        {"all at once", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed on every turn: the immediate load at the end of the previous case raised the
        // counter too.
        BuildProbe::created = 0;
        Json background;
        {
            auto world = startWorld({{"S", kScene}}, c.pacing);
            auto load = world->loadSceneAsync("S");
            // Keeps the finished load waiting, so the loop below can watch it reach 0.9 without
            // the world switching scenes under it.
            load->allowActivation = false;
            int frames = 0;
            float last = 0;
            // The limit of 100 frames turns a load that never gets there into a failed check
            // instead of an endless loop.
            while (load->progress() < 0.9f && frames < 100) {
                world->frame(kFrame);
                ++frames;
                EXPECT_GE(load->progress(), last);
                last = load->progress();
                // Built outside the world: nothing is created, nothing can be found.
                EXPECT_EQ(BuildProbe::created, 0);
                EXPECT_TRUE(world->findObjectsOfType<BuildProbe>(true).empty());
            }
            EXPECT_GE(frames, c.minFrames);
            // Extra frames after 0.9 show that the load waits for permission, however long that
            // takes, and that Start stays active meanwhile.
            for (int i = 0; i < 5; ++i) world->frame(kFrame);
            EXPECT_FLOAT_EQ(load->progress(), 0.9f);
            EXPECT_EQ(world->activeScene()->name(), "Start");

            load->allowActivation = true;
            world->frame(kFrame);
            ASSERT_TRUE(load->isDone());
            ASSERT_EQ(world->activeScene()->name(), "S");
            // Attached at once: every creation call (B is inactive, so it has none) saw the whole scene.
            const auto probes = world->findObjectsOfType<BuildProbe>(true);
            ASSERT_EQ(probes.size(), 10u);
            EXPECT_EQ(BuildProbe::created, 9);
            for (BuildProbe* p : probes)
                EXPECT_EQ(p->seenOnCreate, p->gameObject().activeInHierarchy() ? 10 : 0) << p->gameObject().path();
            background = dumpWorld(*world);
        }
        // The prototypes made over frames are the ones the immediate loader makes.
        for (const char* path : {"templates/tower.json", "templates/lamp.json", "templates/spark.json"}) {
            LoadReport report;
            GameObject* cached = loadTemplate(path, report);
            ASSERT_TRUE(cached) << report.summary();
            EXPECT_EQ(dumpObject(*cached), freshTemplate(path)) << path;
        }
        // A second world loads the same scene at once. Its dump must equal the background one in
        // full, seenOnCreate included, so the creation order seen by components has to agree as
        // well.
        auto world = startWorld({{"S", kScene}}, c.pacing);
        ASSERT_TRUE(world->loadScene("S"));
        world->frame(kFrame);
        EXPECT_EQ(dumpWorld(*world), background);
    }
}

TEST_F(BackgroundBuild, ABrokenSceneFailsWithTheImmediateLoadsErrorAndLeavesNothing) {
    // Puts the faulty block after three good objects. At one block a frame these can already be
    // built when the fault is met, so the test also covers the clearing away of a half-built
    // scene.
    auto withLast = [](const std::string& block) {
        return R"({"objects": [{"name": "Good", "children": [{"name": "G1"}, {"name": "G2"}]}, )" + block + "]}";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;  // of the error, to be sure the case fails where it should
    };
    const Case cases[] = {
        {"broken JSON", R"({"objects": [{"name": )", "not valid JSON"},
        {"not a scene file", R"({"root": {"name": "X"}})", "a scene file is"},
        {"unknown component", withLast(R"({"name": "Last", "components": [{"type": "Nope"}]})"), "unknown component type"},
        {"reference to nothing", withLast(R"({"name": "Last", "components": [{"type": "BuildProbe", "fields": {"other": "zz"}}]})"),
         "no object with id"},
        {"template that contains itself", withLast(R"({"template": "templates/loop_a.json"})"), "contains itself"},
        {"broken template", withLast(R"({"template": "templates/broken.json"})"), "templates/broken.json: not valid JSON"},
        {"template with a wrong field", withLast(R"({"template": "templates/wrong_field.json"})"), "WrongField"},
        {"override path that is no string",
         withLast(R"({"template": "templates/lamp.json", "overrides": [{"path": 5, "component": "BuildProbe"}]})"),
         "Lamp: overrides: \"path\" must be a string, got 5"},
        {"number beyond a float", withLast(R"({"name": "Last", "scale": [1, 1e300, 1]})"), "expected a finite number, got 1e+300"},
        {"number beyond a double", withLast(R"({"name": "Last", "position": [1e400, 0, 0]})"), "number overflow parsing '1e400'"},
        {"missing template field", withLast(R"({"name": "Last", "components": [{"type": "BuildProbe", "fields": {"spawn": "templates/none.json"}}]})"),
         "cannot load template"},
    };
    // Returns the whole text of the first matching error, so the two loads are compared word for
    // word. If nothing was logged, "(none)" contains none of the expected fragments and the case
    // fails.
    auto errorLine = [](const log::Capture& log) {
        for (const log::Entry& e : log.entries())
            if (e.level == log::Level::Error && e.text.find("cannot load scene \"X\"") != std::string::npos) return e.text;
        return std::string("(none)");
    };
    // A good template an instance names stays in the library whatever becomes of the scene, so it is
    // read before the objects are counted.
    LoadReport lamp;
    ASSERT_TRUE(loadTemplate("templates/lamp.json", lamp)) << lamp.summary();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string background, atOnce;
        {
            auto world = startWorld({{"X", c.text}}, {0, 1, true});
            int failures = 0;
            world->sceneLoadFailed.addPermanentListener([&](const std::string&) { ++failures; });
            // Taken after the world and its Start scene are built, so an equal count later means
            // that the failed load left no object behind.
            const size_t live = Object::liveCount();
            log::Capture log;
            auto load = world->loadSceneAsync("X");
            for (int i = 0; i < 100 && !load->isDone(); ++i) world->frame(kFrame);
            EXPECT_TRUE(load->failed());
            EXPECT_EQ(failures, 1);
            EXPECT_EQ(world->activeScene()->name(), "Start");
            EXPECT_EQ(Object::liveCount(), live);
            EXPECT_TRUE(world->sceneLoads().empty());
            background = errorLine(log);
        }
        {
            // The same text again, loaded at once in a fresh world; here the failure shows in the
            // return value, before any frame is stepped.
            auto world = startWorld({{"X", c.text}}, {});
            log::Capture log;
            EXPECT_FALSE(world->loadScene("X"));
            atOnce = errorLine(log);
        }
        // The fragment is looked for in the immediate error alone; the equality below carries the
        // check over to the background one.
        EXPECT_NE(atOnce.find(c.fragment), std::string::npos) << atOnce;
        EXPECT_EQ(background, atOnce);
    }
}

TEST_F(BackgroundBuild, AnAssetFolderGivenRelativeIsReadFromWhereTheRequestWasMade) {
    namespace fs = std::filesystem;
    assets::setDirectory(fs::relative(std::string(SILK_FIXTURE_DIR) + "/background_load").string());
    // Makes sure that the library kept the path relative; with an absolute one the rest of the
    // test would show nothing about relative folders.
    ASSERT_NE(assets::directory().front(), '/');
    auto world = startWorld({{"S", kScene}}, {});
    auto load = world->loadSceneAsync("S");
    world->frame(kFrame);
    world->frame(kFrame);
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(world->findObjectsOfType<BuildProbe>(true).size(), 10u);
}

TEST_F(BackgroundBuild, AssetsThatLoadAnywhereAreLoadedOnTheWorkerAndFailAsAtOnce) {
    Note::registerKind();
    const std::string scene = R"({"objects": [{"name": "Choir", "components": [{"type": "Singer", "fields": {"note": "notes/high.json"}}]}]})";
    Json background;
    {
        auto world = startWorld({{"S", scene}}, {0, 1, true});
        auto load = world->loadSceneAsync("S");
        for (int i = 0; i < 20 && !load->isDone(); ++i) world->frame(kFrame);
        ASSERT_TRUE(load->isDone());
        // The two counters are not reset in this test, so the figures are running totals: one load
        // on the worker for high.json and none by the usual loader.
        EXPECT_EQ(Note::loadsAway.load(), 1);
        EXPECT_EQ(Note::loadsHere.load(), 0);
        Singer* singer = world->findObjectOfType<Singer>();
        ASSERT_TRUE(singer && singer->note);
        EXPECT_EQ(singer->note->pitch, 3);
        background = dumpWorld(*world);
    }
    {
        auto world = startWorld({{"S", scene}}, {});
        ASSERT_TRUE(world->loadScene("S"));
        world->frame(kFrame);
        EXPECT_EQ(dumpWorld(*world), background);
        EXPECT_EQ(Note::loadsHere.load(), 0);  // kept from the worker
    }
    // A file that does not load is left to the usual load, which reports it.
    const std::string broken = R"({"objects": [{"name": "Choir", "components": [{"type": "Singer", "fields": {"note": "notes/broken.json"}}]}]})";
    auto world = startWorld({{"B", broken}}, {});
    log::Capture log;
    auto load = world->loadSceneAsync("B");
    world->frame(kFrame);
    world->frame(kFrame);
    EXPECT_TRUE(load->failed());
    // The worker tries broken.json and fails, which makes 1 + 1 = 2; the usual loader then reads
    // it again, which makes 0 + 1 = 1, and its error is the one logged.
    EXPECT_EQ(Note::loadsAway.load(), 2);
    EXPECT_EQ(Note::loadsHere.load(), 1);
    EXPECT_TRUE(log.contains(log::Level::Error, "cannot load note \"notes/broken.json\": not a note"));
}

}  // namespace
