// The hero's taps: what a tap that hits nothing or lands on the interface does, letting go of a
// finished web, pulling and throwing a prop, the evade that drops everything, the model switch, and
// the rope drawn from the hand to the first end.

#include <cmath>

#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/line_renderer.h"
#include "engine/render/components/particle_system.h"
#include "game/webfighting/webs/web_shooter.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::EnemyPlan;
using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using silk::Vector3;

// Taps here are aimed at written-out coordinates, so the enemies must not walk away from them.
EnemyPlan standing(const std::string& name, Vector3 at) { return {name, at, {{"_stay", true}}}; }

// The enemies stand 3 m apart in one row, so a tap on one cannot catch its neighbour. They are
// also enough for a finished web between two of them and a new one on the third.
LevelPlan threeStanding(Json extra = Json::array()) {
    LevelPlan plan;
    plan.points[0].enemies = {standing("EnemyA", {0, 0, 8}), standing("EnemyB", {3, 0, 8}), standing("EnemyC", {-3, 0, 8})};
    plan.extraObjects = std::move(extra);
    return plan;
}

// Takes the planned position rather than a live enemy, which is enough because these enemies keep
// their place.
Vector3 body(Vector3 enemyAt) { return enemyAt + Vector3{0, 1, 0}; }

using Shooting = FightTest;

TEST_F(Shooting, TapThatHitsNothingStartsNoShot) {
    open(threeStanding());
    // Remembered to show that the miss leaves the same web in the hand, and does not use it up and
    // replace it.
    silk::GameObject* controller = hero->webControll.get();
    silk::Input::of(*world).script().tap(540, 1850);  // the sky
    runFor(*world, 1.0);
    EXPECT_TRUE(hero->canShoot);
    EXPECT_EQ(hero->shotCount, 0);
    EXPECT_EQ(hero->webControll.get(), controller);
    EXPECT_FALSE(hero->webShooter->draw);
}

TEST_F(Shooting, TapOnTheInterfaceNeverShoots) {
    // The anchors run from 0 to 1 with no extra size, so the image covers the whole canvas and
    // lies over any point that is tapped.
    const Json overlay = {{"name", "Canvas"}, {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
                          {"children", Json::array({{{"name", "Cover"}, {"components", Json::array({
                              {{"type", "RectTransform"}, {"fields", {{"anchorMin", Json::array({0, 0})}, {"anchorMax", Json::array({1, 1})},
                                                                       {"sizeDelta", Json::array({0, 0})}}}},
                              {{"type", "Image"}}})}}})}};
    open(threeStanding(Json::array({overlay})));
    // Aimed at an enemy that would otherwise be hit, so the interface is the only thing that can
    // stop the shot.
    tapAt(body({0, 0, 8}));
    runFor(*world, 1.0);
    EXPECT_TRUE(hero->canShoot);
    EXPECT_EQ(hero->shotCount, 0);
}

TEST_F(Shooting, ThirdTapLetsGoOfTheFinishedWebAndStartsTheNext) {
    open(threeStanding());
    ASSERT_TRUE(shoot(body({0, 0, 8})));
    tapAt(body({3, 0, 8}));
    frames(*world, 3);
    ASSERT_TRUE(runUntil(*world, 2.0, [&] { return hero->shotCount == 2 && hero->canShoot; }))
        << "a finished web gives the tap back at once";
    ASSERT_TRUE(runUntil(*world, 1.0, [&] { return enemy("EnemyB")->isDead; }));
    // The hero's own reference moves on to the next web at the third tap, so the finished one has
    // to be kept here to be checked afterwards.
    const silk::Ref<silk::GameObject> finished = hero->webControll;

    tapAt(body({-3, 0, 8}));
    frames(*world, 3);
    // The count starts over with the new web: 2 ends on the finished one, then 1 for the end just
    // sent.
    EXPECT_EQ(hero->shotCount, 1);
    ASSERT_TRUE(finished);
    EXPECT_NE(hero->webControll.get(), finished.get());
    EXPECT_EQ(finished->transform().parent(), nullptr) << "let go of, it stays in the scene";
    EXPECT_TRUE(runUntil(*world, 2.0, [&] { return enemy("EnemyC")->isCatched; }));
}

// It has no Prop component, only the tag and layer, and the pull works all the same. The body is
// kinematic, so the barrel hangs exactly in place until it is thrown.
const Json kProp = {{"name", "Barrel"}, {"tag", "Prop"}, {"layer", "Prop"}, {"position", Json::array({-2, 0.5, 5})},
                    {"components", Json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                                                {{"type", "BoxCollider"}}})}};

TEST_F(Shooting, PropOnTheFirstEndIsPulledInAndThrownAtTheNextTap) {
    open(threeStanding(Json::array({kProp})));
    silk::GameObject* barrel = world->findByPath("Barrel");
    tapAt(barrel->transform().position());
    ASSERT_TRUE(runUntil(*world, 2.0, [&] { return hero->_isPullingProp; }));
    EXPECT_FALSE(hero->canShoot) << "the pull gives the tap back, not the end";
    runFor(*world, 1.0);
    EXPECT_EQ(barrel->transform().position(), (Vector3{-2, 0.5f, 5})) << "it hangs until the player picks a target";

    const Vector3 target = body({0, 0, 8});
    tapAt(target);
    frames(*world, 2);
    // The clock is read two frames after the tap, so the measured time comes out slightly short of
    // the full 1.6 s; the 0.05 tolerance covers that.
    const double tapped = world->clock().time;
    // 0.8 s turning, then up to the throw position in 0.8 s, then thrown.
    ASSERT_TRUE(runUntil(*world, 2.5, [&] { return !hero->_isPullingProp; }));
    EXPECT_NEAR(world->clock().time - tapped, 1.6, 0.05);
    auto* rb = barrel->getComponent<silk::Rigidbody>();
    // The throw has to free the body, as a kinematic one would ignore the velocity it is given.
    EXPECT_FALSE(rb->isKinematic());
    frames(*world, 2);
    const Vector3 heading = rb->velocity().normalized();
    // Measured from where the barrel is now, not from where it hung, because the pull has carried
    // it to the throw position. The 0.95 below allows about 18 degrees off the straight line.
    const Vector3 wanted = (target - barrel->transform().position()).normalized();
    EXPECT_GT(Vector3::dot(heading, wanted), 0.95f) << "thrown at the tapped point";
    EXPECT_TRUE(hero->canShoot);
    // A pull and throw does not count as an end sent out, so the next tap starts a web from its
    // first end.
    EXPECT_EQ(hero->shotCount, 0);
}

TEST_F(Shooting, EvadeWindowDuringAPullDropsThePropAndEmptiesTheHand) {
    open(threeStanding(Json::array({kProp})));
    tapAt(world->findByPath("Barrel")->transform().position());
    ASSERT_TRUE(runUntil(*world, 2.0, [&] { return hero->_isPullingProp; }));
    // Kept before the evade, which puts another web in the hero's hand; otherwise there would be
    // nothing left to ask whether the old one is gone.
    const silk::Ref<silk::GameObject> held = hero->webControll;
    hero->StartEvading();
    EXPECT_FALSE(hero->_isPullingProp);
    EXPECT_TRUE(hero->isEvading);
    EXPECT_TRUE(hero->canShoot);
    EXPECT_EQ(hero->shotCount, 0);
    // The dropped web is checked a frame later, while the flags above must already be right when
    // the call returns.
    frames(*world, 1);
    EXPECT_FALSE(held);
    // The next tap is the evade, not a shot.
    tapAt(body({0, 0, 8}));
    frames(*world, 3);
    EXPECT_TRUE(hero->isEvadedBullet);
    EXPECT_EQ(hero->shotCount, 0);
}

// The second model has a hand and a throw position of its own. The hero's references to them are
// filled in by the test after the level opens, and must be set before the switch.
TEST_F(Shooting, ModelSwitchMovesTheWebToThatModelsHand) {
    const Json pig = {{"id", "pig"}, {"name", "Round"}, {"position", Json::array({5, 0, 0})}, {"children", Json::array({
        {{"name", "Hand"}, {"position", Json::array({0, 1, 0})}}, {{"name", "Throw"}}})},
        {"components", Json::array({{{"type", "Animator"}}})}};
    open(threeStanding(Json::array({pig})));
    hero->_spiderPigAnimator = find<silk::Animator>(*world, "Round");
    hero->_spiderPigRightHand = world->findByPath("Round/Hand");
    hero->_spiderPigPropsThrowPosition = world->findByPath("Round/Throw");
    hero->EnableSpiderPig();
    EXPECT_EQ(moving->_animator.get(), hero->_spiderPigAnimator.get()) << "the movement plays the same model";
    // The web is checked only after this reset, which puts it under the hand of the model now in
    // use. The order matters: the switch comes first.
    hero->ResetWebShooter();
    EXPECT_EQ(hero->webControll->transform().parent(), &world->findByPath("Round/Hand")->transform());
}

TEST_F(Shooting, RopeWhipsOnceFromTheHandToTheFirstEndThenLiesStraight) {
    open(threeStanding());
    WebShooter* shooter = hero->webShooter.get();
    auto* line = shooter->gameObject().getComponent<silk::LineRenderer>();
    // Chosen while the web is still in the hand, since that is the only time the colour and effect
    // can be changed, as the end of this test shows.
    hero->currentWebElement.webElementType = WebElementType::Fire;
    hero->SetNewWebColor();
    EXPECT_EQ(shooter->_currentWebFx.get(), shooter->_fireFx.get());
    EXPECT_EQ(line->positionCount(), 0);

    tapAt(body({0, 0, 8}));
    ASSERT_TRUE(runUntil(*world, 1.5, [&] { return shooter->draw; }));
    EXPECT_TRUE(shooter->_fireFx->gameObject().activeSelf()) << "the element runs along the rope";
    frames(*world, 2);
    // Eight segments need nine points: index 0 lies at the hand and index 8 at the drawn end.
    ASSERT_EQ(line->positionCount(), 8 + 1);
    const Vector3 start = shooter->_startWebPosition->transform().position();
    EXPECT_LT(Vector3::distance(line->position(0), start), 1e-4f);
    EXPECT_LT(Vector3::distance(line->position(8), shooter->_currentGrapplePosition), 1e-4f)
        << "a whole number of half waves ends on the drawn end";
    EXPECT_LT(Vector3::distance(shooter->_fireFx->transform().position(), start), 1e-4f);

    // Rises at 20 a second to just over 5, falls back as fast, then stays 0.
    float peak = 0;
    // The peak is sampled on each check, and the wait ends only when the strength is 0 on the way
    // back, not the 0 it starts from. At 20 a second, 0.25 s up and 0.25 s down fit well within
    // the second.
    runUntil(*world, 1.0, [&] {
        peak = std::max(peak, shooter->_strength);
        return shooter->_back && shooter->_strength == 0;
    });
    EXPECT_GT(peak, 5.0f);
    // The turn comes on the first frame above 5, so the strength can overshoot by at most one
    // frame's rise.
    EXPECT_LT(peak, 5.0f + 20 * fighttest::kFrame + 1e-4f);
    frames(*world, 1);
    float bend = 0;
    const Vector3 end = line->position(8);
    for (int i = 0; i <= 8; ++i) {
        // The part of each point that lies along the rope is taken away, leaving its distance to
        // the side. On a straight rope that is 0 for all nine points, so the largest one is the
        // bend.
        const Vector3 off = line->position(i) - start;
        const Vector3 along = (end - start).normalized();
        bend = std::max(bend, (off - along * Vector3::dot(off, along)).length());
    }
    EXPECT_LT(bend, 1e-3f);

    // The colour and effect no longer change once the first end is out; the effect only goes off.
    hero->currentWebElement.webElementType = WebElementType::Default;
    hero->SetNewWebColor();
    EXPECT_FALSE(shooter->_fireFx->gameObject().activeSelf());
    EXPECT_EQ(shooter->_currentWebFx.get(), shooter->_fireFx.get());
}

}  // namespace
