/*
 * Gives each active child a row and column from its index, then an offset from the grid's centre,
 * with y growing upwards so the first row is highest. onStart runs this once, and each later
 * Arrange works everything out again from the children active then.
 */
#include "game/screens/grid_arrange.h"

#include <algorithm>
#include <vector>

#include "engine/ui/rect_transform.h"

SILK_COMPONENT(GridArrange);

void GridArrange::describe(silk::Describe<GridArrange>& d) {
    d.field("columns", &GridArrange::columns);
    d.field("cellSize", &GridArrange::cellSize);
    d.field("spacing", &GridArrange::spacing);
    d.field("centerLastRow", &GridArrange::centerLastRow);
    d.op("Arrange", &GridArrange::Arrange);
}

void GridArrange::onStart() { Arrange(); }

void GridArrange::Arrange() {
    std::vector<silk::Transform*> cells;
    silk::Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i)
        if (self.child(i)->gameObject().activeSelf()) cells.push_back(self.child(i));
    const int count = static_cast<int>(cells.size());
    // At least one column, or the divisions below would divide by zero.
    const int cols = std::max(1, columns);
    // Rounds up: 7 cells in 3 columns need 3 rows.
    const int rows = (count + cols - 1) / cols;
    const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
    for (int i = 0; i < count; ++i) {
        const int row = i / cols, col = i % cols;
        // With 7 cells, 3 columns and centerLastRow, the last row holds 7 - 6 = 1 cell, which
        // lands at x 0 instead of -stepX.
        const int inRow = centerLastRow && row == rows - 1 ? count - row * cols : cols;
        const silk::Vector2 at{(col - (inRow - 1) * 0.5f) * stepX, ((rows - 1) * 0.5f - row) * stepY};
        if (auto* rect = cells[i]->gameObject().getComponent<silk::ui::RectTransform>()) rect->setAnchoredPosition(at);
        else cells[i]->setLocalPosition({at.x, at.y, 0});
    }
}
