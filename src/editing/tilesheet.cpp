/*
 * Cuts numbered cells out of one picture and paints them: the constructor converts the picture
 * once, and drawing goes through the bounds check first, so a cell outside it paints nothing.
 */
#include "tilesheet.h"

#include "document/catalogue.h"

#include <QPainter>

namespace Vortalis {

TileSheet::TileSheet(const QImage &picture)
    : mImage(picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32))
    , mSourceKey(picture.cacheKey())
{ }

QRect TileSheet::cellRect(int cell)
{
    constexpr int size = Catalogue::kCellPixels;
    // Cell 23 is column 3 of row 1, so its rectangle starts at (60, 20).
    return QRect((cell % Catalogue::kSheetColumns) * size, (cell / Catalogue::kSheetColumns) * size,
                 size, size);
}

bool TileSheet::hasCell(int cell) const
{
    if (cell < 0 || cell >= Catalogue::kSheetColumns * Catalogue::kSheetRows || mImage.isNull())
        return false;
    return mImage.rect().contains(cellRect(cell));
}

bool TileSheet::drawCell(QPainter &painter, int cell, QPoint topLeft) const
{
    if (!hasCell(cell))
        return false;
    painter.drawImage(topLeft, mImage, cellRect(cell));
    return true;
}

} // namespace Vortalis
