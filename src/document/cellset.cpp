/*
 * Keeps a selection of grid cells as one bit per cell, numbered row after row. Single-cell calls
 * check the grid before touching the bitset, while loops that stay inside it test bits directly.
 * The rectangle test builds on the bounds, and moving cells goes through the checked insertion.
 */
#include "cellset.h"

#include <algorithm>

namespace Vortalis {

CellSet CellSet::fromRect(QRect cells)
{
    CellSet set;
    // Normalizing first makes a rectangle drawn up or leftwards count. One wholly outside the grid
    // leaves bottom above top, so the loops never run.
    const QRect part = cells.normalized().intersected(QRect(0, 0, kColumnCount, kRowCount));
    for (int row = part.top(); row <= part.bottom(); ++row) {
        for (int column = part.left(); column <= part.right(); ++column)
            set.mCells.set(size_t(bit(row, column)));
    }
    return set;
}

CellSet CellSet::ofCode(const LevelStore &store, int level, char code)
{
    CellSet set;
    const QByteArrayView cells = store.levelCells(level);
    // The index into the level's bytes serves as the bit number, so both must keep the same
    // row-after-row order.
    for (qsizetype k = 0; k < cells.size(); ++k) {
        if (cells[k] == code)
            set.mCells.set(size_t(k));
    }
    return set;
}

bool CellSet::contains(int row, int column) const
{
    return LevelStore::isCell(row, column) && mCells.test(size_t(bit(row, column)));
}

void CellSet::insert(int row, int column)
{
    if (LevelStore::isCell(row, column))
        mCells.set(size_t(bit(row, column)));
}

void CellSet::remove(int row, int column)
{
    if (LevelStore::isCell(row, column))
        mCells.reset(size_t(bit(row, column)));
}

QRect CellSet::bounds() const
{
    int top = kRowCount, bottom = -1, left = kColumnCount, right = -1;
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            if (!mCells.test(size_t(bit(row, column))))
                continue;
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    if (bottom < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool CellSet::isRectangle() const
{
    const QRect box = bounds();
    // A 3 by 2 box needs 6 cells; with 5 it has a hole. The empty set is no rectangle.
    return !box.isEmpty() && count() == box.width() * box.height();
}

CellSet CellSet::translated(QPoint offset) const
{
    // Past the grid's width or height every cell leaves it, however far: bounding the
    // offset keeps the sums clear of overflow.
    offset = QPoint(std::clamp(offset.x(), -kColumnCount, kColumnCount),
                    std::clamp(offset.y(), -kRowCount, kRowCount));
    // A separate set, so that a cell already moved is not met and moved again.
    CellSet moved;
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            if (mCells.test(size_t(bit(row, column))))
                moved.insert(row + offset.y(), column + offset.x());
        }
    }
    return moved;
}

} // namespace Vortalis
