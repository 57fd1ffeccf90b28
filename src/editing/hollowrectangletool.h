#pragma once

#include "rectangletool.h"

namespace Vortalis {

// The outline of a rectangle in the brush, dragged as the rectangle is: the release writes
// only the cells along its edges, each at the brush's density, as one step; the inside stays
// as it is.
class HollowRectangleTool : public RectangleTool
{
public:
    QString name() const override { return QStringLiteral("RectangleVide"); }
    QString caption() const override { return QStringLiteral("Rectangle &vide"); }
    QString shortcut() const override { return QStringLiteral("Shift+F9"); }

    // The writes of the brush into the edge cells of `cells` that lie in the grid, one chance
    // number per cell in row order.
    static std::vector<CellWrite> writes(RandomSource &random, const LevelStore &store, int level,
                                         QRect cells);

protected:
    std::vector<CellWrite> releaseWrites(RandomSource &random, const LevelStore &store, int level,
                                         QRect cells) const override
    {
        return writes(random, store, level, cells);
    }
    QString stepName() const override { return QStringLiteral("rectangle vide"); }
};

} // namespace Vortalis
