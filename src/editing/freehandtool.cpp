#include "freehandtool.h"

#include "document.h"
#include "document/levelstore.h"

#include <cstdlib>

namespace Vortalis {

void FreeHandTool::press(MapToolHost &host, const MapToolEvent &event)
{
    // A press counts as a move with its button alone, from nowhere.
    mPrevious.reset();
    paintTo(host, event.button, event.cell);
}

void FreeHandTool::move(MapToolHost &host, const MapToolEvent &event)
{
    paintTo(host, event.buttons, event.cell);
}

void FreeHandTool::release(MapToolHost &, const MapToolEvent &)
{
    cancel();
}

void FreeHandTool::cancel()
{
    // The next stroke paints its first cell, even the one this stroke painted last.
    mLastCell = QPoint(-1, -1);
    mPrevious.reset();
}

void FreeHandTool::paintTo(MapToolHost &host, Qt::MouseButtons buttons, QPoint to)
{
    if (buttons != Qt::LeftButton) {
        mPrevious.reset();
        return;
    }
    if (mPrevious && *mPrevious != to) {
        // The cells a straight line between the two cells' centres crosses, each joined to
        // the one before by a side, as a slow drag would pass them: a wall drawn fast stays
        // closed. Cells beyond the grid on the way are passed over.
        const QPoint from = *mPrevious;
        const qint64 nx = std::abs(to.x() - from.x());
        const qint64 ny = std::abs(to.y() - from.y());
        const int sx = to.x() > from.x() ? 1 : -1;
        const int sy = to.y() > from.y() ? 1 : -1;
        QPoint cell = from;
        for (qint64 ix = 0, iy = 0; ix < nx || iy < ny;) {
            if ((1 + 2 * ix) * ny < (1 + 2 * iy) * nx) {
                cell.rx() += sx;
                ++ix;
            } else {
                cell.ry() += sy;
                ++iy;
            }
            if (cell == to || LevelStore::isCell(cell.y(), cell.x()))
                paint(host, cell);
        }
    } else {
        paint(host, to);
    }
    mPrevious = to;
}

void FreeHandTool::paint(MapToolHost &host, QPoint cell)
{
    Document &document = host.document();
    const LevelStore &store = document.store();
    // The chance is drawn before the cell is looked at, for every cell that gets this far.
    if (!densityLets(host.random(), store.BrushDensity))
        return;
    if (cell == mLastCell)
        return;
    mLastCell = cell;
    if (!LevelStore::isCell(cell.y(), cell.x()))
        return;
    document.writeCells(store.CurLevel, {{qint8(cell.y()), qint8(cell.x()), store.Brush}},
                        Document::stepName(Document::Painting));
    host.showCell(cell);
}

} // namespace Vortalis
