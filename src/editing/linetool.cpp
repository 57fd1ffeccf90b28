/*
 * Turns a drag into a line of cells: press sets the anchor, move follows with the end for the
 * outline, and release hands all writes to the document in one call.
 */
#include "linetool.h"

#include "document.h"
#include "mapcells.h"
#include "shapecells.h"

namespace Vortalis {

QPoint LineTool::endFor(const MapToolEvent &event) const
{
    const QPoint cell = MapCells::nearestCell(event.position);
    if (!event.modifiers.testFlag(Qt::ShiftModifier))
        return cell;
    // A held diagonal may run past the grid; the cells beyond it are not written.
    return ShapeCells::heldEnd(mAnchor, cell);
}

void LineTool::press(MapToolHost &host, const MapToolEvent &event)
{
    if (event.button != Qt::LeftButton)
        return;
    const auto cell = MapCells::cellAt(event.position);
    // A press beside the map leaves mDragging false, and move and release then ignore the rest of
    // the gesture.
    mDragging = cell.has_value();
    if (!mDragging)
        return;
    mAnchor = mEnd = *cell;
    host.outlineChanged();
}

void LineTool::move(MapToolHost &host, const MapToolEvent &event)
{
    if (!mDragging)
        return;
    const QPoint end = endFor(event);
    // Many moves stay within one cell; the outline is told of only when the end cell changes.
    if (end == mEnd)
        return;
    mEnd = end;
    host.outlineChanged();
}

void LineTool::release(MapToolHost &host, const MapToolEvent &event)
{
    if (event.button != Qt::LeftButton || !mDragging)
        return;
    // Cleared before the write, so that a view that asks for the marked cells meanwhile gets none.
    mDragging = false;
    Document &document = host.document();
    const int level = document.store().CurLevel;
    // The end is worked out from the release itself, as the pointer or Shift may have changed
    // since the last move.
    document.writeCells(level,
                        writes(host.random(), document.store(), level, mAnchor, endFor(event)),
                        QStringLiteral("ligne"));
    host.outlineChanged();
}

std::vector<QPoint> LineTool::markedCells() const
{
    if (!mDragging)
        return {};
    return ShapeCells::line(mAnchor, mEnd);
}

std::vector<CellWrite> LineTool::writes(RandomSource &random, const LevelStore &store, int level,
                                        QPoint from, QPoint to)
{
    std::vector<CellWrite> result;
    if (!LevelStore::isLevelIndex(level))
        return result;
    for (QPoint cell : ShapeCells::line(from, to)) {
        // Cells of a held diagonal beyond the grid are skipped before tryBrush() is reached with
        // the random source.
        if (LevelStore::isCell(cell.y(), cell.x()))
            tryBrush(random, store, level, cell, result);
    }
    return result;
}

} // namespace Vortalis
