#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>

class QPainter;

namespace Vortalis {

class TileSheet;

// What the map page shows over its picture without drawing into it: the cell under the
// pointer with the brush's tile, dimmed, in a thin outline, and the outline of a rectangle
// being dragged. Each change gives the pixels of the drawing area whose look it changes, so
// that only those are painted again. Cells are points with x the column and y the row.
class MapPreview
{
public:
    // Opacity of the brush's tile over the cell under the pointer.
    static constexpr qreal kHoverOpacity = 0.55;

    QRegion setHover(std::optional<QPoint> cell, int sheetCell);
    QRegion setOutline(std::optional<QRect> cells);
    std::optional<QPoint> hoverCell() const { return mHover; }
    int hoverSheetCell() const { return mHoverSheetCell; }
    std::optional<QRect> outlineCells() const { return mOutline; }
    bool isEmpty() const { return !mHover && !mOutline; }

    // Paints the preview in drawing-area coordinates; a tile the sheet lacks leaves only the
    // hover's outline.
    void paint(QPainter &painter, const TileSheet &sheet) const;

    // The pixels of a block of cells, and the band along its edges that an outline covers.
    static QRect pixelRect(QRect cells);
    static QRegion outlineRegion(QRect cells);

private:
    std::optional<QPoint> mHover;
    int mHoverSheetCell = -1;
    std::optional<QRect> mOutline;
};

} // namespace Vortalis
