#pragma once
// A level as it ships: its scene read from assets with the real templates, in a world that also draws
// (offscreen), its end screens under AfterLevelScreens, and the built-in player to drive it through the
// same input as a finger.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/autoplay_runner.h"
#include "engine/app/render_commands.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/core/autoplay.h"
#include "tests/game/level_test.h"

namespace gametest {

class ShippedLevelTest : public LevelTest {
protected:
    ShippedLevelTest() : LevelTest("AfterLevelScreens/") {}

    void makeWorld() override {
        LevelTest::makeWorld();
        silk::RenderSystem::of(*world);
        world->setSceneSource(std::make_unique<silk::FileSceneSource>());
    }
    void dropWorld() override {
        player.reset();
        LevelTest::dropWorld();
    }

    // A save that owns every skin leaves the offer of skins to try nothing to show: the level is the
    // player's at once.
    static void ownEverySkin() { std::fill(SaveData::globalSkinsProgress.begin(), SaveData::globalSkinsProgress.end(), 10.0f); }

    // Loads the shipped scene and runs its first two frames.
    void load(const std::string& scene) {
        ASSERT_TRUE(world->loadScene(scene));
        frames(*world, 2);
        global = world->findObjectOfType<GlobalConfig>();
    }

    // A finger on the middle of a UI element, as a player taps it, and the frames it takes to land.
    void tapUi(const std::string& path) {
        const silk::GameObject* o = world->findByPath(path);
        ASSERT_NE(o, nullptr) << path;
        silk::Vector2 at;
        ASSERT_TRUE(silk::ui::UiSystem::of(*world).screenCenter(*o, at)) << path << " is not laid out";
        finger().tap(at.x, at.y);
        frames(*world, 3);
    }

    // What the log said above Info, but for lines that hold any of `except`.
    std::vector<std::string> complaints(std::initializer_list<std::string_view> except = {}) const {
        std::vector<std::string> out;
        for (const auto& e : log.entries()) {
            if (e.level == silk::log::Level::Info) continue;
            if (std::none_of(except.begin(), except.end(), [&](std::string_view x) { return e.text.find(x) != std::string::npos; }))
                out.push_back(e.text);
        }
        return out;
    }

    // The built-in player at the controls from the next frame() on.
    void startPlayer() {
        player = std::make_unique<silk::AutoplayRunner>(*world);
        silk::addRenderCommands(player->commands());
        player->start([this] { return Autoplay::instance().step(*world, player->commands()); });
    }
    // One frame as the app runs it: the player's turn, then the world's.
    void frame() {
        if (player) player->beforeFrame();
        world->frame(kFrame);
    }

    std::unique_ptr<silk::AutoplayRunner> player;
};

}  // namespace gametest
