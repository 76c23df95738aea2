#pragma once
// The end of a flying level, and its start report. When the hero touches the villain he is taken out of
// the player's hands and kicks the villain in slow motion; the villain drops its board, is knocked away
// and falls to the ground, the hero falls and lands, confetti shows, the level is reported complete and
// the win screen opens (the chests screen first when three keys wait). A flying level has no other end.

#include "engine/core/describe.h"
#include "engine/physics/physics_layers.h"

namespace silk {
class Animator;
class Rigidbody;
}  // namespace silk

class CharacterFlying;
class VillainFlyingHoverboard;

class WinCutscene : public silk::Component {
public:
    silk::Ref<CharacterFlying> _character;
    silk::Ref<silk::Animator> _characterAnimator;
    silk::Ref<silk::GameObject> _characterView;
    silk::Ref<silk::Rigidbody> _characterRigidbody;
    silk::Layers _raycastLayerMask;
    silk::Ref<silk::GameObject> _playScreen;
    silk::Ref<silk::GameObject> _confetti;
    silk::Ref<silk::GameObject> _winScreen;
    silk::Ref<VillainFlyingHoverboard> _villain;
    silk::Ref<silk::Animator> _villainAnimator;

    // The kick, in game time (which runs at half speed until the villain is knocked away).
    static constexpr float kSlowTimeScale = 0.5f, kFixedStep = 0.02f;
    static constexpr float kKickTurnYaw = 70, kKickTurnSeconds = 0.15f;
    static constexpr float kReachVillainSeconds = 1, kBeforeKnock = 0.5f;
    static constexpr float kKnockDistance = 20, kKnockSeconds = 1, kAfterKnock = 0.2f;
    static constexpr float kTurnBackSeconds = 0.5f;
    static constexpr float kGroundRayLength = 1000, kBelowGround = 0.5f, kFallSecondsPerUnit = 0.05f;
    static constexpr float kFallWait = 1, kConfettiWait = 2, kLastWait = 1;

    static void describe(silk::Describe<WinCutscene>& d);

    void onCreate() override;
    void onStart() override;

    void Win();

private:
    silk::Sequence winSequence();
    void kick();
    void knockVillain();
    void letBothFall();
};
