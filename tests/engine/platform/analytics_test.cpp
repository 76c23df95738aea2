/*
 * Exercises analytics from the calls an app makes to what comes out: JSON lines in a file, log
 * lines, an optional stdout copy and records held by Capture objects. The tests share a fixture
 * that gives each one a fresh temporary folder and a log capture, and they read the file back
 * through one parsing helper. Where whole lines are compared, the clock is replaced by a fixed
 * string. The last tests use the process-wide sdk() and attribution() instead of an object of
 * their own, so a replacement set there has to be undone before the test ends.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
        // mkdtemp overwrites the X's in place, so it needs a writable buffer, and the folder's
        // real name is in the string only after the call.
        std::string pattern = (fs::temp_directory_path() / "silk-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        log::setEcho(true);
        fs::remove_all(dir_);
    }

    // Parsing throws on a malformed line, so each read also checks that every line is complete
    // JSON. A missing file gives an empty list.
    std::vector<nlohmann::json> lines() const {
        std::ifstream in(dir_ / "analytics.jsonl");
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    fs::path dir_;
    // Being a member, it is already capturing when the test body starts, so messages logged by
    // constructors there are caught too.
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
    tracker->connect();
    // The second connect is deliberate: it must add session 2 without a second attribution-start
    // line.
    tracker->connect();
    tracker->event("purchase");
    tracker->event("level", "7");

    using nlohmann::json;
    // These compare as JSON objects, so the order of keys within a line does not matter here, but
    // the order of the lines does.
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
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(sdk.path(), (dir_ / "analytics.jsonl").string());
    // One log line for each of the eight records above.
    EXPECT_EQ(log_.count("analytics {"), 8);
    EXPECT_FALSE(log_.contains("app-key"));  // the key stays out of the log and the file
}

// Covers names that the previous test does not reach; there they show up as the status and store
// values in the JSON.
TEST_F(AnalyticsTest, ProgressStatusesAndStoreKindsHaveTheirNames) {
    EXPECT_EQ(name(Progress::Start), "start");
    EXPECT_EQ(name(Progress::Fail), "fail");
    EXPECT_EQ(name(Store::Unspecified), "unspecified");
    EXPECT_EQ(name(Store::Amazon), "amazon");
    EXPECT_EQ(name(Store::Other), "other");
}

// Each object is a temporary that is gone before the next one opens the file, like two runs of an
// app. The trailing slash in the second folder must still lead to the same file.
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
    // Ten characters of date, the T, twelve of time down to milliseconds and the Z make 24, which
    // puts the T at index 10.
    ASSERT_EQ(time.size(), 24u) << time;
    EXPECT_EQ(time[10], 'T');
    EXPECT_EQ(time.back(), 'Z');
}

TEST_F(AnalyticsTest, UnwritableFolderIsReportedAndEventsStillReachLogAndCaptures) {
    Capture capture;
    // Neither folder level exists, so the file cannot be opened there.
    DesktopAnalytics sdk((dir_ / "missing" / "deeper").string());
    EXPECT_TRUE(log_.contains(log::Level::Error, "cannot open"));
    // An empty path is how the object tells that it has no file.
    EXPECT_EQ(sdk.path(), "");
    sdk.event("rewardAd");
    EXPECT_EQ(capture.events(), std::vector<std::string>{"rewardAd"});
    EXPECT_TRUE(log_.contains("\"identifier\":\"rewardAd\""));
}

TEST_F(AnalyticsTest, AFolderOrFifoInTheFilesPlaceIsReportedAndNeverBlocks) {
    // A FIFO blocks an ordinary open until a reader comes, for good in a test; the watchdog fails the
    // test instead.
    alarm(20);
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        const fs::path folder = dir_ / kind;
        fs::create_directory(folder);
        // The file's name is taken before the object is made. Each kind has its own subfolder, so
        // the two rounds do not meet.
        if (std::string(kind) == "fifo") ASSERT_EQ(mkfifo((folder / "analytics.jsonl").c_str(), 0600), 0);
        else fs::create_directory(folder / "analytics.jsonl");
        Capture capture;
        log_.clear();
        DesktopAnalytics sdk(folder.string());
        EXPECT_TRUE(log_.contains(log::Level::Error, "analytics: cannot open " + (folder / "analytics.jsonl").string() +
                                                         ": it is " + (std::string(kind) == "fifo" ? "not a regular file" : "a folder") +
                                                         "; events go to the log only"));
        EXPECT_EQ(sdk.path(), "");
        sdk.event("rewardAd");
        EXPECT_EQ(capture.events(), std::vector<std::string>{"rewardAd"});
    }
    // Cancels the watchdog; left pending, its signal would end the process during some later test.
    alarm(0);
}

TEST_F(AnalyticsTest, TheFileKeepsTheLastFewMegabytes) {
    // A file grown by runs from before the bound: it goes aside whole, and the new lines start afresh.
    const std::string old(DesktopAnalytics::kKeepBytes, 'x');
    // The temporary stream closes at the end of this statement, so the full size is on disk before
    // the analytics object looks at the file.
    std::ofstream(dir_ / "analytics.jsonl") << old;
    { DesktopAnalytics(dir_.string()).event("after"); }
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]["identifier"], "after");
    EXPECT_EQ(fs::file_size(dir_ / "analytics.jsonl.1"), old.size());

    // Within the bound, later runs append as before.
    { DesktopAnalytics(dir_.string()).event("again"); }
    // Two lines mean that this run appended and did not move the file aside again.
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(AnalyticsTest, EveryClockReadingIsAValidTime) {
    using namespace std::chrono;
    using Ms = sys_time<milliseconds>;
    // Times before 1970 must round down, not towards zero: -1500 ms is second -2 plus 500 ms,
    // hence 23:59:58.500. The cases use a count of milliseconds because the far years do not fit
    // in nanoseconds.
    const struct {
        Ms time;
        const char* text;
    } cases[] = {
        {Ms{milliseconds{0}}, "1970-01-01T00:00:00.000Z"},
        {Ms{milliseconds{-1}}, "1969-12-31T23:59:59.999Z"},
        {Ms{milliseconds{-1500}}, "1969-12-31T23:59:58.500Z"},
        {sys_days{year{1900} / March / 1} + hours{12} + milliseconds{7}, "1900-03-01T12:00:00.007Z"},
        {sys_days{year{2024} / February / 29} + hours{9} + minutes{30} + milliseconds{250}, "2024-02-29T09:30:00.250Z"},
        // The last of a count of nanoseconds, and past it.
        {floor<milliseconds>(system_clock::time_point::max()), "2262-04-11T23:47:16.854Z"},
        {sys_days{year{2263} / January / 1} + milliseconds{1}, "2263-01-01T00:00:00.001Z"},
        {sys_days{year{9999} / December / 31} + hours{23} + minutes{59} + seconds{59} + milliseconds{999},
         "9999-12-31T23:59:59.999Z"},
        // Beyond four digits of year either way: held to the ends.
        {sys_days{year{10000} / January / 1}, "9999-12-31T23:59:59.999Z"},
        {Ms::max(), "9999-12-31T23:59:59.999Z"},
        {sys_days{year{0} / January / 1}, "0000-01-01T00:00:00.000Z"},
        {sys_days{year{-1} / December / 31}, "0000-01-01T00:00:00.000Z"},
        {Ms::min(), "0000-01-01T00:00:00.000Z"},
        {floor<milliseconds>(system_clock::time_point::min()), "1677-09-21T00:12:43.145Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(utcTime(c.time), c.text) << c.time.time_since_epoch().count() << " ms";

    // Now, from the clock itself: the day is the system's.
    auto today = [] {
        // Builds the date from calendar fields, without utcTime, so the comparison below does not
        // test that function against itself.
        const year_month_day d{floor<days>(system_clock::now())};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                      static_cast<unsigned>(d.day()));
        return std::string(text);
    };
    // The three are evaluated from left to right. Midnight may pass between them, so the day may
    // match either the reading before or the one after.
    const std::string before = today(), now = utcNow(), after = today();
    EXPECT_TRUE(now.substr(0, 10) == before || now.substr(0, 10) == after) << now;
    EXPECT_EQ(now.size(), 24u);
}

TEST_F(AnalyticsTest, BrokenUtf8InAnIdentifierIsReplacedNotThrown) {
    DesktopAnalytics sdk(dir_.string());
    // By default the JSON library throws when it writes invalid UTF-8. Neither byte is valid, and
    // each becomes its own U+FFFD, EF BF BD in UTF-8, so two replacements are expected.
    EXPECT_NO_THROW(sdk.event("get_skin:skin_name:\xff\xfe"));
    ASSERT_EQ(lines().size(), 1u);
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
    // Compared as text, this also fixes the order of the keys and the newline, and shows that the
    // first event printed nothing.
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
        // Parts that do not apply to a kind of record stay empty.
        EXPECT_EQ(inner.records()[0], (Record{"level", {}, "start", "3", {}}));
        EXPECT_EQ(inner.count("attribution-session"), 1);
    }
    sdk().event("failed_back");
    // An outer capture keeps receiving while an inner one exists: init, the two records from the
    // inner block and the last event make four.
    EXPECT_EQ(outer.records().size(), 4u);
    // Only records of kind event are listed here, so the other three are left out.
    EXPECT_EQ(outer.events(), std::vector<std::string>{"failed_back"});
    outer.clear();
    EXPECT_TRUE(outer.records().empty());
}

TEST_F(AnalyticsTest, AppSetSdksReplaceTheDefault) {
    // Counts events and passes nothing on, so whatever reaches it cannot appear in the capture.
    struct Counting final : Sdk {
        int events = 0;
        void init() override {}
        void event(std::string_view) override { ++events; }
        void progress(Progress, std::string_view) override {}
    } counting;
    Capture capture;
    setSdk(&counting);
    sdk().event("rewardAd");
    // Null brings the default back. It has to happen before the local object goes out of scope,
    // since sdk() would otherwise still lead to it.
    setSdk(nullptr);
    sdk().event("interstitialAd");
    EXPECT_EQ(counting.events, 1);
    EXPECT_EQ(capture.events(), std::vector<std::string>{"interstitialAd"});
}

}  // namespace
}  // namespace silk::analytics
