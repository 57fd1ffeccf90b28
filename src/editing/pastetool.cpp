/*
 * Carries a block from start, through the pointer's moves, to the press that writes it into the
 * document. That press either ends the floating or, for a stamp, starts it again at the same cell.
 */
#include "pastetool.h"

#include "document.h"

#include <utility>

namespace Vortalis {

void PasteTool::start(CellBlock block, QPoint at, bool again)
{
    mPlaced.reset();
    mAgain = again;
    mStamped = false;
    mPaste.start(std::move(block), at);
}

void PasteTool::press(MapToolHost &host, const MapToolEvent &event)
{
    // Cleared first, so a press that places nothing does not keep an earlier stamp's mark.
    mStamped = false;
    if (event.button != Qt::LeftButton)
        return;
    // A copy, since the paste is cancelled before the block is written and perhaps floated again.
    const CellBlock block = mPaste.block();
    const auto at = mPaste.press(event.position);
    if (!at)
        return;
    mPaste.cancel();
    Document &document = host.document();
    const QRect placed = document.pasteCells(document.store().CurLevel, *at, block);
    if (mAgain) {
        mPaste.start(block, *at);
        mStamped = true;
    } else {
        mPlaced = placed;
    }
    host.outlineChanged();
}

void PasteTool::move(MapToolHost &host, const MapToolEvent &event)
{
    if (mPaste.move(event.position))
        host.outlineChanged();
}

std::optional<QRect> PasteTool::selection() const
{
    if (!mPaste.active())
        return std::nullopt;
    const CellBlock &block = mPaste.block();
    // A block hanging over the edge is outlined only where it meets the grid.
    const QRect cells = QRect(mPaste.topLeft(), QSize(block.width(), block.height()))
                                .intersected(QRect(0, 0, kColumnCount, kRowCount));
    return cells;
}

MapTool::Floating PasteTool::floating() const
{
    if (!mPaste.active())
        return {};
    return {&mPaste.block(), mPaste.topLeft()};
}

} // namespace Vortalis
