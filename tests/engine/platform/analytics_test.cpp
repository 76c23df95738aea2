/*
 * Checks the desktop analytics sink end to end: events, progress reports and attribution sessions
 * go in through the SDK interface and come out as one JSON object per line in analytics.jsonl, as
 * log entries and as records in a live Capture. The fixture gives each test its own temporary
 * folder and log capture, and lines() parses the file back, so that the checks compare JSON values
 * and not text. A fixed clock lets whole records be compared. The last two tests go through the
 * process-wide sdk() instead of a local object.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace silk::analytics {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // mkdtemp overwrites the XXXXXX in place, so it gets the string's own buffer and the
        // finished name is read back from pattern.
        std::string pattern = (fs::temp_directory_path() / "silk-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        log::setEcho(true);
        fs::remove_all(dir_);
    }

    // Rereads the whole file on each call. It is used while the SDK object is still open, so a
    // record shows up only if the writer has already flushed it. A missing file gives an empty
    // list; a line that is not JSON throws and fails the test.
    std::vector<nlohmann::json> lines() const {
        std::ifstream in(dir_ / "analytics.jsonl");
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    fs::path dir_;
    log::Capture log_;
};

TEST_F(AnalyticsTest, EveryKindBecomesOneJsonLineInTheFolder) {
    DesktopAnalytics sdk(dir_.string());
    sdk.setClock([] { return "T"; });
    sdk.init();
    sdk.event("unlock_skin:skin_name:Red");
    sdk.progress(Progress::Complete, "12");
    auto tracker = sdk.instance("app-key");
    tracker->setStore(Store::GooglePlay);
    // One attribution-start carrying the store is expected ahead of both sessions; the second
    // connect adds only session 2.
    tracker->connect();
    tracker->connect();
    tracker->event("purchase");
    tracker->event("level", "7");

    using nlohmann::json;
    std::vector<json> want = {
        {{"time", "T"}, {"kind", "init"}},
        {{"time", "T"}, {"kind", "event"}, {"identifier", "unlock_skin:skin_name:Red"}},
        {{"time", "T"}, {"kind", "level"}, {"status", "complete"}, {"level", "12"}},
        {{"time", "T"}, {"kind", "attribution-start"}, {"store", "googleplay"}},
        {{"time", "T"}, {"kind", "attribution-session"}, {"session", "1"}},
        {{"time", "T"}, {"kind", "attribution-session"}, {"session", "2"}},
        {{"time", "T"}, {"kind", "attribution-event"}, {"identifier", "purchase"}},
        {{"time", "T"}, {"kind", "attribution-event"}, {"identifier", "level"}, {"value", "7"}},
    };
    // JSON objects compare by key, so this pins the order of the records and their exact fields,
    // but not the order of keys within a line. The stdout test does that.
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(sdk.path(), (dir_ / "analytics.jsonl").string());
    EXPECT_EQ(log_.count("analytics {"), 8);
    EXPECT_FALSE(log_.contains("app-key"));  // the key stays out of the log and the file
}

TEST_F(AnalyticsTest, ProgressStatusesAndStoreKindsHaveTheirNames) {
    EXPECT_EQ(name(Progress::Start), "start");
    EXPECT_EQ(name(Progress::Fail), "fail");
    EXPECT_EQ(name(Store::Unspecified), "unspecified");
    EXPECT_EQ(name(Store::Amazon), "amazon");
    EXPECT_EQ(name(Store::Other), "other");
}

// Each temporary object is gone before the next one opens the file, as with two separate runs. The
// second folder ends in a slash and must still lead to the same file; truncating on open would
// leave only "second".
TEST_F(AnalyticsTest, LaterRunsAppendToTheSameFile) {
    { DesktopAnalytics(dir_.string()).event("first"); }
    { DesktopAnalytics(dir_.string() + "/").event("second"); }
    std::vector<nlohmann::json> got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["identifier"], "first");
    EXPECT_EQ(got[1]["identifier"], "second");
}

TEST_F(AnalyticsTest, TimeIsUtcWithMilliseconds) {
    DesktopAnalytics sdk(dir_.string());
    sdk.event("x");
    std::string time = lines().at(0)["time"];
    // YYYY-MM-DDTHH:MM:SS.mmmZ is 10 characters of date, the T at index 10, 12 of time and the Z:
    // 24.
    ASSERT_EQ(time.size(), 24u) << time;
    EXPECT_EQ(time[10], 'T');
    EXPECT_EQ(time.back(), 'Z');
}

TEST_F(AnalyticsTest, UnwritableFolderIsReportedAndEventsStillReachLogAndCaptures) {
    Capture capture;
    // Neither level exists. The constructor must log that and go on without a file, not create the
    // folders.
    DesktopAnalytics sdk((dir_ / "missing" / "deeper").string());
    EXPECT_TRUE(log_.contains(log::Level::Error, "cannot open"));
    EXPECT_EQ(sdk.path(), "");
    sdk.event("rewardAd");
    EXPECT_EQ(capture.events(), std::vector<std::string>{"rewardAd"});
    EXPECT_TRUE(log_.contains("\"identifier\":\"rewardAd\""));
}

TEST_F(AnalyticsTest, BrokenUtf8InAnIdentifierIsReplacedNotThrown) {
    DesktopAnalytics sdk(dir_.string());
    EXPECT_NO_THROW(sdk.event("get_skin:skin_name:\xff\xfe"));
    ASSERT_EQ(lines().size(), 1u);
    // FF and FE never occur in UTF-8, and nlohmann's dump throws on them by default. Each bad byte
    // becomes its own U+FFFD, which is EF BF BD, so two bytes give two replacements.
    EXPECT_EQ(lines()[0]["identifier"], "get_skin:skin_name:\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(AnalyticsTest, StdoutCopyOnlyWhenAsked) {
    DesktopAnalytics sdk;
    sdk.setClock([] { return "T"; });
    ::testing::internal::CaptureStdout();
    sdk.event("quiet");
    sdk.setStdout(true);
    sdk.event("loud");
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "{\"time\":\"T\",\"kind\":\"event\",\"identifier\":\"loud\"}\n");
}

TEST_F(AnalyticsTest, CapturesNestAndTheDefaultSdkNeedsNoSetUp) {
    Capture outer;
    sdk().init();
    {
        Capture inner;
        sdk().progress(Progress::Start, "3");
        attribution().instance("k")->connect();
        EXPECT_EQ(inner.records().size(), 2u);
        EXPECT_EQ(inner.records()[0], (Record{"level", {}, "start", "3", {}}));
        EXPECT_EQ(inner.count("attribution-session"), 1);
    }
    sdk().event("failed_back");
    // Nested captures both receive what happens while both live: init before inner, two records
    // during it and one event after it make 1 + 2 + 1 = 4.
    EXPECT_EQ(outer.records().size(), 4u);
    EXPECT_EQ(outer.events(), std::vector<std::string>{"failed_back"});
    outer.clear();
    EXPECT_TRUE(outer.records().empty());
}

TEST_F(AnalyticsTest, AppSetSdksReplaceTheDefault) {
    struct Counting final : Sdk {
        int events = 0;
        void init() override {}
        void event(std::string_view) override { ++events; }
        void progress(Progress, std::string_view) override {}
    } counting;
    Capture capture;
    setSdk(&counting);
    sdk().event("rewardAd");
    // setSdk keeps the pointer, so the default has to be back before counting goes out of scope.
    setSdk(nullptr);
    sdk().event("interstitialAd");
    EXPECT_EQ(counting.events, 1);
    // The event that counting handled is absent here: a Capture is fed by the default SDK, not by
    // the sdk() accessor.
    EXPECT_EQ(capture.events(), std::vector<std::string>{"interstitialAd"});
}

}  // namespace
}  // namespace silk::analytics
