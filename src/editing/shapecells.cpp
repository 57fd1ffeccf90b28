#include "shapecells.h"

#include <algorithm>
#include <cstdlib>

namespace Vortalis {

std::vector<QPoint> ShapeCells::line(QPoint from, QPoint to)
{
    const qint64 nx = std::abs(qint64(to.x()) - from.x());
    const qint64 ny = std::abs(qint64(to.y()) - from.y());
    const int sx = to.x() > from.x() ? 1 : -1;
    const int sy = to.y() > from.y() ? 1 : -1;
    std::vector<QPoint> cells;
    cells.reserve(size_t(nx + ny + 1));
    QPoint cell = from;
    cells.push_back(cell);
    // A step across when the line leaves the cell through its side, down or up when through
    // its top or bottom; through a corner it goes down first, as a hand-drawn stroke does.
    for (qint64 ix = 0, iy = 0; ix < nx || iy < ny;) {
        if ((1 + 2 * ix) * ny < (1 + 2 * iy) * nx) {
            cell.rx() += sx;
            ++ix;
        } else {
            cell.ry() += sy;
            ++iy;
        }
        cells.push_back(cell);
    }
    return cells;
}

QPoint ShapeCells::heldEnd(QPoint from, QPoint to)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    // The diagonal is nearest when the slope lies past the bisector at 22.5 degrees, whose
    // tangent (0.41421) 29 / 70 comes within a ten-thousandth of.
    if (qint64(std::min(ax, ay)) * 70 > qint64(std::max(ax, ay)) * 29) {
        const int d = std::max(ax, ay);
        return from + QPoint(dx < 0 ? -d : d, dy < 0 ? -d : d);
    }
    return ax >= ay ? QPoint(to.x(), from.y()) : QPoint(from.x(), to.y());
}

std::vector<QPoint> ShapeCells::rectangleOutline(QRect cells)
{
    cells = cells.normalized();
    std::vector<QPoint> out;
    if (cells.isEmpty())
        return out;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        const bool edgeRow = row == cells.top() || row == cells.bottom();
        for (int column = cells.left(); column <= cells.right(); ++column) {
            if (edgeRow || column == cells.left() || column == cells.right())
                out.emplace_back(column, row);
            else if (column == cells.left() + 1)
                column = cells.right() - 1; // the inside is passed over
        }
    }
    return out;
}

} // namespace Vortalis
