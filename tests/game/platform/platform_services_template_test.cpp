// The template of the objects that live for the whole run, as the first scene includes it.
#include "engine/app/systems.h"
#include "game/platform/attribution_tracker.h"
#include "game/platform/interstitial_button.h"
#include "game/platform/rewarded_button.h"
#include "game/platform/my_analytics_manager.h"
#include "game/platform/vemro_ad_manager.h"
#include "game/platform/vemro_analysis.h"
#include "tests/game/platform/platform_fixture.h"

namespace {

using platformtest::PlatformTest;

// The first scene: its own objects, and the template last of its roots.
const char* kFirstScene = R"({"objects": [
  {"name": "SplashPanel"},
  {"template": "templates/platform_services.json", "id": "services",
   "overrides": [{"path": "VemroAnalysis/AttributionTracker", "component": "AttributionTracker",
                  "fields": {"APIKey": "test-key"}}]}
]})";

// A later scene that carries the template too (starting a run there during development).
const char* kLaterScene = R"({"objects": [
  {"name": "LobbyRoot"},
  {"template": "templates/platform_services.json"}
]})";

class PlatformServicesTemplate : public PlatformTest {};

TEST_F(PlatformServicesTemplate, BuildsTheRunLongObjectsNamedForTheAndroidSide) {
    useScenes({{"Splash", kFirstScene}, {"Lobby", kLaterScene}});
    ASSERT_TRUE(world_.loadScene("Splash"));
    frames(1);
    ASSERT_TRUE(VemroAdManager::Instance);
    ASSERT_TRUE(VemroAnalysis::Instance);
    EXPECT_EQ(VemroAdManager::Instance->gameObject().name(), "VemroAdManager");
    EXPECT_FALSE(VemroAdManager::Instance->NoAds);
    ASSERT_TRUE(VemroAnalysis::Instance->mAttributionTracker);
    EXPECT_EQ(VemroAnalysis::Instance->mAttributionTracker->APIKey, "test-key");
    EXPECT_TRUE(VemroAnalysis::Instance->getComponent<MyAnalyticsManager>());
    ASSERT_TRUE(world_.findByPath("SplashPanel"));
    EXPECT_TRUE(world_.findByPath("SplashPanel")->activeInHierarchy());

    // The name the desktop Android side answers to by default reaches the manager.
    silk::DesktopAndroid desktop;
    EXPECT_EQ(desktop.target(), VemroAdManager::Instance->gameObject().name());

    ASSERT_TRUE(world_.loadScene("Lobby"));
    frames(2);
    EXPECT_EQ(world_.findObjectsOfType<VemroAdManager>(true).size(), 1u);
    EXPECT_EQ(world_.findObjectsOfType<VemroAnalysis>(true).size(), 1u);
    EXPECT_EQ(records_.count("init"), 1);
    EXPECT_EQ(records_.count("attribution-session"), 1);
    ASSERT_TRUE(world_.findByPath("LobbyRoot"));
    EXPECT_TRUE(world_.findByPath("LobbyRoot")->activeInHierarchy());
    EXPECT_TRUE(VemroAdManager::Instance->gameObject().scene()->isPersistent());

    bridge_.answer("HasRewardVideo", true);
    bool rewarded = false;
    VemroAdManager::Instance->ShowRewardVideo([&](bool r) { rewarded = r; });
    EXPECT_TRUE(answer("VemroAdManager", "OnRewardVideoClose", "1"));
    EXPECT_TRUE(rewarded);
    runFor(2.1);
    EXPECT_EQ(bridge_.count("LoadRewardVideo"), 1);
}

// Against the desktop Android side, as the game runs on a computer: the method names and the
// messages must match its own.
TEST_F(PlatformServicesTemplate, RewardedButtonAgainstTheDesktopAndroidSide) {
    useScenes({{"Splash", R"({"objects": [
      {"name": "Screen", "children": [{"name": "Rv", "components": [{"type": "RewardedButton"}]},
                                      {"name": "Int", "components": [{"type": "InterstitialButton"}]}]},
      {"template": "templates/platform_services.json"}]})"}});
    silk::PlatformServices services(world_, "", false);
    silk::installSystems(world_, &services);
    ASSERT_TRUE(world_.loadScene("Splash"));
    frames(1);
    auto* button = world_.findObjectOfType<RewardedButton>();
    ASSERT_TRUE(button);
    int rewards = 0, failures = 0;
    button->rewardReceivedEvent.addPermanentListener([&] { ++rewards; });
    button->rewardFailedEvent.addPermanentListener([&] { ++failures; });

    button->ShowRewardedAd();
    EXPECT_TRUE(services.desktop().overlay().shown);
    button->ShowRewardedAd();  // the one video is showing: nothing else is ready
    EXPECT_EQ(failures, 1);
    runFor(3.1);  // the desktop video closes by itself, watched to the end
    EXPECT_FALSE(services.desktop().overlay().shown);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(records_.events(), std::vector<std::string>{"rewardAd"});
    runFor(3.1);  // reload after 2 s, loaded 1 s later
    ASSERT_TRUE(VemroAdManager::Instance->HasRewardVideo());

    int goOn = 0;
    auto* interstitial = world_.findObjectOfType<InterstitialButton>();
    interstitial->receivedOrFailedEvent.addPermanentListener([&] { ++goOn; });
    interstitial->ShowInterstitialAd();
    EXPECT_EQ(goOn, 0);
    services.desktop().closeOverlay();
    frames(1);
    EXPECT_EQ(goOn, 1);
    EXPECT_FALSE(log_.contains(silk::log::Level::Error, ""));
}

}  // namespace
