#pragma once

#include "document/cellblock.h"

#include <QPoint>
#include <QPointF>

#include <optional>

namespace Vortalis {

// A paste waiting for its place, without widgets: the block taken from the clipboard when
// Coller was chosen floats with its top-left cell under the pointer until a left press places
// it. What the clipboard holds later does not change it.
class MapPaste
{
public:
    bool active() const { return mActive; }
    const CellBlock &block() const { return mBlock; }
    // Where the block's top-left cell lies now.
    QPoint topLeft() const { return mTopLeft; }

    // Starts floating at `at`, a cell of the grid.
    void start(CellBlock block, QPoint at);
    // The block follows the pointer over the grid and stays where it was beside it; true when
    // it moved.
    bool move(QPointF position);
    // A press on a cell of the grid places the block there: gives that cell and ends the paste.
    // A press beside the grid starts nothing.
    std::optional<QPoint> press(QPointF position);
    void cancel();
    // The floating block replaced (flipped or turned), its top-left cell where it was.
    void setBlock(CellBlock block);
    // The block pushed by `offset` cells, its top-left cell kept on the grid; true when it moved.
    bool nudge(QPoint offset);

private:
    CellBlock mBlock;
    QPoint mTopLeft;
    bool mActive = false;
};

} // namespace Vortalis
