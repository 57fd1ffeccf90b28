#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>

namespace Vortalis {

// Where positions of the map page's drawing area fall in the grid of cells. Cells are points
// with x the column and y the row.
class MapCells
{
public:
    // Cell index of a position: floor division by the cell size, kept within 16 bits.
    static qint16 cellIndex(qreal position);
    // The cell of a position by floor division, also outside the grid.
    static QPoint cellOf(QPointF position);
    // The cell under a position of the drawing area; nothing outside the area.
    static std::optional<QPoint> cellAt(QPointF position);
    // The cell of the grid nearest to a position, also from outside the drawing area.
    static QPoint nearestCell(QPointF position);
    // The cells between two corner cells, both included, in whichever direction.
    static QRect cellsBetween(QPoint corner, QPoint otherCorner);
    static bool isGridCell(QPoint cell);
};

} // namespace Vortalis
