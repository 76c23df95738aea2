// The shipped web-fighting content: the first level loads and runs without a complaint, a player who
// webs every enemy to the ground and swings on wins it, and the enemies crowd as they should.

#include <algorithm>

#include "engine/data/scene_loader.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "game/webfighting/webs/web_shooter.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::kFrame;
using silk::Vector3;

class ShippedLevel : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        silk::PhysicsSystem::install(world);
        silk::RenderSystem::of(world);
        world.setSceneSource(std::make_unique<silk::FileSceneSource>());
        // Every skin owned: the offer of skins to try has nothing to show and gives the player the level at once.
        std::fill(SaveData::globalSkinsProgress.begin(), SaveData::globalSkinsProgress.end(), 10.0f);
        ASSERT_TRUE(world.loadScene("WebFight1"));
        frames(world, 2);
        hero = world.findObjectOfType<CharacterShootingWebFighting>();
        moving = world.findObjectOfType<CharacterMovingWebFighting>();
        ASSERT_TRUE(hero && moving);
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : log.entries())
            if (e.level != silk::log::Level::Info) out.push_back(e.text);
        return out;
    }
    void tapAt(Vector3 target) {
        const Vector3 p = silk::CameraComponent::findMain(world)->worldToScreenPoint(target);
        silk::Input::of(world).script().tap(p.x, p.y);
    }
    Vector3 chestOf(EnemyWebFighting* e) {
        return e->gameObject().transform().find("Figure/root/hips/spine/chest")->position() + Vector3{0, 0.1f, 0};
    }
    // Webs an enemy to the ground in front of it, as a player would.
    bool webDown(EnemyWebFighting* e) {
        tapAt(chestOf(e));
        if (!runUntil(world, 3.0, [&] { return e->isCatched && hero->canShoot; })) return false;
        tapAt(e->transform().position() + Vector3{0.8f, 0, -1.5f});
        return runUntil(world, 3.0, [&] { return e->isDead; });
    }

    silk::log::Capture log;
    silk::World world;
    CharacterShootingWebFighting* hero = nullptr;
    CharacterMovingWebFighting* moving = nullptr;
};

TEST_F(ShippedLevel, LoadsAndRunsWithoutComplaint) {
    runFor(world, 3.0);
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(world.findObjectsOfType<EnemyWebFighting>().size(), 3u);
    ASSERT_NE(hero->webShooter.get(), nullptr);
}

TEST_F(ShippedLevel, WebbingEveryEnemyDownWinsTheLevel) {
    for (int point = 0; point < 2; ++point) {
        SCOPED_TRACE(point);
        ASSERT_TRUE(runUntil(world, 6.0, [&] { return moving->currentGamePointNumber == point && hero->enabled() && hero->canShoot; }));
        for (const silk::Ref<EnemyWebFighting>& ref : moving->currentGamePoint->enemies) {
            SCOPED_TRACE(ref->gameObject().name());
            ASSERT_TRUE(webDown(ref.get()));
        }
        if (point == 0) {
            ASSERT_TRUE(runUntil(world, 3.0, [&] { return hero->isJumping; }));
            frames(world, 2);
            silk::Input::of(world).script().tap(540, 1500);
        }
    }
    EXPECT_TRUE(runUntil(world, 7.0, [&] { return world.findByPath("AfterLevelScreens/WinScreen")->activeSelf(); }));
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

}  // namespace

namespace {

// Two shipped walkers in a line: the rear one, in the front one's trigger, slows to 0.75 of its speed.
using ShippedEnemies = gametest::GameTest;

TEST_F(ShippedEnemies, RearWalkerSlowsBehindTheFrontOne) {
    silk::World world;
    silk::PhysicsSystem::install(world);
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
    useScenes(world, {{"S", scene}});
    ASSERT_TRUE(world.loadScene("S"));
    frames(world, 20);
    EnemyWebFighting* rear = world.findByPath("Point/Rear")->getComponent<EnemyWebFighting>();
    EnemyWebFighting* front = world.findByPath("Point/Front")->getComponent<EnemyWebFighting>();
    EXPECT_FLOAT_EQ(front->_movementSpeed, 1.0f);
    EXPECT_FLOAT_EQ(rear->_movementSpeed, 0.75f);
}

}  // namespace
