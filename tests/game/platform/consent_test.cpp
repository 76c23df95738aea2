// The splash and the consent and login panel: agreement panel, hint, toggle, start and login.
#include "game/platform/game_begin.h"

#include "engine/ui/toggle.h"
#include "game/platform/vemro_ad_manager.h"
#include "tests/game/platform/consent_fixture.h"

namespace {

using Methods = std::vector<std::string>;

// The panel with its parts, the bridge's object, and the splash that brings the panel up.
const char* kConsentScene = R"({"objects": [
  {"name": "Splash", "components": [{"type": "Splash", "fields": {"loginNode": "login"}}]},
  {"id": "login", "name": "Login", "active": false,
   "components": [{"type": "GameBegin",
                   "fields": {"Analysis": "analysis", "AgreemengNode": "agreement", "Tips": "tips", "mToggle": "toggle"}}],
   "children": [
     {"id": "toggle", "name": "Agree", "components": [{"type": "Toggle"}]},
     {"id": "agreement", "name": "Agreement", "active": false},
     {"id": "tips", "name": "Tips", "active": false},
     {"id": "analysis", "name": "Analysis", "active": false}]},
  {"name": "VemroAdManager", "components": [{"type": "VemroAdManager"}]}
]})";

class Consent : public platformtest::ConsentTest {
protected:
    // Loads the scene into `world` and runs past the splash, so the panel has had its first frame.
    GameBegin& open(silk::World& world) {
        world.setSceneSource(std::make_unique<platformtest::TextScenes>(std::map<std::string, std::string>{
            {"Splash", kConsentScene}, {"AppInit", R"({"objects": [{"name": "Booted"}]})"}}));
        EXPECT_TRUE(world.loadScene("Splash"));
        for (int i = 0; i < 206; ++i) world.frame(platformtest::kFrame);
        GameBegin* panel = world.findObjectOfType<GameBegin>();
        EXPECT_TRUE(panel);
        return *panel;
    }
    GameBegin& open() { return open(world_); }
    bool shown(const char* path, const silk::World* world = nullptr) {
        silk::GameObject* o = (world ? world : &world_)->findByPath(path);
        EXPECT_TRUE(o) << path;
        return o && o->activeSelf();
    }
    int calls(const char* method) const {
        int n = 0;
        for (const std::string& m : bridge_.methods()) n += m == method;
        return n;
    }
    int alerts() const { return calls("AlertUserAgreement"); }
    int logins() const { return calls("LoginGame"); }
    std::string activeScene() const { return world_.activeScene() ? world_.activeScene()->name() : ""; }
};

TEST_F(Consent, SplashBringsThePanelUpAfterFourSeconds) {
    useScenes({{"Splash", kConsentScene}});
    ASSERT_TRUE(world_.loadScene("Splash"));
    runFor(3.9);
    EXPECT_FALSE(shown("Login"));
    runFor(0.2);
    EXPECT_TRUE(shown("Login"));
}

TEST_F(Consent, FirstStartShowsTheAgreementPanelUnlessOneIsStored) {
    struct Case {
        int stored;  // -1: nothing stored
        bool firstStart;
    } cases[] = {{-1, true}, {0, true}, {2, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored >= 0) settings().setInt(GameBegin::kAgreementSetting, c.stored);
        else settings().remove(GameBegin::kAgreementSetting);
        bridge_.clear();
        silk::World world;
        GameBegin& panel = open(world);
        EXPECT_EQ(panel.isAgree, !c.firstStart);
        EXPECT_EQ(shown("Login/Agreement", &world), c.firstStart);
        EXPECT_EQ(panel.mToggle->isOn(), !c.firstStart);
        // A later start has the Android side show the agreement once more, and only once.
        EXPECT_EQ(alerts(), c.firstStart ? 0 : 1);
        EXPECT_EQ(logins(), 0);
    }
}

TEST_F(Consent, FirstStartWalksThroughTheHintAndTheAgreement) {
    GameBegin& panel = open();
    silk::ui::Toggle& toggle = *panel.mToggle;

    // Start without the tick: the hint, and nothing else.
    panel.OnClose(false);
    EXPECT_FALSE(shown("Login/Agreement"));
    EXPECT_FALSE(toggle.isOn());
    panel.OnBeginGame();
    EXPECT_TRUE(shown("Login/Tips"));
    EXPECT_FALSE(shown("Login/Analysis"));
    EXPECT_EQ(logins(), 0);
    EXPECT_FALSE(settings().has(GameBegin::kAgreementSetting));

    // Closing the hint leads to the agreement panel; agreeing there ticks the toggle, which asks the
    // Android side to show the agreement.
    panel.OnTipsClose();
    EXPECT_FALSE(shown("Login/Tips"));
    EXPECT_TRUE(shown("Login/Agreement"));
    panel.OnClose(true);
    EXPECT_FALSE(shown("Login/Agreement"));
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(alerts(), 1);

    // Each tick by the player asks again while the agreement is not stored; unticking does not.
    toggle.setIsOn(false);
    EXPECT_EQ(alerts(), 1);
    toggle.setIsOn(true);
    EXPECT_EQ(alerts(), 2);
    panel.OnAgreement();
    EXPECT_TRUE(shown("Login/Agreement"));
}

TEST_F(Consent, LaterStartTicksQuietly) {
    settings().setInt(GameBegin::kAgreementSetting, 1);
    GameBegin& panel = open();
    bridge_.clear();
    panel.mToggle->setIsOn(false);
    panel.mToggle->setIsOn(true);
    EXPECT_EQ(alerts(), 0);
    panel.OnBeginGame();
    EXPECT_EQ(logins(), 1);
}

TEST_F(Consent, FailedLoginKeepsThePanelAndStartCanBePressedAgain) {
    GameBegin& panel = open();
    panel.OnClose(true);
    panel.OnBeginGame();
    EXPECT_TRUE(shown("Login/Analysis"));
    EXPECT_EQ(settings().getInt(GameBegin::kAgreementSetting), 1);
    EXPECT_EQ(logins(), 1);

    ASSERT_TRUE(answer("VemroAdManager", "LoginGameCallBack", "0"));
    frames(3);
    EXPECT_EQ(activeScene(), "Splash");
    EXPECT_TRUE(shown("Login"));
    EXPECT_TRUE(log_.contains(silk::log::Level::Warning, "login failed"));

    // An answer nobody waits for changes nothing.
    EXPECT_TRUE(answer("VemroAdManager", "LoginGameCallBack", "1"));
    frames(3);
    EXPECT_EQ(activeScene(), "Splash");

    panel.OnBeginGame();
    EXPECT_EQ(logins(), 2);
    ASSERT_TRUE(answer("VemroAdManager", "LoginGameCallBack", "1"));
    frames(1);
    EXPECT_EQ(activeScene(), "AppInit");
    EXPECT_TRUE(world_.findByPath("Booted"));
    EXPECT_FALSE(world_.findByPath("Login"));
}

}  // namespace

namespace {

// The panel listens to its toggle for as long as both exist, whichever goes first.
TEST_F(Consent, TheToggleSubscriptionEndsWithThePanel) {
    GameBegin& panel = open();
    silk::ui::Toggle* toggle = panel.mToggle.get();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->onValueChanged.listenerCount(), 1);
    world_.destroy(&panel);
    world_.frame(platformtest::kFrame);
    EXPECT_EQ(toggle->onValueChanged.listenerCount(), 0);
    bridge_.clear();
    toggle->setIsOn(true);
    EXPECT_EQ(alerts(), 0);
}

TEST_F(Consent, ThePanelOutlivesItsToggleQuietly) {
    GameBegin& panel = open();
    world_.destroy(&panel.mToggle->gameObject());
    world_.frame(platformtest::kFrame);
    world_.destroy(&panel);
    world_.frame(platformtest::kFrame);  // its connection ends after the toggle's event has gone
    EXPECT_FALSE(log_.contains(silk::log::Level::Error, ""));
}

}  // namespace
