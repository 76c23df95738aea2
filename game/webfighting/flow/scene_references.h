#pragma once
// The points of a web-fighting level in the order the hero visits them; the first is where he starts.

#include <vector>

#include "engine/core/describe.h"

class GamePoint;

class SceneReferences : public silk::Component {
public:
    std::vector<silk::Ref<GamePoint>> gamePoints;

    static void describe(silk::Describe<SceneReferences>& d);

    int pointCount() const { return static_cast<int>(gamePoints.size()); }
    // The point at `index`, or null outside the list or for an unset entry.
    GamePoint* point(int index) const;
};
