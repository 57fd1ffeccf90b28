/*
 * Turns gestures on the level grid into lists of cell writes. startRectangle sets the anchor,
 * moveRectangle shifts the free corner, and finishRectangle ends the drag and hands the spanned
 * cells to rectangle; fill takes its cells from region instead. Both pass their cells one by one
 * to tryCell, which draws from the shared random source, so the order of the cells decides which
 * of them a given run of numbers lets through.
 */
#include "mapshape.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "randomsource.h"

#include <array>
#include <cmath>

namespace Vortalis {

namespace {

constexpr int kCells = kRowCount * kColumnCount;

// Row-major, so counting indices upwards walks the cells in row order, which region relies on when
// it turns them back into points. The cell must be inside the grid.
int cellIndexOf(QPoint cell)
{
    return cell.y() * kColumnCount + cell.x();
}

bool isGridCell(QPoint cell)
{
    return LevelStore::isCell(cell.y(), cell.x());
}

const QRect &grid()
{
    static const QRect g(0, 0, kColumnCount, kRowCount);
    return g;
}

} // namespace

void MapShape::setKind(Kind kind)
{
    mKind = kind;
    // Runs even when the kind stays the same, so choosing the current shape again also drops a
    // drag.
    mDragging = false;
}

std::optional<QPoint> MapShape::cellAt(QPointF position)
{
    // Compared as real numbers first, so that NaN and huge values never reach a conversion.
    constexpr qreal size = Catalogue::kCellPixels;
    if (!(position.x() >= 0 && position.x() < kColumnCount * size && position.y() >= 0
          && position.y() < kRowCount * size))
        return std::nullopt;
    // Truncation equals floor here because negative positions have already been turned away.
    return QPoint(int(position.x() / size), int(position.y() / size));
}

QPoint MapShape::nearestCell(QPointF position)
{
    constexpr qreal size = Catalogue::kCellPixels;
    // qBound sends NaN to a bound as well.
    const auto clamp = [](qreal value, int count) {
        // The bound comes before the conversion to int, so a position far outside still gives a
        // valid index; half a pixel left of the area floors to -1 and becomes 0.
        return int(qBound<qreal>(0, std::floor(value / size), count - 1));
    };
    return QPoint(clamp(position.x(), kColumnCount), clamp(position.y(), kRowCount));
}

QRect MapShape::cellsBetween(QPoint corner, QPoint otherCorner)
{
    // Both points belong to the QRect, so equal corners give one cell, and corners (5, 2) and (3,
    // 4) give columns 3 to 5 and rows 2 to 4.
    return QRect(QPoint(qMin(corner.x(), otherCorner.x()), qMin(corner.y(), otherCorner.y())),
                 QPoint(qMax(corner.x(), otherCorner.x()), qMax(corner.y(), otherCorner.y())));
}

bool MapShape::startRectangle(QPointF position)
{
    const auto cell = cellAt(position);
    // A start outside the area also ends a drag that was still running.
    mDragging = cell.has_value();
    if (mDragging)
        mAnchor = mFreeCorner = *cell;
    return mDragging;
}

bool MapShape::moveRectangle(QPointF position)
{
    if (!mDragging)
        return false;
    const QPoint cell = nearestCell(position);
    if (cell == mFreeCorner)
        return false;
    mFreeCorner = cell;
    return true;
}

std::optional<QRect> MapShape::rectangleCells() const
{
    if (!mDragging)
        return std::nullopt;
    return cellsBetween(mAnchor, mFreeCorner);
}

std::vector<CellWrite> MapShape::finishRectangle(const LevelStore &store, int level,
                                                 QPointF position)
{
    if (!mDragging)
        return {};
    mDragging = false;
    // The release position sets the last corner, not mFreeCorner, so a release without a preceding
    // move still counts.
    return rectangle(store, level, cellsBetween(mAnchor, nearestCell(position)));
}

void MapShape::tryCell(const LevelStore &store, int level, QPoint cell,
                       std::vector<CellWrite> &writes)
{
    // The same test as a stroke's, with the same generator, so a shape scatters like one.
    const double chance = mRandom->next();
    // At density 4 a number below 0.5 passes and 0.5 itself does not.
    if (!(store.BrushDensity > 8.0 * chance))
        return;
    if (store.cell(level, cell.y(), cell.x()) == store.Brush)
        return;
    writes.push_back({qint8(cell.y()), qint8(cell.x()), store.Brush});
}

std::vector<CellWrite> MapShape::rectangle(const LevelStore &store, int level, QRect cells)
{
    std::vector<CellWrite> writes;
    // An empty cut or a bad level returns before any number is drawn.
    const QRect inside = cells.intersected(grid());
    if (!LevelStore::isLevelIndex(level) || inside.isEmpty())
        return writes;
    writes.reserve(size_t(inside.width()) * size_t(inside.height()));
    for (int row = inside.top(); row <= inside.bottom(); ++row)
        for (int column = inside.left(); column <= inside.right(); ++column)
            tryCell(store, level, QPoint(column, row), writes);
    return writes;
}

std::vector<QPoint> MapShape::region(const LevelStore &store, int level, QPoint start)
{
    std::vector<QPoint> cells;
    if (!LevelStore::isLevelIndex(level) || !isGridCell(start))
        return cells;
    const char code = store.cell(level, start.y(), start.x());
    // An explicit stack: a whole level is one region, far too deep for recursion.
    std::array<bool, kCells> reached{};
    std::vector<QPoint> pending;
    pending.reserve(kCells);
    pending.push_back(start);
    // Cells are marked when pushed, not when popped, so none enters the stack twice and the
    // reserved kCells suffice.
    reached[cellIndexOf(start)] = true;
    while (!pending.empty()) {
        const QPoint cell = pending.back();
        pending.pop_back();
        static constexpr QPoint steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const QPoint step : steps) {
            const QPoint next = cell + step;
            // The grid test must come first: it guards the index into reached and the read from
            // the store.
            if (!isGridCell(next) || reached[cellIndexOf(next)]
                || store.cell(level, next.y(), next.x()) != code)
                continue;
            reached[cellIndexOf(next)] = true;
            pending.push_back(next);
        }
    }
    // Scanning the marks gives row order whatever order the stack visited the cells in.
    for (int i = 0; i < kCells; ++i) {
        if (reached[i])
            cells.emplace_back(i % kColumnCount, i / kColumnCount);
    }
    return cells;
}

std::vector<CellWrite> MapShape::fill(const LevelStore &store, int level, QPoint start)
{
    std::vector<CellWrite> writes;
    if (!LevelStore::isLevelIndex(level) || !isGridCell(start)
        || store.cell(level, start.y(), start.x()) == store.Brush)
        return writes;
    // These cells all hold a code other than the brush, so only the density can hold back a write.
    const std::vector<QPoint> cells = region(store, level, start);
    writes.reserve(cells.size());
    for (const QPoint cell : cells)
        tryCell(store, level, cell, writes);
    return writes;
}

} // namespace Vortalis
