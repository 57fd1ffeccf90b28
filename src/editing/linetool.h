#pragma once

#include "maptool.h"

namespace Vortalis {

// A straight line of the brush, dragged with the left button from one cell to the other: the
// cells it covers, each joined to the one before by a side, are outlined while dragging, and
// the release writes them, each at the brush's density, as one step. Shift holds the line to
// the row, the column or the diagonal nearest to the pointer. A release beside the map takes
// the nearest cell.
class LineTool : public MapTool
{
public:
    QString name() const override { return QStringLiteral("Ligne"); }
    QString caption() const override { return QStringLiteral("L&igne"); }
    QString shortcut() const override { return QStringLiteral("Shift+F8"); }

    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &host, const MapToolEvent &event) override;
    void release(MapToolHost &host, const MapToolEvent &event) override;
    void cancel() override { mDragging = false; }
    bool busy() const override { return mDragging; }
    std::vector<QPoint> markedCells() const override;

    // The writes of the brush into the cells of the line that lie in the grid, one chance
    // number per cell from `from` on.
    static std::vector<CellWrite> writes(RandomSource &random, const LevelStore &store, int level,
                                         QPoint from, QPoint to);

private:
    QPoint endFor(const MapToolEvent &event) const;

    bool mDragging = false;
    QPoint mAnchor;
    QPoint mEnd;
};

} // namespace Vortalis
