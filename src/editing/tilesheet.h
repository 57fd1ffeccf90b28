#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

namespace Vortalis {

// A picture addressed as a grid of 20 x 20 cells of 20 x 20 pixels, numbered row by row from 0.
// It keeps a copy in the pixel format of the map page, so that drawing a cell is a plain copy.
class TileSheet
{
public:
    TileSheet() = default;
    explicit TileSheet(const QImage &picture);

    bool isNull() const { return mImage.isNull(); }
    const QImage &image() const { return mImage; }
    // The picture this sheet was made from, to tell when it must be made again.
    qint64 sourceKey() const { return mSourceKey; }

    static QRect cellRect(int cell);
    // True when the cell lies wholly inside the picture.
    bool hasCell(int cell) const;
    // Draws one cell with its top-left corner at the point; false (and nothing drawn) when the
    // sheet has no such cell.
    bool drawCell(QPainter &painter, int cell, QPoint topLeft) const;

private:
    QImage mImage;
    qint64 mSourceKey = 0;
};

} // namespace Vortalis
