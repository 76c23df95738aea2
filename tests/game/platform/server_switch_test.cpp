// The remote switch against a real HTTP server on the loopback address.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/data_folder.h"
#include "game/platform/server_switch.h"

namespace {

using namespace std::chrono_literals;

// Serves one fixed answer per path from a server on its own thread. A path with no handler, such
// as /nothing-here, gets the library's 404.
class ServerSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's data
        // folder.
        folder_ = ::testing::TempDir() + "server_switch_" + std::to_string(::getpid());
        silk::setDataFolder(folder_);
        // Instance is static and outlives a single test, so each test starts with it empty.
        ServerSwitch::Instance.reset();
        server_.Get("/string", [](const auto&, auto& res) { res.set_content(R"({"RealName":"1"})", "application/json"); });
        server_.Get("/number", [](const auto&, auto& res) { res.set_content(R"({"RealName":1})", "application/json"); });
        server_.Get("/zero", [](const auto&, auto& res) { res.set_content(R"({"RealName":"0"})", "application/json"); });
        server_.Get("/float", [](const auto&, auto& res) { res.set_content(R"({"RealName":1.5})", "application/json"); });
        server_.Get("/missing", [](const auto&, auto& res) { res.set_content(R"({"Other":1})", "application/json"); });
        server_.Get("/bad", [](const auto&, auto& res) { res.set_content("RealName=1", "text/plain"); });
        // Binding comes before the thread starts, so the port picked by the system is known here
        // and requests can be addressed to it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // Listening blocks until the server is stopped, hence the separate thread.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        // The server has to stop before the join, because the thread ends only when listening
        // returns.
        server_.stop();
        thread_.join();
        silk::setDataFolder("");
    }

    // Runs the switch's scene until its request has finished (the one wait on a real clock here:
    // the loopback answer), then reports whether the real-name object came on.
    bool run(const std::string& url) {
        // The address is pasted into the JSON as it stands, so it must not contain quotes or
        // backslashes.
        std::string text = R"({"objects": [
            {"id": "sw", "name": "ServerSwitch", "components": [{"type": "ServerSwitch", "fields": {"url": ")" + url +
                           R"(", "RNManager": "sw/RN"}}],
             "children": [{"name": "RN", "active": false}]}]})";
        silk::LoadReport report;
        auto scene = silk::loadSceneText(text, "switch.json", "S", report);
        EXPECT_TRUE(scene) << report.summary();
        silk::World world;
        world.attachScene(std::move(scene));
        silk::GameObject* rn = world.findByPath("ServerSwitch/RN");
        // The first two frames run whatever the count says, since the request's sequence may not
        // have started yet. After that the loop ends when no sequence is running. The cap of 2000
        // turns, each sleeping at least 1 ms, keeps a request that never finishes from hanging the
        // test.
        for (int i = 0; i < 2000 && world.runningSequenceCount() + (i < 2 ? 1 : 0) > 0; ++i) {
            world.frame(1.0f / 60);
            std::this_thread::sleep_for(1ms);
        }
        return rn->activeSelf();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::string folder_;
};

TEST_F(ServerSwitchTest, RealNameOneAsStringOrNumberTurnsTheCheckOn) {
    EXPECT_TRUE(run(url("/string")));
    EXPECT_TRUE(run(url("/number")));
}

// The text in logged is only a part of the expected error message.
struct OffCase {
    const char* path;
    const char* logged;  // "" when nothing is an error
};

TEST_F(ServerSwitchTest, EverythingElseLeavesItOffAndBadAnswersAreLogged) {
    OffCase cases[] = {{"/zero", ""}, {"/float", ""}, {"/missing", "no \"RealName\""}, {"/bad", "not JSON"},
                       {"/nothing-here", "HTTP status 404"}};
    for (const OffCase& c : cases) {
        // A new capture for each row, so an error from an earlier path cannot satisfy this one.
        silk::log::Capture capture;
        EXPECT_FALSE(run(url(c.path))) << c.path;
        // The quiet rows are well-formed answers with another value, so they must leave no error
        // that mentions ServerSwitch.
        if (*c.logged) EXPECT_TRUE(capture.contains(silk::log::Level::Error, c.logged)) << c.path;
        else EXPECT_FALSE(capture.contains(silk::log::Level::Error, "ServerSwitch")) << c.path;
    }
}

struct BodyCase {
    std::string body;
    bool on;
    const char* logged;  // "" when nothing is an error
};

// The reading of an answer, without the network: the string "1" or any number equal to 1 turns the
// check on; every other value leaves it off quietly; a broken answer leaves it off with an error.
TEST(ServerSwitchBody, OnlyTheStringOneOrTheNumberOneTurnsTheCheckOn) {
    // Sixty thousand nested arrays. The body does say "1" for RealName, yet it has to be refused
    // for its depth.
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    // The comparison has to be exact. 10E-1 equals 1, while 1.0000000000000002 is the next double
    // above 1 and must not count. 18446744073709551617 is 2 to the 64th plus 1, which would wrap
    // round to 1 in 64-bit arithmetic. An object inside an array does not count as having the key.
    const BodyCase cases[] = {
        {R"({"RealName": "1"})", true, ""},
        {R"({"RealName": 1})", true, ""},
        {R"({"RealName": 1.0})", true, ""},
        {R"({"RealName": 1.000})", true, ""},
        {R"({"RealName": 1e0})", true, ""},
        {R"({"RealName": 10E-1})", true, ""},
        {R"({"Other": 0, "RealName": 1.0, "More": [1, 2]})", true, ""},
        {R"({"RealName": 0})", false, ""},
        {R"({"RealName": -1})", false, ""},
        {R"({"RealName": 1.5})", false, ""},
        {R"({"RealName": 0.9999999})", false, ""},
        {R"({"RealName": 1.0000000000000002})", false, ""},
        {R"({"RealName": 18446744073709551617})", false, ""},
        {R"({"RealName": "0"})", false, ""},
        {R"({"RealName": "1.0"})", false, ""},
        {R"({"RealName": " 1"})", false, ""},
        {R"({"RealName": true})", false, ""},
        {R"({"RealName": null})", false, ""},
        {R"({"RealName": [1]})", false, ""},
        {R"({"RealName": {"value": 1}})", false, ""},
        {R"({"Other": 1})", false, "no \"RealName\""},
        {R"([{"RealName": 1}])", false, "no \"RealName\""},
        {"RealName=1", false, "not JSON"},
        {"", false, "not JSON"},
        {R"({"RealName": "1", "padding": )" + deep + "}", false, "nested deeper than"},
    };
    for (const BodyCase& c : cases) {
        // Cut to 60 characters so that a failure in the deeply nested row does not print its
        // 120,000 brackets.
        SCOPED_TRACE(c.body.substr(0, 60));
        silk::log::Capture capture;
        nlohmann::json parsed;
        EXPECT_EQ(ServerSwitch::wantsRealName(c.body, parsed), c.on);
        if (*c.logged) EXPECT_TRUE(capture.contains(silk::log::Level::Error, c.logged));
        else EXPECT_FALSE(capture.contains(silk::log::Level::Error, "ServerSwitch"));
    }
}

TEST_F(ServerSwitchTest, NoServerIsAnErrorAndNothingElse) {
    silk::log::Capture capture;
    // A port nobody listens on: the server stops before the request.
    std::string dead = url("/string");
    server_.stop();
    thread_.join();
    // TearDown joins thread_ again, and joining a thread that was already joined throws. An empty
    // thread takes its place so that the second join succeeds.
    thread_ = std::thread([] {});
    EXPECT_FALSE(run(dead));
    EXPECT_TRUE(capture.contains(silk::log::Level::Error, "ServerSwitch"));
}

}  // namespace
