#include "mappreview.h"

#include "document/catalogue.h"
#include "tilesheet.h"

#include <QPainter>

#include <array>

namespace Vortalis {

namespace {

QRect cellPixels(QPoint cell)
{
    return MapPreview::pixelRect(QRect(cell, QSize(1, 1)));
}

// The four edge strips of `rect`, one pixel wide, top to bottom and left to right as the
// bands of a region are ordered. `rect` is at least 3 pixels in each direction.
std::array<QRect, 4> edgesOf(const QRect &rect)
{
    return {QRect(rect.left(), rect.top(), rect.width(), 1),
            QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2),
            QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2),
            QRect(rect.left(), rect.bottom(), rect.width(), 1)};
}

// Filled rather than stroked, so that any clip shows the edges alike; only what lies within
// `limit` is drawn.
void drawFrame(QPainter &painter, const QRect &rect, const QColor &colour, const QRect &limit)
{
    for (const QRect &edge : edgesOf(rect)) {
        const QRect part = edge.intersected(limit);
        if (!part.isEmpty())
            painter.fillRect(part, colour);
    }
}

// The one-pixel ring along the edges of `rect`, built in one go from its bands: it is made
// again on every move of a drag.
QRegion ringOf(const QRect &rect)
{
    const std::array<QRect, 4> edges = edgesOf(rect);
    QRegion ring;
    ring.setRects(edges.data(), int(edges.size()));
    return ring;
}

// The light outer and the dark inner line of an outline round a block of cells.
QRect outerLine(const QRect &cells)
{
    return MapPreview::pixelRect(cells);
}

QRect innerLine(const QRect &cells)
{
    return MapPreview::pixelRect(cells).adjusted(1, 1, -1, -1);
}

} // namespace

QRect MapPreview::pixelRect(QRect cells)
{
    constexpr int size = Catalogue::kCellPixels;
    return QRect(cells.x() * size, cells.y() * size, cells.width() * size, cells.height() * size);
}

QRegion MapPreview::setHover(std::optional<QPoint> cell, int sheetCell)
{
    if (!cell)
        sheetCell = -1;
    if (cell == mHover && sheetCell == mHoverSheetCell)
        return {};
    QRegion changed;
    if (mHover)
        changed += cellPixels(*mHover);
    if (cell)
        changed += cellPixels(*cell);
    mHover = cell;
    mHoverSheetCell = sheetCell;
    return changed;
}

QRegion MapPreview::setOutline(std::optional<QRect> cells)
{
    if (cells == mOutline)
        return {};
    // Only the pixels whose colour changes: while a corner is dragged, most of the old outline
    // lies under the new one in the same colour.
    const auto ring = [](const std::optional<QRect> &block, QRect (*line)(const QRect &)) {
        return block ? ringOf(line(*block)) : QRegion();
    };
    const QRegion changed = ring(mOutline, outerLine).xored(ring(cells, outerLine))
            + ring(mOutline, innerLine).xored(ring(cells, innerLine));
    mOutline = cells;
    return changed;
}

bool MapPreview::covers(const QRect &part) const
{
    if (!mOutline)
        return false;
    const QRect outer = outerLine(*mOutline);
    return outer.contains(part) && !outer.adjusted(2, 2, -2, -2).intersects(part);
}

void MapPreview::paintOver(QPainter &painter, const QImage &picture, const TileSheet &sheet,
                           const QRegion &area) const
{
    // Part by part, each its own clip: a dragged outline asks for thin bands round a large
    // block, and under a clip of many rectangles every fill would go the slow way, line by line.
    painter.save();
    for (const QRect &part : area) {
        painter.setClipRect(part);
        if (!covers(part))
            painter.drawImage(part.topLeft(), picture, part);
        paint(painter, sheet, part);
    }
    painter.restore();
}

void MapPreview::paint(QPainter &painter, const TileSheet &sheet, const QRect &part) const
{
    if (mHover) {
        const QRect rect = cellPixels(*mHover);
        if (rect.intersects(part)) {
            painter.setOpacity(kHoverOpacity);
            sheet.drawCell(painter, mHoverSheetCell, rect.topLeft());
            painter.setOpacity(1.0);
            drawFrame(painter, rect, Qt::white, part);
        }
    }
    if (mOutline) {
        drawFrame(painter, outerLine(*mOutline), Qt::white, part);
        drawFrame(painter, innerLine(*mOutline), Qt::black, part);
    }
}

} // namespace Vortalis
