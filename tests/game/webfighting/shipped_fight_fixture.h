#pragma once
// The first shipped web-fighting level, the player's at once (every skin owned: the offer of skins to
// try has nothing to show), with its hero, and a play of both its points the way a player webs them.

#include <functional>

#include "tests/game/shipped_level_test.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace fighttest {

// Where a player taps a shipped enemy to catch him: a little above the chest bone of his figure.
inline silk::Vector3 chestOf(EnemyWebFighting* e) {
    return e->gameObject().transform().find("Figure/root/hips/spine/chest")->position() + silk::Vector3{0, 0.1f, 0};
}

class ShippedFight : public gametest::ShippedLevelTest {
protected:
    void SetUp() override {
        ShippedLevelTest::SetUp();
        ownEverySkin();
        load("WebFight1");
        hero = world->findObjectOfType<CharacterShootingWebFighting>();
        moving = world->findObjectOfType<CharacterMovingWebFighting>();
        ASSERT_TRUE(hero && moving);
    }

    // Both points, each enemy brought down by `webDown`, and the swing from the first point to the next.
    void playThrough(const std::function<void(EnemyWebFighting*)>& webDown) {
        for (int point = 0; point < 2; ++point) {
            SCOPED_TRACE(point);
            ASSERT_TRUE(runUntil(*world, 6.0, [&] { return moving->currentGamePointNumber == point && hero->enabled() && hero->canShoot; }));
            for (const silk::Ref<EnemyWebFighting>& ref : moving->currentGamePoint->enemies) {
                SCOPED_TRACE(ref->gameObject().name());
                ASSERT_NO_FATAL_FAILURE(webDown(ref.get()));
            }
            if (point == 0) {
                ASSERT_TRUE(runUntil(*world, 3.0, [&] { return hero->isJumping; }));
                frames(*world, 2);
                finger().tap(540, 1500);
            }
        }
    }

    CharacterShootingWebFighting* hero = nullptr;
    CharacterMovingWebFighting* moving = nullptr;
};

}  // namespace fighttest
