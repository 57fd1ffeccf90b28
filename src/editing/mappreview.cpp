#include "mappreview.h"

#include "document/catalogue.h"
#include "tilesheet.h"

#include <QPainter>

namespace Vortalis {

namespace {

// Two lines, light outside and dark inside, so that the outline shows over any tile.
constexpr int kOutlineWidth = 2;

QRect cellPixels(QPoint cell)
{
    return MapPreview::pixelRect(QRect(cell, QSize(1, 1)));
}

// The edge pixels of `rect`, filled rather than stroked, so that any clip shows them alike.
void drawFrame(QPainter &painter, const QRect &rect, const QColor &colour)
{
    const QRegion frame = QRegion(rect).subtracted(QRegion(rect.adjusted(1, 1, -1, -1)));
    for (const QRect &part : frame)
        painter.fillRect(part, colour);
}

} // namespace

QRect MapPreview::pixelRect(QRect cells)
{
    constexpr int size = Catalogue::kCellPixels;
    return QRect(cells.x() * size, cells.y() * size, cells.width() * size, cells.height() * size);
}

QRegion MapPreview::outlineRegion(QRect cells)
{
    const QRect outer = pixelRect(cells);
    return QRegion(outer).subtracted(
            QRegion(outer.adjusted(kOutlineWidth, kOutlineWidth, -kOutlineWidth, -kOutlineWidth)));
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
    QRegion changed;
    if (mOutline)
        changed += outlineRegion(*mOutline);
    if (cells)
        changed += outlineRegion(*cells);
    mOutline = cells;
    return changed;
}

void MapPreview::paint(QPainter &painter, const TileSheet &sheet) const
{
    painter.save();
    if (mHover) {
        const QRect rect = cellPixels(*mHover);
        painter.setOpacity(kHoverOpacity);
        sheet.drawCell(painter, mHoverSheetCell, rect.topLeft());
        painter.setOpacity(1.0);
        drawFrame(painter, rect, Qt::white);
    }
    if (mOutline) {
        const QRect rect = pixelRect(*mOutline);
        drawFrame(painter, rect, Qt::white);
        drawFrame(painter, rect.adjusted(1, 1, -1, -1), Qt::black);
    }
    painter.restore();
}

} // namespace Vortalis
