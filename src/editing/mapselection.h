#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

#include "document/cellset.h"

#include <optional>

namespace Vortalis {

// The cells selected on the map page and the gestures of the selection tool, without widgets:
// a drag from a cell outside the selection selects the cells between the two corners, a drag
// from inside it moves them. The tool is told pointer positions in the drawing area's pixels;
// it says what to show and, at the release, whether cells are to be moved. Cells are points
// with x the column and y the row; the selection always lies within the grid.
class MapSelection
{
public:
    enum class Gesture { None, Selecting, Moving };

    // What a release asks for.
    struct Release
    {
        bool move = false; // move `from` by `offset`
        QRect from;
        QPoint offset;
    };

    // How far the pointer must go from its press before a gesture counts as a drag; a click
    // without a drag clears the selection.
    static constexpr qreal kDragDistance = 4.0;

    // The selected cells' rectangle; for a set of cells, its bounds.
    std::optional<QRect> cells() const { return mCells; }
    // Cells of any shape (every cell of a code): they are cut, copied and erased as a set,
    // and a drag from among them selects anew rather than moving them. An empty set clears.
    void selectSet(const CellSet &cells);
    bool isSet() const { return mSet.has_value(); }
    // The selected cells, whatever their shape; empty for none.
    CellSet cellSet() const;
    // Cut to the grid; nothing when no cell of it lies there. Drops a gesture under way.
    void select(std::optional<QRect> cells);
    void clear() { select(std::nullopt); }

    Gesture gesture() const { return mGesture; }
    // A press outside the grid starts nothing (false).
    bool press(QPointF position);
    // True when what shows changed.
    bool move(QPointF position);
    Release release(QPointF position);
    // Escape: a gesture under way is dropped and the selection cleared.
    void cancel();

    // What the page shows: the selection's outline (the rectangle being dragged, or the moved
    // cells within the grid), and while cells are moved, their offset from where they lie.
    std::optional<QRect> outline() const;
    QPoint moveOffset() const { return mGesture == Gesture::Moving ? mOffset : QPoint(); }

private:
    void follow(QPointF position);

    std::optional<QRect> mCells;
    std::optional<CellSet> mSet; // set when the cells are not their rectangle
    Gesture mGesture = Gesture::None;
    QPointF mPressPosition;
    bool mDragged = false;
    QPoint mAnchor;
    QPoint mFreeCorner;
    QPoint mOffset;
};

} // namespace Vortalis
