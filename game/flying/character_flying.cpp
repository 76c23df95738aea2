/*
 * Runs the hero as a state machine split over two clocks. Each frame reads the touch, changes
 * state, moves him up walls and updates web, trails and model; each physics step applies the
 * pushes for the current state and ends a swing that has lasted too long. Contacts with ground,
 * walls, rings and the villain cut in between and switch state or start timed sequences. The
 * config must be found before he can move, and _isKicked, once set, shuts out touch for the rest
 * of the level.
 */
#include "game/flying/character_flying.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/line_renderer.h"
#include "engine/render/components/trail_renderer.h"
#include "engine/tween/tweens.h"
#include "game/core/global_config.h"
#include "game/flying/config_flying.h"
#include "game/flying/ring_flying.h"
#include "game/flying/villain_flying_hoverboard.h"
#include "game/flying/win_cutscene.h"

SILK_COMPONENT(CharacterFlying);

void CharacterFlying::describe(silk::Describe<CharacterFlying>& d) {
    d.base<HeroModelSwitch>();
    d.field("_rigidbody", &CharacterFlying::_rigidbody);
    d.field("_animator", &CharacterFlying::_animator);
    d.field("_view", &CharacterFlying::_view);
    d.field("_lineRenderer", &CharacterFlying::_lineRenderer);
    d.field("_webStartPos", &CharacterFlying::_webStartPos);
    d.field("_wallCheckRayStartPos", &CharacterFlying::_wallCheckRayStartPos);
    d.field("_wallCheckLayerMask", &CharacterFlying::_wallCheckLayerMask);
    d.field("_userStopFlyingAnimations", &CharacterFlying::_userStopFlyingAnimations);
    d.field("_userStopFlyingAnimationsSpeeds", &CharacterFlying::_userStopFlyingAnimationsSpeeds);
    d.field("_autoStopFlyingAnimations", &CharacterFlying::_autoStopFlyingAnimations);
    d.field("_autoStopFlyingAnimationsSpeeds", &CharacterFlying::_autoStopFlyingAnimationsSpeeds);
    d.field("_defaultStopFlyingClip", &CharacterFlying::_defaultStopFlyingClip);
    d.field("_trail1", &CharacterFlying::_trail1);
    d.field("_trail2", &CharacterFlying::_trail2);
    d.field("_speedFx", &CharacterFlying::_speedFx);
    d.field("_spiderManAnimator", &CharacterFlying::_spiderManAnimator);
    d.field("_spiderManWebStartPos", &CharacterFlying::_spiderManWebStartPos);
    d.field("_spiderManTrail1", &CharacterFlying::_spiderManTrail1);
    d.field("_spiderManTrail2", &CharacterFlying::_spiderManTrail2);
    d.field("_spiderPigAnimator", &CharacterFlying::_spiderPigAnimator);
    d.field("_spiderPigWebStartPos", &CharacterFlying::_spiderPigWebStartPos);
    d.field("_spiderPigTrail1", &CharacterFlying::_spiderPigTrail1);
    d.field("_spiderPigTrail2", &CharacterFlying::_spiderPigTrail2);
    d.field("_huggyWuggyAnimator", &CharacterFlying::_huggyWuggyAnimator);
    d.field("_huggyWuggyWebStartPos", &CharacterFlying::_huggyWuggyWebStartPos);
    d.field("_huggyWuggyTrail1", &CharacterFlying::_huggyWuggyTrail1);
    d.field("_huggyWuggyTrail2", &CharacterFlying::_huggyWuggyTrail2);
    d.field("_startMaxForwardSpeed", &CharacterFlying::_startMaxForwardSpeed);
    d.field("_maxForwardSpeed", &CharacterFlying::_maxForwardSpeed);
    d.field("_flyTime", &CharacterFlying::_flyTime);
    d.field("_isStarted", &CharacterFlying::_isStarted);
    d.field("_isKicked", &CharacterFlying::_isKicked);
    d.field("_currentCharacterState", &CharacterFlying::_currentCharacterState);
    d.field("_config", &CharacterFlying::_config);
    d.field("_global", &CharacterFlying::_global);
    // Bindings pass the state as a number, so renumbering CharacterStates would change what they
    // select.
    d.op("SetState", &CharacterFlying::setStateOp);
}

void CharacterFlying::onCreate() {
    _config = world().findObjectOfType<ConfigFlying>();
    _global = world().findObjectOfType<GlobalConfig>();
    const std::string who = gameObject().path() + ": CharacterFlying";
    if (!_config) silk::log::error(who, " finds no ConfigFlying; the hero will not move");
    if (!_global) silk::log::error(who, " finds no GlobalConfig; the first touch will never start him");
    if (!_rigidbody) silk::log::error(who, "._rigidbody is not set; the hero will not move");
    if (!_view) silk::log::error(who, "._view is not set; the model will not turn");
    // A mismatch is only reported: chooseAirRoll checks the index against the speeds, and a clip
    // without one plays at whatever multiplier was set last.
    if (_userStopFlyingAnimations.size() != _userStopFlyingAnimationsSpeeds.size() ||
        _autoStopFlyingAnimations.size() != _autoStopFlyingAnimationsSpeeds.size())
        silk::log::error(who, ": each air-roll clip list needs one speed per clip");
}

void CharacterFlying::onStart() {
    // Both limits start equal, so decaySpeedLimit has nothing to take off until a swing raises
    // _maxForwardSpeed.
    if (const ConfigFlying* config = _config.get()) _startMaxForwardSpeed = _maxForwardSpeed = config->maxForwardSpeed;
}

// --- Touch and state, every frame ----------------------------------------------------------------

bool CharacterFlying::pressed() const { return !_isKicked && silk::input::pointerPressed(); }
// After the kick a lifted finger no longer ends the swing; the time limit in onFixedStep, the
// ground or a wall does.
bool CharacterFlying::released() const { return !_isKicked && silk::input::pointerReleased(); }

void CharacterFlying::onFrame() {
    const ConfigFlying* config = _config.get();
    if (!config) return;
    const float dt = silk::Time::deltaTime();
    switch (_currentCharacterState) {
        case CharacterStates::Idle: {
            const GlobalConfig* global = _global.get();
            // Idle is also the final state after the win, and there pressed() stays false because
            // of _isKicked, so he cannot take off again.
            if (pressed() && global && global->isGameStart) startSwing();
            break;
        }
        case CharacterStates::Flying:
            if (pressed()) startSwing();
            if (released()) {
                // The roll is chosen before StopFlying clears isFlying, so its clip is already in
                // place when the animator leaves the flying state.
                chooseAirRoll(_userStopFlyingAnimations, _userStopFlyingAnimationsSpeeds, userRolls_);
                StopFlying(CharacterStates::Falling);
            }
            turnModel();
            _flyTime += dt;
            // startSwing resets _flyTime, so short swings do not add up: 0.1 s followed by 0.15 s
            // leaves the model unturned. Once set, the flag stays set.
            if (_flyTime > kStartTurnAfter) _isStarted = true;
            break;
        case CharacterStates::Falling:
            if (pressed()) startSwing();
            // The model is not turned here, so it keeps the rotation it had when the air-roll
            // began.
            decaySpeedLimit();
            break;
        case CharacterStates::Running:
            if (pressed()) startSwing();
            decaySpeedLimit();
            turnModel();
            break;
        case CharacterStates::Climbing:
            // Touch is not read on a wall; he leaves it only by climbing past the top.
            climb();
            break;
    }

    silk::LineRenderer* web = _lineRenderer.get();
    // Only the hand's end follows him. The far end stays where startSwing put it, so he swings
    // past a fixed point. Point 0 exists even while the web is hidden, since hideWeb keeps one
    // point.
    if (const silk::GameObject* hand = _webStartPos.get(); web && hand) web->setPosition(0, hand->transform().position());
    silk::TrailRenderer* trail1 = _trail1.get();
    if (trail1 && trail1->gameObject().activeSelf() && _startMaxForwardSpeed > 0) {
        const silk::Rigidbody* body = _rigidbody.get();
        // Trail length follows forward speed: with a normal limit of 20, speed 20 gives 0.1 s and
        // speed 30 gives 0.15 s. The first trail's active flag decides for both.
        const float lifetime = (body ? body->velocity().z : 0) / _startMaxForwardSpeed * kTrailSecondsAtLimit;
        trail1->time = lifetime;
        if (silk::TrailRenderer* trail2 = _trail2.get()) trail2->time = lifetime;
    }
}

// Begins a swing from any state that reads touch, or restarts the one in progress. It uses _config
// unchecked, relying on onFrame having returned early without one.
void CharacterFlying::startSwing() {
    const ConfigFlying& config = *_config;
    if (silk::Rigidbody* body = _rigidbody.get()) {
        const silk::Vector3 v = body->velocity();
        // Dropping the vertical speed keeps an earlier fall from eating up the lift of the new
        // swing.
        body->setVelocity({v.x, 0, v.z});
    }
    _flyTime = 0;
    setFlag("isFlying", true);
    setFlag("isGrounded", false);
    if (silk::Animator* animator = _animator.get()) animator->setTrigger("swing");
    // Built from the starting limit rather than the current one, so quick repeated swings do not
    // stack: 20 plus 5 is 25 every time.
    _maxForwardSpeed = _startMaxForwardSpeed + config.additionalMaxForwardSpeed;
    if (silk::LineRenderer* web = _lineRenderer.get()) {
        const silk::GameObject* hand = _webStartPos.get();
        const silk::Vector3 from = hand ? hand->transform().position() : transform().position();
        web->setPositionCount(2);
        web->setPosition(0, from);
        web->setPosition(1, from + silk::Vector3::up() * config.webEndPosOffsetY);
    }
    _currentCharacterState = CharacterStates::Flying;
}

// Moves him up through the transform, not by forces, until the ray no longer meets a wall. The ray
// is cast before the step, so he still rises once more in the frame that finds the top.
void CharacterFlying::climb() {
    const ConfigFlying& config = *_config;
    const silk::GameObject* rayStart = _wallCheckRayStartPos.get();
    const silk::Vector3 origin = rayStart ? rayStart->transform().position() : transform().position();
    const bool wallAhead = silk::Physics::raycast(origin, transform().forward(), kWallCheckDistance, _wallCheckLayerMask);

    silk::Rigidbody* body = _rigidbody.get();
    // Cleared each frame, so speed gathered by the body cannot drag him off the wall or add to the
    // climb.
    if (body) body->setVelocity({0, 0, 0});
    const float speed = config.toggleWallRun ? config.wallRunSpeed : config.climbSpeed;
    transform().translate(silk::Vector3::up() * (speed * silk::Time::deltaTime()), silk::Space::Self);
    if (wallAhead) return;

    // Over the top. The impulse acts on the body at once, so it comes after the stop above.
    if (body) body->addForce(silk::Vector3::up() * config.jumpFromWallForce, silk::ForceMode::Impulse);
    setFlag("isWall", false);
    // Undoes what hitWall set up for a wall run: the grounded flag, and the tilt and shift of the
    // view. The old tweens are killed first, or both pairs would pull at the same transform.
    if (config.toggleWallRun) {
        setFlag("isGrounded", false);
        if (silk::GameObject* view = _view.get()) {
            silk::tweens::kill(view->transform());
            silk::tweens::rotate(view->transform(), silk::Vector3{0, 0, 0}, kWallViewSeconds);
            silk::tweens::moveLocal(view->transform(), silk::Vector3{0, 0, 0}, kWallViewSeconds);
        }
    }
    _currentCharacterState = CharacterStates::Falling;
}

// Lets the swing's extra speed fade instead of ending at once. From 25 towards 20 at 5 per second,
// a 0.02 s frame takes off 0.1. The test looks one step ahead, so the limit never drops below the
// starting one and may rest up to a step above it.
void CharacterFlying::decaySpeedLimit() {
    const float step = silk::Time::deltaTime() * _config->forwardSlowSpeed;
    if (_startMaxForwardSpeed < _maxForwardSpeed - step) _maxForwardSpeed -= step;
}

// Turns only the view. The root keeps its heading, which pushForward and the wall ray both depend
// on.
void CharacterFlying::turnModel() {
    if (!_isStarted) return;
    silk::GameObject* view = _view.get();
    const silk::Rigidbody* body = _rigidbody.get();
    if (!view || !body) return;
    const silk::GameObject* hand = _webStartPos.get();
    const silk::Vector3 p = hand ? hand->transform().position() : transform().position();
    const silk::Vector3 v = body->velocity();
    // The hand's position is part of the direction, as the turn has always been tuned with it.
    const silk::Vector3 look = p + silk::Vector3{v.x, 2 * v.y, v.z} * _config->rotationMultiplier;
    // A direction of almost no length has no heading to look along, so the model keeps its
    // rotation.
    if (look.sqrLength() < 1e-8f) return;
    const silk::Quaternion target = silk::Quaternion::lookRotation(look, silk::Vector3::up());
    const float t = silk::clamp01(silk::Time::deltaTime() * _config->rotationSpeed);
    view->transform().setRotation(silk::Quaternion::lerp(view->transform().rotation(), target, t));
}

// --- Forces, every physics step ------------------------------------------------------------------

void CharacterFlying::onFixedStep() {
    // Forces are applied here rather than in onFrame so that they keep pace with the physics
    // steps, whatever the frame rate.
    const ConfigFlying* config = _config.get();
    silk::Rigidbody* body = _rigidbody.get();
    if (!config || !body) return;
    switch (_currentCharacterState) {
        case CharacterStates::Flying:
            pushForward();
            // Lift stops above maxUpSpeed but does not brake; the extra gravity below then slows
            // the rise.
            if (body->velocity().y <= config->maxUpSpeed)
                body->addForce(silk::Vector3::up() * (config->flyingUpForce * silk::Time::fixedDeltaTime()));
            // Holding too long ends the swing as letting go does, but with a roll from the
            // automatic list. The change to Falling keeps this from running again on the next
            // step.
            if (_flyTime >= config->maxFlyingTime) {
                chooseAirRoll(_autoStopFlyingAnimations, _autoStopFlyingAnimationsSpeeds, autoRolls_);
                StopFlying(CharacterStates::Falling);
            }
            addExtraGravity();
            break;
        case CharacterStates::Falling:
        case CharacterStates::Running:
            pushForward();
            addExtraGravity();
            break;
        // Climbing is moved by climb() and Idle stands still, so neither gets a push.
        case CharacterStates::Climbing:
        case CharacterStates::Idle:
            break;
    }
}

// Keeps forward speed near _maxForwardSpeed by flipping one constant force. At a limit of 20,
// speed 19 is pushed on and speed 21 pushed back. The limit is compared with world z, so the
// street has to run along z.
void CharacterFlying::pushForward() {
    silk::Rigidbody& body = *_rigidbody;
    const silk::Vector3 force = transform().forward() * (_config->flyingForwardForce * silk::Time::fixedDeltaTime());
    // Over the limit the same force brakes him back to it.
    body.addForce(body.velocity().z <= _maxForwardSpeed ? force : force * -1.0f);
}

void CharacterFlying::addExtraGravity() {
    // The config's gravity is a positive number that pulls down. In a swing it works against the
    // lift: with flyingUpForce 900 and gravity 400, the net upward force is 500 times the step.
    _rigidbody->addForce(silk::Vector3::up() * (-_config->gravity * silk::Time::fixedDeltaTime()));
}

// --- Letting go ------------------------------------------------------------------------------------

void CharacterFlying::StopFlying(CharacterStates newState) {
    // Chooses no air-roll itself: letting go and the time limit do that first, while landing and
    // hitting a wall go without.
    setFlag("isFlying", false);
    hideWeb();
    _currentCharacterState = newState;
}

void CharacterFlying::SetState(CharacterStates newCharacterState) { _currentCharacterState = newCharacterState; }

// Swaps the default stop clip for a random one from the list by handing the animator a prepared
// override controller, then sets that clip's speed. With no animator, controller or clips, the
// previous roll stays in place.
void CharacterFlying::chooseAirRoll(const std::vector<silk::ClipAsset>& clips, const std::vector<float>& speeds,
                                    AirRolls& rolls) {
    silk::Animator* animator = _animator.get();
    if (!animator || clips.empty()) return;
    std::shared_ptr<const silk::Controller> controller = animator->controller();
    if (!controller) return;
    // The cache holds a shared pointer to the controller it was built for, so a new controller can
    // never turn up at the same address and pass for the old one. The clip list must keep its size
    // while the cache stands, as the index below is drawn from the list.
    if (rolls.controller != controller) {
        // Another model's controller (or the first roll): wrap it once for each clip of the list.
        rolls.controller = controller;
        rolls.overrides.clear();
        for (const silk::ClipAsset& clip : clips) {
            auto overrides = std::make_shared<silk::OverrideController>(controller);
            if (_defaultStopFlyingClip && clip) overrides->set(_defaultStopFlyingClip->name, clip.shared());
            // Added even when nothing was replaced, so that overrides[i] always belongs to
            // clips[i].
            rolls.overrides.push_back(std::move(overrides));
        }
    }
    const int index = silk::Random::shared().range(0, static_cast<int>(clips.size()));
    _animatorOverrideController = rolls.overrides[index];
    animator->setOverrideController(_animatorOverrideController);
    if (index < static_cast<int>(speeds.size())) animator->setNumber("airRollMultiplier", speeds[index]);
}

void CharacterFlying::hideWeb() {
    // One point draws no line, yet keeps index 0 valid for the position onFrame writes each frame.
    if (silk::LineRenderer* web = _lineRenderer.get()) web->setPositionCount(1);
}

void CharacterFlying::setFlag(const char* name, bool value) {
    if (silk::Animator* animator = _animator.get()) animator->setFlag(name, value);
}

// --- Contacts --------------------------------------------------------------------------------------

void CharacterFlying::onCollisionEnter(const silk::Collision& collision) {
    // Contacts on layers other than these two change nothing.
    const int layer = collision.gameObject().layer();
    if (layer == silk::Layers::nameToLayer("Ground")) landOnGround();
    else if (layer == silk::Layers::nameToLayer("Walls")) hitWall();
}

void CharacterFlying::landOnGround() {
    hideWeb();
    setFlag("isFlying", false);
    setFlag("isGrounded", true);
    if (silk::GameObject* view = _view.get()) view->transform().setRotation(silk::Quaternion::identity());
    StopFlying(CharacterStates::Running);
    // Landing after the kick starts the final stop. Until its wait is over he is Running and still
    // pushed forward.
    if (_isKicked) startSequence(stopAfterLanding(), "StopAfterLanding");
}

// Puts him on the wall in one of two styles. A wall run keeps the grounded flag and eases the view
// into its tilt; a climb raises isWall and sets the view upright at once. Both end in Climbing,
// where climb() reads the same toggle for its speed.
void CharacterFlying::hitWall() {
    hideWeb();
    setFlag("isFlying", false);
    silk::GameObject* view = _view.get();
    if (_config && _config->toggleWallRun) {
        setFlag("isGrounded", true);
        if (view) {
            // A wall met again before the last turn ended (the lip at the top) starts from here.
            silk::tweens::kill(view->transform());
            silk::tweens::rotate(view->transform(), silk::Vector3{kWallRunViewPitch, 0, 0}, kWallViewSeconds);
            silk::tweens::moveLocal(view->transform(), silk::Vector3{0, 0, 1}, kWallViewSeconds);
        }
    } else {
        setFlag("isGrounded", false);
        setFlag("isWall", true);
        if (view) view->transform().setRotation(silk::Quaternion::identity());
    }
    StopFlying(CharacterStates::Climbing);
}

silk::Sequence CharacterFlying::stopAfterLanding() {
    co_await silk::Seconds(kStopAfterLanding);
    if (silk::Animator* animator = _animator.get()) animator->setTrigger("idle");
    // A kinematic body ignores forces and gravity, so he stays where he stopped.
    if (silk::Rigidbody* body = _rigidbody.get()) body->setKinematic(true);
    _currentCharacterState = CharacterStates::Idle;
}

void CharacterFlying::onTriggerEnter(silk::Collider& other) {
    silk::GameObject& object = other.gameObject();
    if (RingFlying* ring = object.getComponent<RingFlying>()) {
        flyThroughRing(*ring);
        return;
    }
    if (object.getComponent<VillainFlyingHoverboard>() && !_isKicked) {
        // Set before the cutscene is called, so touching the villain again cannot win twice.
        _isKicked = true;
        if (WinCutscene* win = world().findObjectOfType<WinCutscene>()) win->Win();
        else silk::log::error(gameObject().path(), ": the hero reached the villain but the scene has no WinCutscene");
    }
}

// The impulse may carry him over the speed limit; pushForward then brakes him back step by step,
// so the boost fades by itself.
void CharacterFlying::flyThroughRing(RingFlying& ring) {
    if (silk::Rigidbody* body = _rigidbody.get())
        body->addForce(transform().forward() * _config->ringAdditionalForce, silk::ForceMode::Impulse);
    ring.Activate();
    showTrails(true);
    // A countdown left from an earlier ring would hide the trails too soon; stopping it gives each
    // ring the full trailsOffTime.
    stopAllSequences();
    startSequence(trailsOff(), "TrailsOff");
}

silk::Sequence CharacterFlying::trailsOff() {
    co_await silk::Seconds(_config->trailsOffTime);
    showTrails(false);
}

void CharacterFlying::showTrails(bool shown) {
    if (silk::TrailRenderer* t = _trail1.get()) t->gameObject().setActive(shown);
    if (silk::TrailRenderer* t = _trail2.get()) t->gameObject().setActive(shown);
    if (silk::GameObject* fx = _speedFx.get()) fx->setActive(shown);
}

// --- Hero models -------------------------------------------------------------------------------------

void CharacterFlying::useModel(const silk::Ref<silk::Animator>& animator, const silk::Ref<silk::GameObject>& webStart,
                               const silk::Ref<silk::TrailRenderer>& trail1, const silk::Ref<silk::TrailRenderer>& trail2) {
    // Points the shared fields at the chosen model's parts, so the rest of the class needs no
    // knowledge of skins. The air-roll caches need no reset here, since chooseAirRoll rebuilds
    // them when it meets a different controller.
    _animator = animator;
    _webStartPos = webStart;
    _trail1 = trail1;
    _trail2 = trail2;
    // The skin can be applied while the scene is still being created, before any search here has run.
    if (WinCutscene* win = world().findObjectOfType<WinCutscene>(true)) win->_characterAnimator = animator;
}

void CharacterFlying::EnableSpiderMan() { useModel(_spiderManAnimator, _spiderManWebStartPos, _spiderManTrail1, _spiderManTrail2); }
void CharacterFlying::EnableSpiderPig() { useModel(_spiderPigAnimator, _spiderPigWebStartPos, _spiderPigTrail1, _spiderPigTrail2); }
void CharacterFlying::EnableHuggyWuggy() {
    useModel(_huggyWuggyAnimator, _huggyWuggyWebStartPos, _huggyWuggyTrail1, _huggyWuggyTrail2);
}
