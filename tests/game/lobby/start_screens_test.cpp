// The start cover wakes the lobby hero and takes itself away before the first frame; the rotation pin
// keeps an object's world rotation while its parent turns.

#include "engine/tween/tweens.h"
#include "game/lobby/character_lobby.h"
#include "game/lobby/start_loading_screen.h"
#include "game/lobby/start_rotation_setter.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace {

using lobbytest::LobbyTest;

std::string lobbyWithCover(bool heroEnabled, bool linked) {
    return std::string(R"({"objects": [
      {"id": "loader", "name": "Loader", "components": [{"type": "LevelsLoader", "fields": {"levels": ["Next"]}}]},
      {"id": "hero", "name": "Hero", "components": [{"type": "CharacterLobby", "enabled": )") +
           (heroEnabled ? "true" : "false") + R"(, "fields": {"_levelsLoader": "loader"}}]},
      {"name": "Cover", "components": [{"type": "StartLoadingScreen", "fields": {"_characterLobby": )" +
           (linked ? "\"hero\"" : "null") + R"(}}]}
    ]})";
}

class StartCover : public LobbyTest {};

TEST_F(StartCover, RemovesItselfBeforeTheFirstFrameWithOrWithoutTheHero) {
    struct Case {
        const char* name;
        bool heroEnabled;  // as the scene leaves it
        bool linked;       // the cover names the hero
        bool heroWorks;    // the hero ends up enabled and asks for the next level
    };
    const Case cases[] = {
        {"hero left disabled, woken by the cover", false, true, true},
        {"hero enabled, cover names it", true, true, true},
        {"hero enabled, cover names nobody", true, false, true},
        {"hero left disabled, cover names nobody", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartProcess();
        silk::World world;
        useScenes(world, {{"Lobby", lobbyWithCover(c.heroEnabled, c.linked)}, {"Next", R"({"objects": []})"}});
        ASSERT_TRUE(world.loadScene("Lobby"));
        frames(world, 1);  // the scene arrives at the end of this frame
        silk::GameObject* cover = world.findByPath("Cover");
        ASSERT_TRUE(cover->activeSelf());
        frames(world, 1);  // its first frame
        EXPECT_FALSE(cover->activeSelf());
        frames(world, 2);
        auto* hero = find<CharacterLobby>(world, "Hero");
        EXPECT_EQ(hero->enabled(), c.heroWorks);
        EXPECT_EQ(SaveData::globalLastSceneName == "Next", c.heroWorks);
    }
}

TEST_F(StartCover, RotationPinHoldsWhileTheParentTurns) {
    const char* scene = R"({"objects": [
      {"name": "Parent", "rotation": [0, 30, 0], "children": [
        {"name": "Pinned", "rotation": [10, 0, 0], "components": [{"type": "StartRotationSetter"}]},
        {"name": "Free", "rotation": [10, 0, 0]}]}
    ]})";
    silk::World world;
    useScenes(world, {{"Pin", scene}});
    world.loadScene("Pin");
    frames(world, 2);
    silk::Transform& parent = world.findByPath("Parent")->transform();
    silk::Transform& pinned = world.findByPath("Parent/Pinned")->transform();
    silk::Transform& free = world.findByPath("Parent/Free")->transform();
    const silk::Quaternion start = pinned.rotation();
    EXPECT_NEAR(silk::Quaternion::angle(find<StartRotationSetter>(world, "Parent/Pinned")->_startRotation, start), 0, 1e-3f);

    silk::tweens::rotate(parent, silk::Vector3{0, 240, 0}, 0.25f);
    for (int i = 0; i < 20; ++i) {
        world.frame(lobbytest::kFrame);
        // Checked after every whole frame, as the picture would show it.
        ASSERT_NEAR(silk::Quaternion::angle(pinned.rotation(), start), 0, 1e-2f) << "frame " << i;
    }
    EXPECT_GT(silk::Quaternion::angle(free.rotation(), start), 90.0f) << "the parent did turn";
}

}  // namespace
