#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

namespace Vortalis {

// The cells a one-gesture shape covers, without the brush: a straight line and the outline of
// a rectangle. Cells are points with x the column and y the row; they may lie beyond the grid.
class ShapeCells
{
public:
    // The cells a straight line between the two cells' centres crosses, from `from` to `to`,
    // both included, each joined to the one before by a side: a wall drawn this way is closed.
    static std::vector<QPoint> line(QPoint from, QPoint to);
    // The end of a line held to the row, the column or the diagonal through `from` nearest to
    // `to`.
    static QPoint heldEnd(QPoint from, QPoint to);
    // The cells along the edge of the rectangle, each once, row by row.
    static std::vector<QPoint> rectangleOutline(QRect cells);
};

} // namespace Vortalis
