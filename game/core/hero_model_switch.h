#pragma once
// What every hero controller that can carry a rig offers the skin switch: after SpiderSkins has
// changed the active model, it calls one of the three Enable operations so the controller picks up
// that model's animator and attachment points.
//
// A controller derives from this class instead of silk::Component, calls d.base<HeroModelSwitch>()
// first in its describe (that is what lets the search by this type find it), and returns its rank.
// When several controllers are active, only the one of the lowest rank is switched.
//
// The switch can come before the controller's own onCreate has run (GlobalConfig applies the skin
// while the scene is being created), so the Enable operations must not rely on state built there.

#include "engine/core/describe.h"

class HeroModelSwitch : public silk::Component {
public:
    enum Rank : int {
        LobbyHero = 0,
        FlyingHero = 1,
        ClimbingHero = 2,
        WebFightingShooter = 3,
    };

    virtual int modelSwitchRank() const = 0;

    virtual void EnableSpiderMan() = 0;
    virtual void EnableSpiderPig() = 0;
    virtual void EnableHuggyWuggy() = 0;

    static void describe(silk::Describe<HeroModelSwitch>& d);

    // The active controller of the lowest rank in the loaded scenes, or null when there is none.
    static HeroModelSwitch* findFirst(const silk::World& world);
};
