/*
 * Keeps, for each present row, the index it had when the plan started, and applies every edit to
 * that same list, so an index counts the rows as the edits before it left them.
 */
#include "levelrowplan.h"

#include <algorithm>
#include <numeric>

namespace Vortalis {

void LevelRowPlan::start(int rows)
{
    rows = std::max(rows, 0);
    mOrigins.resize(size_t(rows));
    std::iota(mOrigins.begin(), mOrigins.end(), 0);
    mRowsBefore = rows;
    mPending = true;
}

void LevelRowPlan::insert(int row)
{
    if (row < 0 || row > rowCount())
        return;
    mOrigins.insert(mOrigins.begin() + row, -1);
}

void LevelRowPlan::remove(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    mOrigins.erase(mOrigins.begin() + row);
}

void LevelRowPlan::move(int from, int to)
{
    if (from < 0 || to < 0 || from >= rowCount() || to >= rowCount() || from == to)
        return;
    // Moving row 0 to 2 turns 0 1 2 3 into 1 2 0 3; moving 2 to 0 gives 2 0 1 3.
    const auto first = mOrigins.begin() + std::min(from, to);
    const auto last = mOrigins.begin() + std::max(from, to) + 1;
    if (from < to)
        std::rotate(first, first + 1, last);
    else
        std::rotate(first, last - 1, last);
}

// Rows lost at the end do not show here: of 3 rows without the last, both are in place and the
// result is 2, the new rowCount().
int LevelRowPlan::firstChangedRow() const
{
    int row = 0;
    while (row < rowCount() && mOrigins[size_t(row)] == row)
        ++row;
    return row;
}

void LevelRowPlan::clear()
{
    mOrigins.clear();
    mRowsBefore = 0;
    mPending = false;
}

} // namespace Vortalis
