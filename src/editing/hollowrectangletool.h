#pragma once

#include "maptool.h"

namespace Vortalis {

// The outline of a rectangle in the brush, dragged as the rectangle is: the release writes
// only the cells along its edges, each at the brush's density, as one step; the inside stays
// as it is.
class HollowRectangleTool : public MapTool
{
public:
    QString name() const override { return QStringLiteral("RectangleVide"); }
    QString caption() const override { return QStringLiteral("Rectangle &vide"); }
    QString shortcut() const override { return QStringLiteral("Shift+F9"); }

    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &host, const MapToolEvent &event) override;
    void release(MapToolHost &host, const MapToolEvent &event) override;
    void cancel() override { mDragging = false; }
    bool busy() const override { return mDragging; }
    std::optional<QRect> outline() const override;

    // The writes of the brush into the edge cells of `cells` that lie in the grid, one chance
    // number per cell in row order.
    static std::vector<CellWrite> writes(RandomSource &random, const LevelStore &store, int level,
                                         QRect cells);

private:
    bool mDragging = false;
    QPoint mAnchor;
    QPoint mFreeCorner;
};

} // namespace Vortalis
