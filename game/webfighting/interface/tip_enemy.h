#pragma once
// The hand that points at the enemy nearest to the hero (chosen once, before the hint's first frame)
// from the moment the hero stands at a point with enemies until the player's first tap.

#include <vector>

#include "engine/core/describe.h"

class CharacterMovingWebFighting;
class EnemyWebFighting;

class TipEnemy : public silk::Component {
public:
    silk::Ref<CharacterMovingWebFighting> _character;
    std::vector<silk::Ref<EnemyWebFighting>> _enemies;
    silk::Ref<silk::GameObject> _closestEnemyCenter;
    bool _isActivated = false;

    static void describe(silk::Describe<TipEnemy>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // The `web` object of the living enemy nearest to `from` (the first of equally near ones), or null.
    static silk::GameObject* nearestWeb(const std::vector<silk::Ref<EnemyWebFighting>>& enemies, silk::Vector3 from);
};
