#pragma once
// The level's hints: the boss hint with its banner, the jump hint, and the evade hint the hero shows
// while a bullet can be dodged. A hint stays up until the player's next tap.

#include "engine/core/describe.h"

class GlobalConfig;

class EnemiesTipsManager : public silk::Component {
public:
    silk::Ref<silk::GameObject> _tipBoss;
    silk::Ref<silk::GameObject> _bossTask;
    silk::Ref<silk::GameObject> _tipfly;
    silk::Ref<silk::GameObject> tipEvade;
    bool _bossTipActivated = false;
    silk::Ref<GlobalConfig> _global;

    static void describe(silk::Describe<EnemiesTipsManager>& d);

    void onStart() override;
    void onFrame() override;

    // Every enemy calls this when its point starts; nothing is shown for it.
    void ActivateEnemyTip();
    // Once a level: the boss hint and the boss banner.
    void ActivateBossTip();
    void ActivateFlyTip();
};
