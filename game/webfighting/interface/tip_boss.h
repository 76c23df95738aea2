#pragma once
// The hint over the boss: shown once, when the boss starts, it sits on the nearest box that has not
// been thrown, then every 1.5 seconds glides to the boss and back, until the player's tap hides it.
// It also shows the hint that tells the player to throw boxes at the boss, which the boss hides when
// the first one hits it.

#include <vector>

#include "engine/core/describe.h"

class Box;
class BossWebFighting;
class CharacterMovingWebFighting;

class TipBoss : public silk::Component {
public:
    silk::Ref<silk::GameObject> _useObjectsTip;
    silk::Ref<CharacterMovingWebFighting> _character;
    std::vector<silk::Ref<BossWebFighting>> _bosses;
    std::vector<silk::Ref<Box>> _props;
    silk::Ref<silk::GameObject> _closestEnemyCenter;
    silk::Ref<silk::GameObject> _closestProp;

    static constexpr float kPauseSeconds = 1.5f;
    // Each glide: a counter gaining 0.01 a frame up to 3, easing a fifth of the way per second.
    static constexpr float kPhaseStep = 0.01f, kPhaseEnd = 3.0f, kGlideRate = 5.0f;
    static constexpr float kFarAway = 100000.0f;

    static void describe(silk::Describe<TipBoss>& d);

    void onCreate() override;
    void onStart() override;

private:
    silk::GameObject* nearestBossWeb(silk::Vector3 from) const;
    silk::GameObject* nearestBox(silk::Vector3 from) const;
    silk::Sequence point();
    silk::Sequence glideTo(silk::Ref<silk::GameObject> target);
};
