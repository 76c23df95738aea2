/*
 * Flies the villain in a cycle of swings and falls. Once he is over 50 units from his last swing,
 * move starts letGo, which cuts the web and clears the animator's isFlying flag, so move lowers
 * him; swing, reached from letGo's timer or from low ground, sets the flag and he rises again.
 * Near the win cutscene the cycle gives up the height to the base class's followHeight, and the
 * finish trigger stops the sequences and leaves him on a fresh web.
 */
#include "game/flying/villain_flying_web.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/components/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/components/line_renderer.h"
#include "engine/tween/tweens.h"
#include "game/core/global_config.h"
#include "game/flying/config_flying.h"
#include "game/flying/win_cutscene.h"

SILK_COMPONENT(VillainFlyingWeb);

void VillainFlyingWeb::describe(silk::Describe<VillainFlyingWeb>& d) {
    d.base<VillainFlyingHoverboard>();
    d.field("_lineRenderer", &VillainFlyingWeb::_lineRenderer);
    d.field("_webStartPosition", &VillainFlyingWeb::_webStartPosition);
    d.field("_animator", &VillainFlyingWeb::_animator);
    d.field("_view", &VillainFlyingWeb::_view);
    d.field("_raycastLayerMask", &VillainFlyingWeb::_raycastLayerMask);
    d.field("_lastSwingPosition", &VillainFlyingWeb::_lastSwingPosition);
    d.field("_webShooted", &VillainFlyingWeb::_webShooted);
    d.field("_lerpPlayer", &VillainFlyingWeb::_lerpPlayer);
    d.field("_isOnFinish", &VillainFlyingWeb::_isOnFinish);
    d.field("_win", &VillainFlyingWeb::_win);
    d.field("_flyTime", &VillainFlyingWeb::_flyTime);
}

// Repeats the base lookups instead of calling the base onStart, whose redrawSpeed would run beside
// redrawSpeedAndFall and draw _speed as well.
void VillainFlyingWeb::onStart() {
    _global = world().findObjectOfType<GlobalConfig>();
    _config = world().findObjectOfType<ConfigFlying>();
    _win = world().findObjectOfType<WinCutscene>();
    const std::string who = gameObject().path() + ": VillainFlyingWeb";
    if (!_config) silk::log::error(who, " finds no ConfigFlying; it will not follow the hero");
    if (!_win) silk::log::error(who, " finds no WinCutscene; it will not know where the finish is");
    if (!_character) silk::log::error(who, "._character is not set; it will not follow the hero");
    _lastSwingPosition = transform().position();
    showWeb();
    startSequence(redrawSpeedAndFall(), "Speed");
}

silk::Sequence VillainFlyingWeb::redrawSpeedAndFall() {
    while (isActiveAndEnabled()) {
        if (const ConfigFlying* config = _config.get())
            _speed = silk::Random::shared().range(config->villainMinPositionLerpSpeedZ, config->villainMaxPositionLerpSpeedZ);
        // letGo reads this once, when its wait begins, so a later draw does not change the length
        // of a fall already under way.
        _flyTime = silk::Random::shared().range(kMinFallSeconds, kMaxFallSeconds);
        co_await silk::Seconds(kSpeedRedrawSeconds);
    }
}

bool VillainFlyingWeb::isFlying() const {
    const silk::Animator* animator = _animator.get();
    return animator && animator->getFlag("isFlying");
}

void VillainFlyingWeb::showWeb() {
    silk::LineRenderer* web = _lineRenderer.get();
    const silk::GameObject* hand = _webStartPosition.get();
    if (!web || !hand) return;
    const silk::Vector3 from = hand->transform().position();
    web->setPositionCount(2);
    web->setPosition(0, from);
    // The anchor is a fixed world point straight above the hand, with no search for a wall: a hand
    // at height 12 gives an anchor at 92.
    web->setPosition(1, from + silk::Vector3::up() * kWebHeight);
}

void VillainFlyingWeb::onFrame() {
    silk::LineRenderer* web = _lineRenderer.get();
    // Only the hand's end follows him; the anchor stays where showWeb put it, so the web slants as
    // he flies on. Point 0 is still there after letGo, which cuts the line to one point.
    if (const silk::GameObject* hand = _webStartPosition.get(); web && hand) web->setPosition(0, hand->transform().position());
    if (firstTouch()) {
        _isStarted = true;
        startSequence(dash(), "Dash");
    }
    if (_move) move();
}

// Height has three sources: the hero's height once _lerpPlayer is set, otherwise the swing and
// fall cycle, and no change at all on the finish without _lerpPlayer. Z is handled apart from it,
// and X is never changed.
void VillainFlyingWeb::move() {
    const float dt = silk::Time::deltaTime();
    const silk::Vector3 p = transform().position();
    float y = p.y, z = p.z;
    if (_lerpPlayer) {
        y = followHeight(y);
    } else if (!_isOnFinish) {
        silk::RayHit hit;
        // A ray that meets nothing counts as height 0, which is low: he does not sink where there
        // is no ground below, and if he has let go he swings at once.
        const float h = silk::Physics::raycast(p, silk::Vector3::down(), kGroundRayLength, _raycastLayerMask, hit) ? hit.distance : 0;
        // A 0.02 s frame lowers him by 0.2 units. The clamp limits one frame to 1 unit, reached at
        // 0.1 s.
        if (h > kLowHeight && !isFlying()) y -= silk::clamp01(dt * kFallRate);
        if (h <= kLowHeight && _webShooted) swing();
        // The same step times 0.4, so 0.08 units in a 0.02 s frame, or 4 units per second against
        // 10 when falling.
        if (isFlying()) y += kRiseShare * silk::clamp01(dt * kFallRate);
    }
    if (_moveForward) {
        z = followForward(z);
        // Nothing clears _lerpPlayer again, so the hero's height is followed from the next frame
        // to the end. With the cutscene at Z 1000 this happens once he is past 970.
        if (const WinCutscene* win = _win.get(); win && win->transform().position().z - z < kNearFinish) _lerpPlayer = true;
    }
    transform().setPosition({p.x, y, z});
    // _webShooted is true while he is without a web: set here and cleared by swing, it keeps this
    // test from starting another letGo during the fall. The distance is measured in all three
    // axes, so height gained or lost counts as travel too.
    if (silk::Vector3::distance(_lastSwingPosition, transform().position()) > kSwingEvery && !_webShooted && !_isOnFinish) {
        _webShooted = true;
        startSequence(letGo(), "LetGo");
    }
}

void VillainFlyingWeb::swing() {
    _webShooted = false;
    if (silk::Animator* animator = _animator.get()) {
        animator->setFlag("isFlying", true);
        animator->setTrigger("swing");
    }
    _lastSwingPosition = transform().position();
    showWeb();
}

silk::Sequence VillainFlyingWeb::letGo() {
    if (silk::Animator* animator = _animator.get()) {
        animator->setFlag("isFlying", false);
        animator->setTrigger("roll");
    }
    if (silk::LineRenderer* web = _lineRenderer.get()) web->setPositionCount(1);
    co_await silk::Seconds(_flyTime);
    swing();
}

// The base dash is private and not virtual, so onFrame is overridden as well in order to start
// this one. The letGo started here waits 2 to 3 s, longer than the 1.25 s of turn and dash; he
// loses no height meanwhile, because move runs only once _move is set.
silk::Sequence VillainFlyingWeb::dash() {
    startSequence(letGo(), "LetGo");
    if (silk::Animator* animator = _animator.get())
        silk::tweens::rotate(animator->transform(), silk::Vector3{0, 0, 0}, kTurnSeconds);
    silk::tweens::rotate(transform(), silk::Vector3{0, 0, 0}, kTurnSeconds);
    co_await silk::Seconds(kTurnSeconds);
    silk::tweens::moveZ(transform(), transform().position().z + kDashDistance, kDashSeconds);
    co_await silk::Seconds(kDashSeconds);
    _move = true;
    _moveForward = true;
    if (silk::BoxCollider* collider = box()) collider->setEnabled(true);
}

void VillainFlyingWeb::onTriggerEnter(silk::Collider& other) {
    if (!other.gameObject().compareTag("Finish")) return;
    // Must come first: a letGo still waiting would otherwise call swing later, and set isFlying
    // and the swing trigger over the idle pose.
    stopAllSequences();
    _isOnFinish = true;
    // Needed because letGo may have left the line with a single point.
    showWeb();
    if (silk::Animator* animator = _animator.get()) {
        animator->setTrigger("idle");
        animator->setFlag("isGrounded", true);
    }
    silk::tweens::rotate(transform(), silk::Vector3{0, kFinishYaw, 0}, kTurnSeconds);
    if (silk::GameObject* view = _view.get()) silk::tweens::rotateLocal(view->transform(), silk::Vector3{0, 0, 0}, kTurnSeconds);
    _moveForward = false;
    _lerpPlayer = true;
    _ySpeedMutliplier = kFinishHeightRate;
    reachForHero();
}
