#pragma once
// What the lose screen calls to put the hero back into the running level. The screens know no level
// kind; a kind's component that can resume a lost level derives from this class instead of
// silk::Component, calls d.base<LevelRetry>() first in its describe (that is what lets the search by
// this type find it), and returns its priority:
//
//   class CharacterHpClimbing : public LevelRetry {
//       int retryPriority() const override { return ClimbingHealth; }
//       void Retry() override;  // hides the lose screen and revives the hero
//   };
//
// When a scene holds several, the one of the lowest priority is called: the climbing hero's health
// goes before the web-fighting manager, so a climbing level that also carries a web fight on its roof
// is always resumed by the climbing side.

#include "engine/core/describe.h"

class LevelRetry : public silk::Component {
public:
    enum Priority : int {
        ClimbingHealth = 0,
        WebFightingManager = 1,
        // The stand-in flow of a level scene that has no level kind yet.
        PlaceholderFlow = 2,
    };

    virtual int retryPriority() const = 0;
    virtual void Retry() = 0;

    static void describe(silk::Describe<LevelRetry>& d);

    // The one of the lowest priority on an active object of the loaded scenes, or null when there is none.
    static LevelRetry* findFirst(const silk::World& world);
};
