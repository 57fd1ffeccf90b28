#pragma once

#include "cellwrite.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>
#include <vector>

namespace Vortalis {

class LevelStore;
class RandomSource;

// The shapes painted in one gesture on the map page: a rectangle dragged from one corner cell
// to another, and a fill of the cells of one code around a clicked cell. Neither writes into
// the store: each gives the list of cell writes that the caller applies as one change. Cells
// are points with x the column and y the row.
class MapShape
{
public:
    // Selection paints nothing: its gestures are those of MapSelection.
    enum class Kind { FreeHand, Rectangle, Fill, Selection };

    explicit MapShape(RandomSource &random)
        : mRandom(&random)
    { }
    void setRandomSource(RandomSource &random) { mRandom = &random; }

    Kind kind() const { return mKind; }
    // A change of shape drops a rectangle being dragged.
    void setKind(Kind kind);

    // The cell under a position of the drawing area; nothing outside the area.
    static std::optional<QPoint> cellAt(QPointF position);
    // The cell of the grid nearest to a position, also from outside the drawing area.
    static QPoint nearestCell(QPointF position);
    // The cells between two corner cells, both included, in whichever direction.
    static QRect cellsBetween(QPoint corner, QPoint otherCorner);

    // --- The rectangle being dragged ---
    // Starts at the cell under the position; false, and nothing started, outside the area.
    bool startRectangle(QPointF position);
    // Moves the free corner to the cell nearest to the position; true when the cells changed.
    bool moveRectangle(QPointF position);
    bool dragging() const { return mDragging; }
    // The cells of the rectangle being dragged; nothing when no drag runs.
    std::optional<QRect> rectangleCells() const;
    void cancelRectangle() { mDragging = false; }
    // Ends the drag with its free corner nearest to the position and gives its writes; no
    // writes when no drag ran.
    std::vector<CellWrite> finishRectangle(const LevelStore &store, int level, QPointF position);

    // --- The writes of a shape, each cell tried with the store's brush density ---
    // Every cell of `cells` (cut to the grid), one chance number per cell in row order.
    std::vector<CellWrite> rectangle(const LevelStore &store, int level, QRect cells);
    // Every cell reachable from `start` through its four neighbours that holds the code of
    // `start`; one chance number per such cell in row order. Nothing, and no number drawn,
    // when `start` is outside the grid or already holds the brush.
    std::vector<CellWrite> fill(const LevelStore &store, int level, QPoint start);

    // The cells of the region a fill from `start` covers, in row order.
    static std::vector<QPoint> region(const LevelStore &store, int level, QPoint start);

private:
    // Appends the write of a cell when its chance number lets the density through and the
    // cell does not hold the brush already.
    void tryCell(const LevelStore &store, int level, QPoint cell, std::vector<CellWrite> &writes);

    RandomSource *mRandom;
    Kind mKind = Kind::FreeHand;
    bool mDragging = false;
    QPoint mAnchor;
    QPoint mFreeCorner;
};

} // namespace Vortalis
