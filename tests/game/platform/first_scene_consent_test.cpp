// The shipped first scene, tapped through as a player would: every control is where a finger lands on
// it (nothing covers it), the panels open and close, and the real-name check sits above it all.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/browser.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "game/platform/game_begin.h"
#include "game/platform/real_name_manager.h"
#include "tests/game/platform/consent_fixture.h"

namespace {

class FirstScene : public platformtest::ConsentTest {
protected:
    FirstScene() : input_(silk::Input::of(world_)) {
        input_.setScreenSize(1080, 1920);
        world_.setSceneSource(std::make_unique<silk::FileSceneSource>());
        savedToday_ = RealNameManager::today;
        RealNameManager::today = [] { return silk::id_number::Date{2024, 6, 15}; };
        silk::browser::setLauncher([this](const std::string& address) {
            opened_.push_back(address);
            return true;
        });
    }
    ~FirstScene() override {
        RealNameManager::today = savedToday_;
        silk::browser::setLauncher({});
    }

    void start() {
        ASSERT_TRUE(world_.loadScene("Splash"));
        runFor(4.2);
        ASSERT_TRUE(shown("Canvas/Login"));
    }
    bool shown(const char* path) {
        silk::GameObject* o = world_.findByPath(path);
        EXPECT_TRUE(o) << path;
        return o && o->activeInHierarchy();
    }
    // Whether `o` is `top` or one of its parents.
    static bool holds(const silk::GameObject* o, const silk::GameObject* top) {
        for (const silk::GameObject* p = top; p; p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr)
            if (p == o) return true;
        return false;
    }
    // A finger on the element's centre: it must be the topmost thing there.
    void tap(const char* path) {
        silk::GameObject* o = world_.findByPath(path);
        ASSERT_TRUE(o) << path;
        silk::ui::UiSystem& ui = silk::ui::UiSystem::of(world_);
        ui.layout();
        silk::Vector2 at;
        ASSERT_TRUE(ui.screenCenter(*o, at)) << path << " is not laid out";
        silk::GameObject* top = ui.raycast(at);
        ASSERT_TRUE(top && holds(o, top)) << path << " is covered by " << (top ? top->path() : "nothing");
        input_.pointerDown(0, at);
        frames(1);
        input_.pointerUp(0, at);
        frames(2);
    }
    // What a finger at the element's centre reaches.
    std::string topAt(const char* path) {
        silk::ui::UiSystem& ui = silk::ui::UiSystem::of(world_);
        ui.layout();
        silk::Vector2 at;
        EXPECT_TRUE(ui.screenCenter(*world_.findByPath(path), at));
        silk::GameObject* top = ui.raycast(at);
        return top ? top->path() : "";
    }
    void type(const char* path, const std::string& text) {
        tap(path);
        input_.typeText(text);
        frames(1);
    }
    int calls(const char* method) const {
        int n = 0;
        for (const std::string& m : bridge_.methods()) n += m == method;
        return n;
    }
    silk::ui::Toggle& toggle() { return *world_.findByPath("Canvas/Login/Agree")->getComponent<silk::ui::Toggle>(); }

    silk::Input& input_;
    std::function<silk::id_number::Date()> savedToday_;
    std::vector<std::string> opened_;
};

TEST_F(FirstScene, ConsentPanelTakesThePlayerToTheLogin) {
    start();
    EXPECT_TRUE(shown("Canvas/Login/Agreement"));
    EXPECT_FALSE(shown("Canvas/Login/Tips"));
    EXPECT_FALSE(shown("Canvas/Login/Settings"));

    // Disagreeing leaves the toggle off; start then shows the hint, which leads back to the agreement.
    tap("Canvas/Login/Agreement/Disagree");
    EXPECT_FALSE(shown("Canvas/Login/Agreement"));
    tap("Canvas/Login/Start");
    EXPECT_TRUE(shown("Canvas/Login/Tips"));
    EXPECT_EQ(calls("LoginGame"), 0);
    tap("Canvas/Login/Tips/Ok");
    EXPECT_FALSE(shown("Canvas/Login/Tips"));
    EXPECT_TRUE(shown("Canvas/Login/Agreement"));
    tap("Canvas/Login/Agreement/Agree");
    EXPECT_TRUE(toggle().isOn());
    EXPECT_EQ(calls("AlertUserAgreement"), 1);

    // The toggle itself and the link to the agreement.
    tap("Canvas/Login/Agree");
    EXPECT_FALSE(toggle().isOn());
    tap("Canvas/Login/Agree");
    EXPECT_TRUE(toggle().isOn());
    EXPECT_EQ(calls("AlertUserAgreement"), 2);
    tap("Canvas/Login/AgreementLink");
    EXPECT_TRUE(shown("Canvas/Login/Agreement"));
    tap("Canvas/Login/Agreement/Agree");

    tap("Canvas/Login/Start");
    EXPECT_EQ(calls("LoginGame"), 1);
    EXPECT_EQ(settings().getInt(GameBegin::kAgreementSetting), 1);
    EXPECT_TRUE(shown("Canvas/Login/Analysis"));
    ASSERT_TRUE(answer("VemroAdManager", "LoginGameCallBack", "0"));
    frames(2);
    EXPECT_EQ(world_.activeScene()->name(), "Splash");
    tap("Canvas/Login/Start");
    EXPECT_EQ(calls("LoginGame"), 2);
}

TEST_F(FirstScene, SettingsPanelOpensThePrivacyTermsAndExits) {
    start();
    tap("Canvas/Login/Agreement/Agree");
    tap("Canvas/Login/SettingsButton");
    EXPECT_TRUE(shown("Canvas/Login/Settings"));
    tap("Canvas/Login/Settings/Privacy");
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].rfind("https://", 0), 0u) << opened_[0];
    tap("Canvas/Login/Settings/Exit");
    EXPECT_EQ(calls("ExitGame"), 1);
    tap("Canvas/Login/Settings/Close");
    EXPECT_FALSE(shown("Canvas/Login/Settings"));
}

TEST_F(FirstScene, RealNameCheckAndItsQuitPanelCoverEverything) {
    start();
    tap("Canvas/Login/Agreement/Agree");
    // What the remote switch does when the configuration asks for the check.
    world_.findByPath("ServerSwitch/RNManager")->setActive(true);
    frames(1);
    ASSERT_TRUE(shown("ServerSwitch/RNManager/RealName"));
    EXPECT_EQ(topAt("Canvas/Login/Start").rfind("ServerSwitch/RNManager/RealName/", 0), 0u);

    auto& confirm = *world_.findByPath("ServerSwitch/RNManager/RealName/Confirm")->getComponent<silk::ui::Button>();
    EXPECT_FALSE(confirm.interactable());
    type("ServerSwitch/RNManager/RealName/Name", "测试");
    // The number field takes letters and digits only, 18 at most: the extra characters never get in.
    std::string first17 = "00000020100101001";
    std::string id = first17 + silk::id_number::checkCharacter(first17);
    type("ServerSwitch/RNManager/RealName/ID", id + "-9");
    EXPECT_EQ(world_.findByPath("ServerSwitch/RNManager/RealName/ID")->getComponent<silk::ui::InputField>()->text(), id);
    EXPECT_TRUE(confirm.interactable());
    tap("ServerSwitch/RNManager/RealName/Confirm");
    EXPECT_FALSE(shown("ServerSwitch/RNManager/RealName"));
    EXPECT_TRUE(log_.contains("total year:14"));

    // Four hours later the quit panel covers everything, whatever scene is up; its button quits.
    runFor(1);
    EXPECT_FALSE(shown("ServerSwitch/RNManager/ForceQuit"));
    world_.clock().maximumDeltaTime = 14400;
    world_.frame(14400);
    world_.clock().maximumDeltaTime = 0.1f;
    ASSERT_TRUE(shown("ServerSwitch/RNManager/ForceQuit"));
    EXPECT_EQ(topAt("Canvas/Login/Start").rfind("ServerSwitch/RNManager/ForceQuit/", 0), 0u);
    tap("ServerSwitch/RNManager/ForceQuit/Quit");
    EXPECT_TRUE(world_.quitRequested());
}

}  // namespace
