#pragma once
// The hero of a flying level. Holding a finger down swings him forward and up on a web; letting go (or
// holding too long) drops him into an air-roll; the ground makes him run, a wall makes him climb or run
// up it, a ring throws him forward, and touching the villain hands him to the win cutscene. Every push
// goes through the body on his root; only his visible model (_view) is ever turned.

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/physics_layers.h"
#include "game/core/hero_model_switch.h"
#include "game/flying/character_states.h"

namespace silk {
class LineRenderer;
class Rigidbody;
class TrailRenderer;
}  // namespace silk

class ConfigFlying;
class GlobalConfig;

class CharacterFlying : public HeroModelSwitch {
public:
    static constexpr int kModelSwitchRank = 10;

    silk::Ref<silk::Rigidbody> _rigidbody;
    silk::Ref<silk::Animator> _animator;
    silk::Ref<silk::GameObject> _view;
    silk::Ref<silk::LineRenderer> _lineRenderer;
    silk::Ref<silk::GameObject> _webStartPos;
    silk::Ref<silk::GameObject> _wallCheckRayStartPos;
    silk::Layers _wallCheckLayerMask;
    std::shared_ptr<silk::OverrideController> _animatorOverrideController;
    std::vector<silk::ClipAsset> _userStopFlyingAnimations;
    std::vector<float> _userStopFlyingAnimationsSpeeds;
    std::vector<silk::ClipAsset> _autoStopFlyingAnimations;
    std::vector<float> _autoStopFlyingAnimationsSpeeds;
    silk::ClipAsset _defaultStopFlyingClip;
    silk::Ref<silk::TrailRenderer> _trail1, _trail2;
    silk::Ref<silk::GameObject> _speedFx;
    silk::Ref<silk::Animator> _spiderManAnimator;
    silk::Ref<silk::GameObject> _spiderManWebStartPos;
    silk::Ref<silk::TrailRenderer> _spiderManTrail1, _spiderManTrail2;
    silk::Ref<silk::Animator> _spiderPigAnimator;
    silk::Ref<silk::GameObject> _spiderPigWebStartPos;
    silk::Ref<silk::TrailRenderer> _spiderPigTrail1, _spiderPigTrail2;
    silk::Ref<silk::Animator> _huggyWuggyAnimator;
    silk::Ref<silk::GameObject> _huggyWuggyWebStartPos;
    silk::Ref<silk::TrailRenderer> _huggyWuggyTrail1, _huggyWuggyTrail2;
    float _startMaxForwardSpeed = 0;
    float _maxForwardSpeed = 0;
    float _flyTime = 0;
    bool _isStarted = false;
    bool _isKicked = false;
    CharacterStates _currentCharacterState = CharacterStates::Idle;
    silk::Ref<ConfigFlying> _config;
    silk::Ref<GlobalConfig> _global;

    // The model does not turn until the first swing has lasted this long.
    static constexpr float kStartTurnAfter = 0.2f;
    // How far ahead the climbing hero looks for his wall.
    static constexpr float kWallCheckDistance = 20;
    // The view's turn onto and off a wall being run up, and the local step it takes onto the wall.
    static constexpr float kWallViewSeconds = 0.3f;
    static constexpr float kWallRunViewPitch = 270;
    // Once he has landed after the kick, he runs this long before standing still for good.
    static constexpr float kStopAfterLanding = 0.5f;
    // Trail lifetime at the normal speed limit.
    static constexpr float kTrailSecondsAtLimit = 0.1f;

    static void describe(silk::Describe<CharacterFlying>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onFixedStep() override;
    void onCollisionEnter(const silk::Collision& collision) override;
    void onTriggerEnter(silk::Collider& other) override;

    // Lets go of the web and takes up `newState`.
    void StopFlying(CharacterStates newState);
    // Only sets the state (scene bindings).
    void SetState(CharacterStates newCharacterState);

    int modelSwitchRank() const override { return kModelSwitchRank; }
    void EnableSpiderMan() override;
    void EnableSpiderPig() override;
    void EnableHuggyWuggy() override;

private:
    // The air-roll overrides of one clip list: one per clip over the model's controller, made at the
    // first roll of that list and handed to the animator at each choice, so a roll allocates nothing.
    struct AirRolls {
        std::shared_ptr<const silk::Controller> controller;
        std::vector<std::shared_ptr<silk::OverrideController>> overrides;
    };

    bool pressed() const;
    bool released() const;
    void startSwing();
    void climb();
    void decaySpeedLimit();
    void turnModel();
    void pushForward();
    void addExtraGravity();
    void chooseAirRoll(const std::vector<silk::ClipAsset>& clips, const std::vector<float>& speeds, AirRolls& rolls);
    void hideWeb();
    void setFlag(const char* name, bool value);
    void landOnGround();
    void hitWall();
    void flyThroughRing(class RingFlying& ring);
    void showTrails(bool shown);
    void useModel(const silk::Ref<silk::Animator>& animator, const silk::Ref<silk::GameObject>& webStart,
                  const silk::Ref<silk::TrailRenderer>& trail1, const silk::Ref<silk::TrailRenderer>& trail2);
    void setStateOp(int state) { SetState(static_cast<CharacterStates>(state)); }
    silk::Sequence stopAfterLanding();
    silk::Sequence trailsOff();

    AirRolls userRolls_, autoRolls_;
};
