#include "mapstroke.h"

#include "document.h"
#include "document/catalogue.h"
#include "document/levelstore.h"
#include "randomsource.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vortalis {

qint16 MapStroke::cellIndex(qreal position)
{
    const qreal cell = std::floor(position / Catalogue::kCellPixels);
    // qBound also sends NaN to a bound, so the conversion below is always defined.
    return qint16(qBound<qreal>(std::numeric_limits<qint16>::min(), cell,
                                std::numeric_limits<qint16>::max()));
}

std::optional<MapStroke::Box> MapStroke::paintCell(Document &document, QPoint cell)
{
    LevelStore &state = document.editingState();
    // The chance is drawn before the cell is looked at.
    const double chance = mRandom->next();
    if (!(state.BrushDensity > 8.0 * chance))
        return std::nullopt;
    if (cell.x() == state.LastCellX && cell.y() == state.LastCellY)
        return std::nullopt;
    const bool written = LevelStore::isCell(cell.y(), cell.x());
    if (written) {
        document.writeCells(state.CurLevel, {{qint8(cell.y()), qint8(cell.x()), state.Brush}},
                            Document::stepName(Document::Painting));
    }
    state.LastCellX = qint16(cell.x());
    state.LastCellY = qint16(cell.y());
    constexpr int size = Catalogue::kCellPixels;
    return Box{QRect(cell.x() * size, cell.y() * size, size, size), cell.y(), cell.x(), written};
}

std::vector<MapStroke::Box> MapStroke::move(Document &document, int buttons, qint16 column,
                                            qint16 row)
{
    std::vector<Box> painted;
    if (buttons != 1) {
        mPrevious.reset();
        return painted;
    }
    const QPoint to(column, row);
    const auto paint = [&](QPoint cell) {
        if (const auto box = paintCell(document, cell))
            painted.push_back(*box);
    };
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
                paint(cell);
        }
    } else {
        paint(to);
    }
    mPrevious = to;
    return painted;
}

std::vector<MapStroke::Box> MapStroke::press(Document &document, int button, qint16 column,
                                             qint16 row)
{
    document.beginStroke();
    mPrevious.reset();
    return move(document, button, column, row);
}

void MapStroke::end(Document &document)
{
    document.endStroke();
    document.editingState().LastCellX = -1;
    document.editingState().LastCellY = -1;
}

} // namespace Vortalis
