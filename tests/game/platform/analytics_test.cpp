// The analytics facade, its catalogue of identifiers and log lines, and the attribution sessions.
#include <functional>

#include "game/platform/analytics_catalogue.h"
#include "game/platform/attribution_tracker.h"
#include "game/platform/vemro_analysis.h"
#include "tests/game/platform/platform_fixture.h"

namespace {

using platformtest::PlatformTest;
namespace cat = AnalyticsCatalogue;

// The tracker sits below the VemroAnalysis object because the facade takes only a tracker from its
// own children. The store and key given here are the values the creation test expects to find
// again.
const char* kAnalysisScene = R"({"objects": [
  {"name": "VemroAnalysis", "components": [{"type": "VemroAnalysis"}, {"type": "MyAnalyticsManager"}],
   "children": [{"name": "Tracker", "components": [{"type": "AttributionTracker",
                 "fields": {"AttributionStoreType": "googleplay", "APIKey": "app-key"}}]}]}
]})";

// An attribution SDK that remembers the key it was asked for.
class KeyedAttribution final : public silk::analytics::AttributionSdk {
public:
    // One entry per request, repeats included, so the length tells how often the SDK was asked for
    // and not just with which key.
    std::vector<std::string> keys;
    std::shared_ptr<silk::analytics::Attribution> instance(std::string_view key) override {
        keys.emplace_back(key);
        return desktop_.instance(key);
    }

private:
    silk::analytics::DesktopAnalytics desktop_;
};

class AnalyticsTest : public PlatformTest {
protected:
    // Set before any scene is attached, because the tracker asks for its SDK while it is being
    // created. The setting holds a plain pointer to a member, so the destructor takes it back
    // while that member still exists.
    AnalyticsTest() { silk::analytics::setAttribution(&attribution_); }
    ~AnalyticsTest() override { silk::analytics::setAttribution(nullptr); }

    // Attaches the scene on the first call only; later calls in the same test return the same
    // instance. That first call also records the creation, so tests that compare whole record
    // lists clear them after it.
    VemroAnalysis& analysis() {
        if (!VemroAnalysis::Instance) attach(kAnalysisScene);
        EXPECT_TRUE(VemroAnalysis::Instance);
        return *VemroAnalysis::Instance;
    }
    // Gives the first field's value of each session record in order, which is the running session
    // number as text: "1", "2" and so on.
    std::vector<std::string> sessions() const {
        std::vector<std::string> out;
        for (const auto& r : records_.records())
            if (r.kind == "attribution-session") out.push_back(r.fields.at(0).second);
        return out;
    }

    KeyedAttribution attribution_;
};

TEST_F(AnalyticsTest, CatalogueEntriesSendTheirIdentifiers) {
    struct Case {
        const char* name;
        std::function<void(VemroAnalysis&)> send;
        const char* identifier;
    };
    // A plain entry is sent as it stands; an entry with a parameter is joined from two parts.
    // skillId(3) gives "skill_id:3", and LogEvent puts "unlock_skill" and ":" before it. The rows
    // also hold the edges: id 0 is written out, a name outside ASCII passes unchanged, and an
    // empty value still leaves its colon.
    const Case cases[] = {
        {"rewardAd", [](VemroAnalysis& a) { a.LogEvent(cat::rewardAd); }, "rewardAd"},
        {"interstitialAd", [](VemroAnalysis& a) { a.LogEvent(cat::interstitialAd); }, "interstitialAd"},
        {"get_double_coins", [](VemroAnalysis& a) { a.LogEvent(cat::get_double_coins); }, "get_double_coins"},
        {"ads_get_coins_in_skincollection", [](VemroAnalysis& a) { a.LogEvent(cat::ads_get_coins_in_skincollection); },
         "ads_get_coins_in_skincollection"},
        {"unlock_skill", [](VemroAnalysis& a) { a.LogEvent(cat::unlock_skill, cat::skillId(3)); },
         "unlock_skill:skill_id:3"},
        {"unlock_skin", [](VemroAnalysis& a) { a.LogEvent(cat::unlock_skin, cat::skinName("Scarlet")); },
         "unlock_skin:skin_name:Scarlet"},
        {"get_skin with name", [](VemroAnalysis& a) { a.LogEvent(cat::get_skin, cat::skinName("黑色")); },
         "get_skin:skin_name:黑色"},
        {"ads_buy_skin", [](VemroAnalysis& a) { a.LogEvent(cat::ads_buy_skin, cat::skinId(7)); }, "ads_buy_skin:skin_id:7"},
        {"ads_buy_skin_in_game_complete",
         [](VemroAnalysis& a) { a.LogEvent(cat::ads_buy_skin_in_game_complete, cat::skinId(0)); },
         "ads_buy_skin_in_game_complete:skin_id:0"},
        {"ads_new_skin_experience", [](VemroAnalysis& a) { a.LogEvent(cat::ads_new_skin_experience, cat::skinId(12)); },
         "ads_new_skin_experience:skin_id:12"},
        // The facade adds exactly one ":" and nothing else.
        {"raw two-part", [](VemroAnalysis& a) { a.LogEvent("unlock_skin", "skin_name:Red"); }, "unlock_skin:skin_name:Red"},
        {"empty value", [](VemroAnalysis& a) { a.LogEvent("x", ""); }, "x:"},
    };
    VemroAnalysis& a = analysis();
    for (const Case& c : cases) {
        // The facade is shared by all rows, so the records are emptied before each one. The
        // comparison then proves that one call sends exactly one event.
        records_.clear();
        c.send(a);
        EXPECT_EQ(records_.events(), std::vector<std::string>{c.identifier}) << c.name;
    }
}

TEST_F(AnalyticsTest, LevelProgressCarriesStatusAndThePlainLevelNumber) {
    VemroAnalysis& a = analysis();
    records_.clear();
    a.LogLevelStart(1);
    a.LogLevelComplete(12);
    a.LogLevelFail(305);
    using silk::analytics::Record;
    // Start, complete and fail differ only in the status text. The number goes out as decimal text
    // without padding or offset: 1 stays "1" and 305 stays "305".
    EXPECT_EQ(records_.records(), (std::vector<Record>{{"level", "", "start", "1", {}},
                                                       {"level", "", "complete", "12", {}},
                                                       {"level", "", "fail", "305", {}}}));
}

TEST(AnalyticsCatalogue, LogLines) {
    // The day suffix begins at 3 and does not count further: days 0 and 2 give no suffix, while 3
    // and 400 both end in "_day3". The two skin lines have no brackets, unlike the level lines.
    const std::pair<std::string, const char*> cases[] = {
        {cat::levelStarted(4), "[GA EVENT] - level 4 started"},
        {cat::levelCompleted(4), "[GA EVENT] - level 4 completed"},
        {cat::levelFailed(17), "[GA EVENT] - level 17 failed"},
        {cat::levelCompleteDay(9, 0), "[GA EVENT] - level_complete_9"},
        {cat::levelCompleteDay(9, 2), "[GA EVENT] - level_complete_9"},
        {cat::levelCompleteDay(9, 3), "[GA EVENT] - level_complete_9_day3"},
        {cat::levelCompleteDay(9, 400), "[GA EVENT] - level_complete_9_day3"},
        {cat::getSkin(5), "GA EVENT - get_skin 5"},
        {cat::openSkin(11), "GA EVENT - open_skin 11"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(line, expected);
}

TEST_F(AnalyticsTest, CreationInitialisesOnceFindsTheTrackerAndSetsTheStore) {
    // No frame is run in this test, so everything checked below has to happen while the scene is
    // being attached.
    VemroAnalysis& a = analysis();
    EXPECT_EQ(records_.count("init"), 1);
    ASSERT_TRUE(a.mAttributionTracker);
    EXPECT_EQ(a.mAttributionTracker->gameObject().name(), "Tracker");
    EXPECT_EQ(attribution_.keys, std::vector<std::string>{"app-key"});
    // Kept in one local list, so that the search, the end it is compared with and the record read
    // afterwards all belong to the same container.
    auto records = records_.records();
    auto start = std::find_if(records.begin(), records.end(), [](auto& r) { return r.kind == "attribution-start"; });
    ASSERT_NE(start, records.end());
    EXPECT_EQ(start->fields, (decltype(start->fields){{"store", "googleplay"}}));
    EXPECT_FALSE(log_.contains("app-key"));  // the key stays out of the log
}

TEST_F(AnalyticsTest, ASessionAtStartAndOnEveryResumeNoneOnPause) {
    analysis();
    // Creating the tracker opens no session; the first one comes with the first frame.
    EXPECT_TRUE(sessions().empty());
    frames(1);
    EXPECT_EQ(sessions(), std::vector<std::string>{"1"});
    world_.pause(true);
    EXPECT_EQ(sessions().size(), 1u);
    // Each round begins paused, resumes once and pauses again. Only the resume adds a session, so
    // one from the start and three rounds give 1 to 4; counting the pauses or the frames too would
    // give more.
    for (int i = 0; i < 3; ++i) {
        world_.pause(false);
        frames(1);
        world_.pause(true);
    }
    EXPECT_EQ(sessions(), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(AnalyticsTest, ASecondCopyRemovesItselfWithoutInitialisingOrStartingSessions) {
    useScenes({{"First", kAnalysisScene}, {"Second", kAnalysisScene}});
    ASSERT_TRUE(world_.loadScene("First"));
    frames(1);
    // The first facade outlives the scene change. Its address is kept to prove that the copy in
    // the second scene did not take its place.
    VemroAnalysis* first = VemroAnalysis::Instance.get();
    ASSERT_TRUE(first);
    ASSERT_TRUE(world_.loadScene("Second"));
    // Gives the second scene time to arrive and the copy time to remove itself, together with the
    // tracker below it.
    frames(3);
    EXPECT_EQ(VemroAnalysis::Instance.get(), first);
    EXPECT_EQ(world_.findObjectsOfType<VemroAnalysis>(true).size(), 1u);
    EXPECT_EQ(world_.findObjectsOfType<AttributionTracker>(true).size(), 1u);
    EXPECT_EQ(records_.count("init"), 1);
    // The copy's tracker must go before it does any work: one start, one session and one key
    // request remain, all from the first scene.
    EXPECT_EQ(records_.count("attribution-start"), 1);
    EXPECT_EQ(sessions().size(), 1u);
    EXPECT_EQ(attribution_.keys.size(), 1u);
}

TEST_F(AnalyticsTest, MissingKeyOrTrackerIsReportedNotFatal) {
    // Here the tracker stands beside the facade and has no key, so both warnings are raised by one
    // scene.
    attach(R"({"objects": [
      {"name": "Tracker", "components": [{"type": "AttributionTracker"}]},
      {"name": "VemroAnalysis", "components": [{"type": "VemroAnalysis"}]}
    ]})");
    ASSERT_TRUE(VemroAnalysis::Instance);
    EXPECT_FALSE(VemroAnalysis::Instance->mAttributionTracker);  // not below it: not its tracker
    EXPECT_TRUE(log_.contains(silk::log::Level::Warning, "no AttributionTracker"));
    EXPECT_TRUE(log_.contains(silk::log::Level::Warning, "no APIKey"));
    frames(1);
    // Events do not depend on the tracker: the facade still sends this one, although it found
    // none.
    VemroAnalysis::Instance->LogEvent(cat::failed_back);
    EXPECT_EQ(records_.events(), std::vector<std::string>{"failed_back"});
}

}  // namespace
