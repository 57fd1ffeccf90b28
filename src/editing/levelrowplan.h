#pragma once

#include <vector>

namespace Vortalis {

// Where the rows of a list of levels go during a step over several levels, told one insertion,
// removal or move at a time. A view notes them here and follows the whole step at its end in a
// few changes of its rows: one change per level would cost it the whole list each time.
class LevelRowPlan
{
public:
    // Starts from `rows` rows, as the view lists them; any earlier plan is dropped.
    void start(int rows);
    bool isPending() const { return mPending; }
    // The rows now, and before the plan started.
    int rowCount() const { return int(mOrigins.size()); }
    int rowCountBefore() const { return mRowsBefore; }

    // As the document tells them; an index outside the rows is ignored.
    void insert(int row); // a new row at `row`; later ones move up
    void remove(int row); // the row at `row` is gone; later ones move down
    void move(int from, int to); // as Document::levelMoved

    // For each row now, the row it was before the plan; -1 for a row the plan brought.
    const std::vector<int> &origins() const { return mOrigins; }
    // The first row now that is not the row it was before; rowCount() when none.
    int firstChangedRow() const;

    void clear();

private:
    std::vector<int> mOrigins;
    int mRowsBefore = 0;
    bool mPending = false;
};

} // namespace Vortalis
