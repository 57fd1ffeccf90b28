/*
 * Floats a block from start() until press() places it or cancel() drops it; a pointer position
 * that yields no cell changes nothing.
 */
#include "mappaste.h"

#include "document/levelstore.h"
#include "mapcells.h"

#include <utility>

namespace Vortalis {

void MapPaste::start(CellBlock block, QPoint at)
{
    mBlock = std::move(block);
    mTopLeft = at;
    // An empty block never becomes active, so move, press and nudge then refuse.
    mActive = !mBlock.isEmpty();
}

bool MapPaste::move(QPointF position)
{
    const auto cell = MapCells::cellAt(position);
    if (!mActive || !cell || *cell == mTopLeft)
        return false;
    mTopLeft = *cell;
    return true;
}

std::optional<QPoint> MapPaste::press(QPointF position)
{
    const auto cell = MapCells::cellAt(position);
    if (!mActive || !cell)
        return std::nullopt;
    mTopLeft = *cell;
    // The block itself is kept, so block() still gives the cells to place after the press.
    mActive = false;
    return cell;
}

void MapPaste::setBlock(CellBlock block)
{
    if (mActive && !block.isEmpty())
        mBlock = std::move(block);
}

bool MapPaste::nudge(QPoint offset)
{
    if (!mActive)
        return false;
    // The offset is bounded before the addition, so a huge one cannot overflow; column 2 pushed by
    // -5 gives -3, held at 0.
    const QPoint to(
            qBound(0, mTopLeft.x() + qBound(-kColumnCount, offset.x(), kColumnCount),
                   kColumnCount - 1),
            qBound(0, mTopLeft.y() + qBound(-kRowCount, offset.y(), kRowCount), kRowCount - 1));
    if (to == mTopLeft)
        return false;
    mTopLeft = to;
    return true;
}

void MapPaste::cancel()
{
    mActive = false;
    mBlock = CellBlock();
}

} // namespace Vortalis
