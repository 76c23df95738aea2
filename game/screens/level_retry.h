#pragma once
// What the lose screen calls to put the hero back into the running level. The screens know no level
// kind; a kind's component that can resume a lost level derives from this class instead of
// silk::Component, calls d.base<LevelRetry>() first in its describe (that is what lets the search by
// this type find it), and returns the priority its own folder declares:
//
//   class CharacterHpClimbing : public LevelRetry {
//       static constexpr int kRetryPriority = 0;
//       int retryPriority() const override { return kRetryPriority; }
//       void Retry() override;  // hides the lose screen and revives the hero
//   };
//
// When a scene holds several, the one of the lowest priority is called. The kinds keep to: climbing
// health 0, the web-fighting manager 10 (the screen tests' stand-in level takes 100); so a climbing
// level that also carries a web fight on its roof is always resumed by the climbing side.

#include "engine/core/describe.h"

class LevelRetry : public silk::Component {
public:
    virtual int retryPriority() const = 0;
    virtual void Retry() = 0;

    static void describe(silk::Describe<LevelRetry>& d);

    // The one of the lowest priority on an active object of the loaded scenes, or null when there is none.
    static LevelRetry* findFirst(const silk::World& world);
};
