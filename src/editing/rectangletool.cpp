/*
 * Turns a left-button drag into brush writes for a block of cells. A press on the grid fixes one
 * corner, moves shift the other, and the release hands the writes to the document in one call.
 * mDragging gates the later steps, so a drag must begin on a cell.
 */
#include "rectangletool.h"

#include "document.h"
#include "mapcells.h"

namespace Vortalis {

void RectangleTool::press(MapToolHost &host, const MapToolEvent &event)
{
    if (event.button != Qt::LeftButton)
        return;
    const auto cell = MapCells::cellAt(event.position);
    mDragging = cell.has_value();
    if (!mDragging)
        return;
    mAnchor = mFreeCorner = *cell;
    host.outlineChanged();
}

void RectangleTool::move(MapToolHost &host, const MapToolEvent &event)
{
    if (!mDragging)
        return;
    const QPoint cell = MapCells::nearestCell(event.position);
    if (cell == mFreeCorner)
        return;
    mFreeCorner = cell;
    host.outlineChanged();
}

void RectangleTool::release(MapToolHost &host, const MapToolEvent &event)
{
    if (event.button != Qt::LeftButton || !mDragging)
        return;
    // Cleared before the write, so outline() is already empty if asked from here on.
    mDragging = false;
    Document &document = host.document();
    const int level = document.store().CurLevel;
    // The last corner comes from the release position, which may differ from mFreeCorner.
    const QRect cells = MapCells::cellsBetween(mAnchor, MapCells::nearestCell(event.position));
    document.writeCells(level, releaseWrites(host.random(), document.store(), level, cells),
                        stepName());
    host.outlineChanged();
}

std::optional<QRect> RectangleTool::outline() const
{
    if (!mDragging)
        return std::nullopt;
    return MapCells::cellsBetween(mAnchor, mFreeCorner);
}

std::vector<CellWrite> RectangleTool::writes(RandomSource &random, const LevelStore &store,
                                             int level, QRect cells)
{
    std::vector<CellWrite> result;
    // Columns -2 to 3 over rows 0 and 1 are cut to columns 0 to 3, leaving 8 cells to try.
    const QRect inside = cells.intersected(QRect(0, 0, kColumnCount, kRowCount));
    if (!LevelStore::isLevelIndex(level) || inside.isEmpty())
        return result;
    result.reserve(size_t(inside.width()) * size_t(inside.height()));
    for (int row = inside.top(); row <= inside.bottom(); ++row)
        for (int column = inside.left(); column <= inside.right(); ++column)
            tryBrush(random, store, level, QPoint(column, row), result);
    return result;
}

} // namespace Vortalis
