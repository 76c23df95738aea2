#pragma once
// A villain who swings on webs like the hero instead of riding a board: every 50 m of travel it lets
// go, rolls and falls for two or three seconds (or until it is close to the ground), then shoots a new
// web and rises. Near the finish it follows the hero's height; at the finish it hangs on a web facing
// him and waits.

#include "game/flying/villain_flying_hoverboard.h"
#include "engine/physics/physics_layers.h"

namespace silk {
class Animator;
class LineRenderer;
}  // namespace silk

class WinCutscene;

class VillainFlyingWeb : public VillainFlyingHoverboard {
public:
    silk::Ref<silk::LineRenderer> _lineRenderer;
    silk::Ref<silk::GameObject> _webStartPosition;
    silk::Ref<silk::Animator> _animator;
    silk::Ref<silk::GameObject> _view;
    silk::Layers _raycastLayerMask;
    silk::Vector3 _lastSwingPosition;
    bool _webShooted = false;
    bool _lerpPlayer = false;
    bool _isOnFinish = false;
    silk::Ref<WinCutscene> _win;
    float _flyTime = 0;

    // The web's anchor above the hand.
    static constexpr float kWebHeight = 80;
    // Travel between two swings, and the time spent falling between them.
    static constexpr float kSwingEvery = 50;
    static constexpr float kMinFallSeconds = 2, kMaxFallSeconds = 3;
    // Closer to the ground than this it swings at once.
    static constexpr float kLowHeight = 5;
    static constexpr float kGroundRayLength = 1000;
    // Falling and rising rates, units per second.
    static constexpr float kFallRate = 10, kRiseShare = 0.4f;
    // Closer to the finish than this (along Z) it follows the hero's height.
    static constexpr float kNearFinish = 30;

    static void describe(silk::Describe<VillainFlyingWeb>& d);

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(silk::Collider& other) override;

    void DropHoverboard() override {}

private:
    bool isFlying() const;
    void swing();
    void showWeb();
    void move();
    silk::Sequence redrawSpeedAndFall();
    silk::Sequence dash();
    silk::Sequence letGo();
};
