/*
 * Gathers the brush writes for the edge cells of a rectangle, in the order the outline lists them.
 */
#include "hollowrectangletool.h"

#include "shapecells.h"

namespace Vortalis {

std::vector<CellWrite> HollowRectangleTool::writes(RandomSource &random, const LevelStore &store,
                                                   int level, QRect cells)
{
    std::vector<CellWrite> result;
    if (!LevelStore::isLevelIndex(level))
        return result;
    for (QPoint cell : ShapeCells::rectangleOutline(cells)) {
        // Edge cells outside the grid are dropped before tryBrush sees them.
        if (LevelStore::isCell(cell.y(), cell.x()))
            tryBrush(random, store, level, cell, result);
    }
    return result;
}

} // namespace Vortalis
