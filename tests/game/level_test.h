#pragma once
// What a level test stands on: a world with physics and one level in it, built from scene text; the log
// and the analytics records captured; the finger; and the screens a level ends on. A few JSON pieces
// spell what every small test level holds, the way a scene file would.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/analytics.h"
#include "engine/render/components/camera_component.h"
#include "game/core/global_config.h"
#include "tests/game/game_test.h"

namespace gametest {

using Json = nlohmann::json;

inline Json vec(silk::Vector3 v) { return Json::array({v.x, v.y, v.z}); }

inline Json component(const std::string& type, Json fields = Json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}

// The run's analytics, which the level reports its start and end to.
inline Json analyticsObject() { return {{"name", "Analytics"}, {"components", Json::array({component("VemroAnalysis")})}}; }

// Whether the level has the taps; a level played without the lobby knows one skin, the default.
inline Json globalObject(bool isGameStart, bool defaultSkin = true) {
    Json fields = {{"isGameStart", isGameStart}};
    if (defaultSkin) fields["skins"] = Json::array({{{"name", "Default"}}});
    return {{"name", "Global"}, {"components", Json::array({component("GlobalConfig", fields)})}};
}

// Something that waits hidden for its moment: the confetti, the chests, the lose screen.
inline Json hiddenObject(const std::string& id, const std::string& name) {
    return {{"id", id}, {"name", name}, {"active", false}};
}

// The play screen with the key panel, which reads the saved count when it comes up.
inline Json playScreenObject() {
    Json keys = Json::array();
    for (const char* k : {"K0", "K1", "K2"}) keys.push_back({{"name", k}, {"components", Json::array({component("Image")})}});
    return {{"id", "play"}, {"name", "PlayScreen"},
            {"children", Json::array({{{"id", "keys"}, {"name", "Keys"},
                                       {"components", Json::array({component("KeysCountPanel", {{"_keys", Json::array({"keys/K0", "keys/K1", "keys/K2"})}})})},
                                       {"children", keys}}})}};
}

// The win screen, which hands over to the chests when the third key comes with the win.
inline Json winScreenObject() {
    Json win = hiddenObject("win", "WinScreen");
    win["components"] = Json::array({component("ChestsScreenReferences", {{"chestsScreen", "chests"}, {"keysCountPanel", "keys"}})});
    return win;
}

class LevelTest : public GameTest {
protected:
    // `screens`: the path the level's end screens hang under ("Canvas/" in a climb, "" at the top).
    explicit LevelTest(std::string screens = "") : screens_(std::move(screens)) {}

    void SetUp() override {
        GameTest::SetUp();
        makeWorld();
    }
    // The world goes first, while its data folder is still there.
    void TearDown() override {
        dropWorld();
        GameTest::TearDown();
    }

    // A fresh world with physics and nothing in it.
    virtual void makeWorld() {
        world = std::make_unique<silk::World>();
        silk::PhysicsSystem::install(*world);
    }
    // What lives off the world goes before it.
    virtual void dropWorld() { world.reset(); }
    // A fresh world and first-launch state, for the next case of a table.
    void restart() {
        dropWorld();
        restartProcess();
        log.clear();
        analytics.clear();
        makeWorld();
    }

    // Builds the scene `name` from `text`, lets `prepare` see it before it comes alive (to hand templates
    // to its components, as a scene file would have them), and attaches it. The first frame is the caller's.
    void attach(const std::string& text, const std::string& name, const std::function<void(silk::Scene&)>& prepare = {}) {
        silk::LoadReport report;
        auto scene = silk::loadSceneText(text, name + ".json", name, report);
        ASSERT_TRUE(scene) << report.summary();
        if (prepare) prepare(*scene);
        world->attachScene(std::move(scene));
        global = world->findObjectOfType<GlobalConfig>();
    }

    bool shown(const std::string& path) const {
        const silk::GameObject* g = world->findByPath(path);
        return g && g->activeInHierarchy();
    }
    bool winShown() const { return shown(screens_ + "WinScreen"); }
    bool chestsShown() const { return shown(screens_ + "ChestsScreen"); }
    bool loseShown() const { return shown(screens_ + "LoseScreen"); }

    silk::ScriptedInput& finger() { return silk::Input::of(*world).script(); }
    // A tap where the main camera sees `target`.
    void tapAt(silk::Vector3 target) {
        const silk::CameraComponent* camera = silk::CameraComponent::findMain(*world);
        ASSERT_NE(camera, nullptr);
        const silk::Vector3 p = camera->worldToScreenPoint(target);
        finger().tap(p.x, p.y);
    }

    // The level-progress records sent to analytics, as "start 3", "complete 3", "fail 3".
    std::vector<std::string> levelRecords() const {
        std::vector<std::string> out;
        for (const auto& r : analytics.records())
            if (r.kind == "level") out.push_back(r.status + " " + r.level);
        return out;
    }

    silk::log::Capture log;
    silk::analytics::Capture analytics;
    std::unique_ptr<silk::World> world;
    GlobalConfig* global = nullptr;  // the level's, once it is in

private:
    std::string screens_;
};

}  // namespace gametest
