#pragma once
// The hero's way from point to point. He never walks: when his point is cleared, the crosshair of the
// next point appears; the player's tap makes him turn to it, shoot a web at it and swing along a
// one-second arc onto the next point's landing marker. After the last point he declares the win.

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/describe.h"

class CharacterShootingWebFighting;
class ConfigWebFighting;
class EnemiesTipsManager;
class GamePoint;
class GlobalConfig;
class SceneReferences;
class StartScreen;
class WebFightingProgressSlider;

class CharacterMovingWebFighting : public silk::Component {
public:
    silk::Ref<CharacterShootingWebFighting> _characterShooting;
    silk::Ref<silk::Animator> _animator;
    std::shared_ptr<silk::OverrideController> _animatorOverrideController;  // made anew per jump
    std::vector<silk::ClipAsset> _jumpAnimations;
    std::vector<float> _jumpAnimationsSpeed;
    silk::ClipAsset _defaultJumpClip;
    silk::Ref<GamePoint> currentGamePoint;
    int currentGamePointNumber = 0;
    silk::Ref<SceneReferences> _sceneReferences;
    silk::Ref<ConfigWebFighting> _config;
    silk::Ref<EnemiesTipsManager> _enemiesTipsManager;
    silk::Ref<StartScreen> _startScreen;
    silk::Ref<WebFightingProgressSlider> _progressSlider;
    silk::Ref<GlobalConfig> _global;

    // The swing: one second across, rising for the first half.
    static constexpr float kArcSeconds = 1.0f, kRiseSeconds = 0.5f;
    static constexpr float kRiseAboveHero = 2.0f, kRiseAboveLanding = 3.0f;
    // From every point but the first, the crosshair waits this long after the point is cleared.
    static constexpr float kPauseBeforeCrosshair = 1.0f;

    static void describe(silk::Describe<CharacterMovingWebFighting>& d);

    void onCreate() override;
    void onStart() override;

    void MoveToNextPoint();

private:
    silk::Sequence travel(silk::Vector3 endPoint);
    void chooseJumpAnimation();
    bool startScreenUp() const;
    bool tapped() const;
    void addProgress();
};
