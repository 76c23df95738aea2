// The built-in player on a shipped level, frame by frame as the app runs it: when an armed enemy fires
// before any web can reach him, the player jumps the bullet on the evade hint and still wins.

#include "game/webfighting/interface/enemies_tips_manager.h"
#include "tests/game/shipped_level_test.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

class ShippedLevelPlayer : public gametest::ShippedLevelTest {
protected:
    void SetUp() override {
        ShippedLevelTest::SetUp();
        // Every skin owned: no offer of skins to try comes before the level.
        ownEverySkin();
        startPlayer();
    }
};

TEST_F(ShippedLevelPlayer, JumpsTheBulletWhenTheHintShowsAndWins) {
    ASSERT_TRUE(world->loadScene("WebFight4"));
    frame();
    auto* moving = world->findObjectOfType<CharacterMovingWebFighting>();
    auto* hero = world->findObjectOfType<CharacterShootingWebFighting>();
    ASSERT_TRUE(moving && hero);
    EnemyWebFighting* gunman = world->findByPath("Point2/Gunman1")->getComponent<EnemyWebFighting>();
    const silk::GameObject* hint = world->findObjectOfType<EnemiesTipsManager>()->tipEvade.get();

    // The lone gunman of the second point comes in with his ring nearly full, so he fires before any
    // web can reach him.
    bool primed = false, hintSeen = false, jumped = false;
    float landing = 0;
    for (int i = 0; i < 60 * 90 && !winShown() && !loseShown() && !player->failed(); ++i) {
        frame();
        if (!primed && gunman->_isActivated) {
            gunman->_shootTimer = world->findObjectOfType<ConfigWebFighting>()->enemyShootDelay - 0.05f;
            landing = hero->transform().position().y;
            primed = true;
        }
        hintSeen |= hint && hint->activeInHierarchy();
        jumped |= primed && hero->transform().position().y > landing + 2.0f;
    }
    EXPECT_TRUE(primed);
    EXPECT_TRUE(hintSeen);
    EXPECT_TRUE(jumped) << "the hero jumped the bullet";
    EXPECT_FALSE(player->failed());
    EXPECT_TRUE(winShown());
    EXPECT_TRUE(gunman->isDead);
}

}  // namespace
