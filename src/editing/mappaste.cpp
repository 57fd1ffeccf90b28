#include "mappaste.h"

#include "mapcells.h"

#include <utility>

namespace Vortalis {

void MapPaste::start(CellBlock block, QPoint at)
{
    mBlock = std::move(block);
    mTopLeft = at;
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
    mActive = false;
    return cell;
}

void MapPaste::cancel()
{
    mActive = false;
    mBlock = CellBlock();
}

} // namespace Vortalis
