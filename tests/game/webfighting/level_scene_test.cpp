// The shipped web-fighting content: the first level loads and runs without a complaint, a player who
// webs every enemy to the ground and swings on wins it, and the enemies crowd as they should.

#include "game/webfighting/webs/web_shooter.h"
#include "tests/game/webfighting/shipped_fight_fixture.h"

namespace {

using fighttest::chestOf;
using silk::Vector3;

class ShippedLevel : public fighttest::ShippedFight {
protected:
    // Webs an enemy to the ground in front of it, as a player would.
    bool webDown(EnemyWebFighting* e) {
        tapAt(chestOf(e));
        if (!runUntil(*world, 3.0, [&] { return e->isCatched && hero->canShoot; })) return false;
        tapAt(e->transform().position() + Vector3{0.8f, 0, -1.5f});
        return runUntil(*world, 3.0, [&] { return e->isDead; });
    }
};

TEST_F(ShippedLevel, LoadsAndRunsWithoutComplaint) {
    runFor(*world, 3.0);
    EXPECT_EQ(complaints(), std::vector<std::string>{});
    EXPECT_EQ(world->findObjectsOfType<EnemyWebFighting>().size(), 3u);
    ASSERT_NE(hero->webShooter.get(), nullptr);
}

TEST_F(ShippedLevel, WebbingEveryEnemyDownWinsTheLevel) {
    ASSERT_NO_FATAL_FAILURE(playThrough([&](EnemyWebFighting* e) { ASSERT_TRUE(webDown(e)); }));
    EXPECT_TRUE(runUntil(*world, 7.0, [&] { return world->findByPath("AfterLevelScreens/WinScreen")->activeSelf(); }));
    EXPECT_EQ(complaints(), std::vector<std::string>{});
}

}  // namespace

namespace {

// Two shipped walkers in a line: the rear one, in the front one's trigger, slows to 0.75 of its speed.
using ShippedEnemies = gametest::LevelTest;

TEST_F(ShippedEnemies, RearWalkerSlowsBehindTheFrontOne) {
    const char* scene = R"({"objects": [
      {"name": "Global", "components": [{"type": "GlobalConfig", "fields": {"isGameStart": true, "skins": [{"name": "Default"}]}}]},
      {"name": "Config", "components": [{"type": "ConfigWebFighting", "fields": {"webElements": [{"webElementType": "Default"}]}}]},
      {"name": "Tips", "components": [{"type": "EnemiesTipsManager"}]},
      {"name": "Flow", "components": [{"type": "WinLoseManagerWebFighting"}]},
      {"id": "hero", "name": "Hero", "components": [{"type": "CharacterShootingWebFighting"}, {"type": "CharacterMovingWebFighting"}]},
      {"name": "References", "components": [{"type": "SceneReferences", "fields": {"gamePoints": ["point"]}}]},
      {"id": "point", "name": "Point", "components": [{"type": "GamePoint"}], "children": [
        {"template": "templates/webfighting/enemy.json", "name": "Front", "position": [0, 0, 6], "rotation": [0, 180, 0]},
        {"template": "templates/webfighting/enemy.json", "name": "Rear", "position": [0, 0, 6.7], "rotation": [0, 180, 0]}]}]})";
    useScenes(*world, {{"S", scene}});
    ASSERT_TRUE(world->loadScene("S"));
    frames(*world, 20);
    EnemyWebFighting* rear = world->findByPath("Point/Rear")->getComponent<EnemyWebFighting>();
    EnemyWebFighting* front = world->findByPath("Point/Front")->getComponent<EnemyWebFighting>();
    EXPECT_FLOAT_EQ(front->_movementSpeed, 1.0f);
    EXPECT_FLOAT_EQ(rear->_movementSpeed, 0.75f);
}

}  // namespace
