// The whole road between the ad manager and Java, as on a phone: the app's platform services with the
// JNI bridge to the Java half the APK ships (through its test side) in an embedded JVM. Java answers
// from threads of its own through the native entry; the answers wait in the queue and reach the manager on the main thread at the
// start of the next frame, before any frame call.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/platform_services.h"
#include "engine/app/systems.h"
#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/jni_bridge.h"
#include "game/platform/vemro_ad_manager.h"
#include "tests/engine/platform/jni/embedded_jvm.h"

namespace {

namespace jvmtest = silk::jvmtest;
using Order = std::vector<std::string>;

constexpr float kFrame = 0.02f;

// Marks where the frame calls come in a frame.
struct FrameProbe : silk::Component {
    Order* order = nullptr;
    void onFrame() override {
        if (order) order->push_back("frame");
    }
};
SILK_COMPONENT(FrameProbe);

// The first scene as the game has it: the run-long objects from their template, whose manager object
// carries the name the activity addresses.
const char* kScene = R"({"objects": [
  {"name": "Probe", "components": [{"type": "FrameProbe"}]},
  {"template": "templates/platform_services.json",
   "overrides": [{"path": "VemroAnalysis/AttributionTracker", "component": "AttributionTracker",
                  "fields": {"APIKey": "test-key"}}]}
]})";

class VemroAdManagerJvm : public ::testing::Test {
protected:
    void SetUp() override {
        silk::log::setEcho(false);
        ASSERT_NE(jvmtest::jvm(), nullptr) << "the JVM did not start";
        jvmtest::reset();
        std::unique_ptr<silk::JniBridge> bridge = silk::JniBridge::create(jvmtest::jvm(), jvmtest::kActivity);
        ASSERT_NE(bridge, nullptr);
        ASSERT_TRUE(bridge->registerMessages());
        jni_ = bridge.get();
        services_ = std::make_unique<silk::PlatformServices>(world_, "", false, std::move(bridge));
        silk::installSystems(world_, services_.get());
        ASSERT_EQ(&silk::android(), jni_);

        silk::LoadReport report;
        std::unique_ptr<silk::Scene> scene = silk::loadSceneText(kScene, "Splash.json", "Splash", report);
        ASSERT_TRUE(scene) << report.summary();
        world_.attachScene(std::move(scene));
        frames(1);
        ASSERT_TRUE(VemroAdManager::Instance);
        auto* probe = world_.findObjectOfType<FrameProbe>();
        ASSERT_TRUE(probe);
        probe->order = &order_;
        jvmtest::takeCalls();
        log_.clear();
    }
    void TearDown() override {
        services_.reset();
        silk::log::setEcho(true);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world_.frame(kFrame);
    }
    void runFor(double seconds) {
        const double until = world_.clock().time + seconds - 1e-6;
        while (world_.clock().time < until) world_.frame(kFrame);
    }
    // Java has sent its answers; the next frame delivers them.
    void waitForJava() {
        jvmtest::joinWorkers();
        order_.clear();
    }

    silk::log::Capture log_;
    silk::World world_;
    std::unique_ptr<silk::PlatformServices> services_;
    silk::JniBridge* jni_ = nullptr;
    Order order_;
};

TEST_F(VemroAdManagerJvm, LoginAnsweredFromJavaCallsBackAtTheStartOfTheNextFrame) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "login succeeds" : "login fails");
        jvmtest::set("login", ok ? "true" : "false");
        std::optional<bool> result;
        std::thread::id thread;
        VemroAdManager::Instance->LoginGame([&](bool success) {
            result = success;
            thread = std::this_thread::get_id();
            order_.push_back("login");
        });
        EXPECT_EQ(jvmtest::takeCalls(), "LoginGame");
        waitForJava();
        EXPECT_EQ(jni_->pending(), 1u);
        EXPECT_FALSE(result) << "an answer was delivered outside the frame loop";

        frames(1);
        EXPECT_EQ(result, ok);
        EXPECT_EQ(thread, std::this_thread::get_id());
        EXPECT_EQ(order_, (Order{"login", "frame"}));
        EXPECT_FALSE(VemroAdManager::Instance->mLoginGameCallBack);
    }
    EXPECT_FALSE(log_.contains(silk::log::Level::Warning, ""));
}

TEST_F(VemroAdManagerJvm, RewardedVideoAnsweredFromJavaThenTheNextOneLoadedTwoSecondsLater) {
    VemroAdManager& ads = *VemroAdManager::Instance;
    for (bool earned : {true, false}) {
        SCOPED_TRACE(earned ? "watched to the end" : "closed early");
        jvmtest::set("reward", earned ? "true" : "false");
        ASSERT_TRUE(ads.HasRewardVideo());
        std::optional<bool> rewarded;
        std::thread::id thread;
        ads.ShowRewardVideo([&](bool r) {
            rewarded = r;
            thread = std::this_thread::get_id();
            order_.push_back("reward");
        });
        EXPECT_EQ(jvmtest::takeCalls(), "HasRewardVideo;HasRewardVideo;ShowRewardVideo");
        // The one video is on screen: a second request finds none ready and is dropped.
        ads.ShowRewardVideo([](bool) { ADD_FAILURE() << "a request with no video ready was answered"; });
        EXPECT_EQ(jvmtest::takeCalls(), "HasRewardVideo");
        waitForJava();
        EXPECT_FALSE(rewarded);

        frames(1);
        EXPECT_EQ(rewarded, earned);
        EXPECT_EQ(thread, std::this_thread::get_id());
        EXPECT_EQ(order_, (Order{"reward", "frame"}));
        EXPECT_FALSE(ads.mRewardVideoCallBack);

        runFor(VemroAdManager::kReloadDelay - 0.1);
        EXPECT_EQ(jvmtest::takeCalls(), "");
        runFor(0.2);
        EXPECT_EQ(jvmtest::takeCalls(), "LoadRewardVideo");
    }
    EXPECT_TRUE(ads.HasRewardVideo());
    EXPECT_FALSE(log_.contains(silk::log::Level::Error, ""));
}

TEST_F(VemroAdManagerJvm, InterstitialClosedInJavaLetsTheGameGoOn) {
    VemroAdManager& ads = *VemroAdManager::Instance;
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(jvmtest::takeCalls(), "HasInterstitial;ShowInterstitial");
    waitForJava();
    EXPECT_EQ(closed, 0);
    frames(1);
    EXPECT_EQ(closed, 1);
    // Until the next one loads, the game goes on at once.
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 2);
    runFor(VemroAdManager::kReloadDelay + 0.1);
    EXPECT_EQ(jvmtest::takeCalls(), "HasInterstitial;LoadInterstitial");
    EXPECT_TRUE(ads.HasInterstitial());
}

}  // namespace
