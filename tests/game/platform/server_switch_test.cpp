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

class ServerSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "server_switch_" + std::to_string(::getpid());
        silk::setDataFolder(folder_);
        ServerSwitch::Instance.reset();
        server_.Get("/string", [](const auto&, auto& res) { res.set_content(R"({"RealName":"1"})", "application/json"); });
        server_.Get("/number", [](const auto&, auto& res) { res.set_content(R"({"RealName":1})", "application/json"); });
        server_.Get("/zero", [](const auto&, auto& res) { res.set_content(R"({"RealName":"0"})", "application/json"); });
        server_.Get("/float", [](const auto&, auto& res) { res.set_content(R"({"RealName":1.5})", "application/json"); });
        server_.Get("/missing", [](const auto&, auto& res) { res.set_content(R"({"Other":1})", "application/json"); });
        server_.Get("/bad", [](const auto&, auto& res) { res.set_content("RealName=1", "text/plain"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
        silk::setDataFolder("");
    }

    // Runs the switch's scene until its request has finished (the one wait on a real clock here:
    // the loopback answer), then reports whether the real-name object came on.
    bool run(const std::string& url) {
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

struct OffCase {
    const char* path;
    const char* logged;  // "" when nothing is an error
};

TEST_F(ServerSwitchTest, EverythingElseLeavesItOffAndBadAnswersAreLogged) {
    OffCase cases[] = {{"/zero", ""}, {"/float", ""}, {"/missing", "no \"RealName\""}, {"/bad", "not JSON"},
                       {"/nothing-here", "HTTP status 404"}};
    for (const OffCase& c : cases) {
        silk::log::Capture capture;
        EXPECT_FALSE(run(url(c.path))) << c.path;
        if (*c.logged) EXPECT_TRUE(capture.contains(silk::log::Level::Error, c.logged)) << c.path;
        else EXPECT_FALSE(capture.contains(silk::log::Level::Error, "ServerSwitch")) << c.path;
    }
}

TEST_F(ServerSwitchTest, NoServerIsAnErrorAndNothingElse) {
    silk::log::Capture capture;
    // A port nobody listens on: the server stops before the request.
    std::string dead = url("/string");
    server_.stop();
    thread_.join();
    thread_ = std::thread([] {});
    EXPECT_FALSE(run(dead));
    EXPECT_TRUE(capture.contains(silk::log::Level::Error, "ServerSwitch"));
}

}  // namespace
