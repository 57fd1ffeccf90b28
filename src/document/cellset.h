#pragma once

#include "levelstore.h"

#include <QRect>

#include <bitset>

namespace Vortalis {

// Cells of one level, any of them: what a search chooses ("every wall of the level") or a
// rectangle drawn with the mouse. Cells outside the grid are never in it.
class CellSet
{
public:
    CellSet() = default;
    // The cells of the rectangle (x the column, y the row) that lie in the grid.
    static CellSet fromRect(QRect cells);
    // Every cell of the level that holds the code.
    static CellSet ofCode(const LevelStore &store, int level, char code);

    bool contains(int row, int column) const;
    void insert(int row, int column);
    void remove(int row, int column);
    int count() const { return int(mCells.count()); }
    bool isEmpty() const { return mCells.none(); }
    // How many cells the two sets have in common.
    int intersectionCount(const CellSet &other) const
    {
        return int((mCells & other.mCells).count());
    }
    // The smallest rectangle holding them all; an empty one for no cell.
    QRect bounds() const;
    // The cells fill their bounds.
    bool isRectangle() const;
    // Each cell moved by the offset (x columns, y rows); those pushed past the grid are dropped.
    CellSet translated(QPoint offset) const;

    friend bool operator==(const CellSet &, const CellSet &) = default;

private:
    static int bit(int row, int column) { return row * kColumnCount + column; }
    std::bitset<kRowCount * kColumnCount> mCells;
};

} // namespace Vortalis
