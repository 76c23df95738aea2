#pragma once
// What every hero controller that can carry a rig offers the skin switch: after SpiderSkins has
// changed the active model, it calls one of the three Enable operations so the controller picks up
// that model's animator and attachment points.
//
// A controller derives from this class instead of silk::Component, calls d.base<HeroModelSwitch>()
// first in its describe (that is what lets the search by this type find it), and returns its rank.
// When several controllers are active, only the one of the lowest rank is switched.
//
// Ranks: each controller declares its own beside itself, in its level kind's folder, as
//   static constexpr int kModelSwitchRank = 20;   // in the controller's header
// and returns it from modelSwitchRank(). Only the lobby hero's rank lives here: it is the lowest and
// beats every other. Among the level kinds a controller that drives the hero through the whole level
// ranks before one that takes over for part of it, as the climbing hero before the roof fight's web
// shooter; the order is flying hero 10, climbing hero 20, web-fighting shooter 30. The steps of ten
// leave room for a controller between two others without renumbering them.
//
// The switch can come before the controller's own onCreate has run (GlobalConfig applies the skin
// while the scene is being created), so the Enable operations must not rely on state built there.

#include "engine/core/describe.h"

class HeroModelSwitch : public silk::Component {
public:
    static constexpr int kLobbyHeroRank = 0;

    virtual int modelSwitchRank() const = 0;

    virtual void EnableSpiderMan() = 0;
    virtual void EnableSpiderPig() = 0;
    virtual void EnableHuggyWuggy() = 0;

    static void describe(silk::Describe<HeroModelSwitch>& d);

    // The active controller of the lowest rank in the loaded scenes, or null when there is none.
    static HeroModelSwitch* findFirst(const silk::World& world);
};
