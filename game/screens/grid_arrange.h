#pragma once
// Lays its active children out in a grid of equal cells, row by row from the top left, the whole grid
// centred on this object: the entries a skins page is given when it is built. It arranges them once
// before its first frame, after whoever built the page has added them, and again on Arrange().

#include "engine/core/describe.h"

class GridArrange : public silk::Component {
public:
    int columns = 3;
    silk::Vector2 cellSize{300, 300};
    silk::Vector2 spacing{0, 0};
    // A last row that is not full is centred instead of starting at the left.
    bool centerLastRow = false;

    static void describe(silk::Describe<GridArrange>& d);

    void onStart() override;

    void Arrange();
};
