#include "mapselection.h"

#include "document/levelstore.h"
#include "mapcells.h"

#include <utility>

namespace Vortalis {

namespace {

const QRect &grid()
{
    static const QRect rect(0, 0, kColumnCount, kRowCount);
    return rect;
}

} // namespace

void MapSelection::selectSet(const CellSet &cells)
{
    select(cells.isEmpty() ? std::nullopt : std::optional<QRect>(cells.bounds()));
    if (!cells.isRectangle() && !cells.isEmpty())
        mSet = cells;
}

CellSet MapSelection::cellSet() const
{
    if (mSet)
        return *mSet;
    return mCells ? CellSet::fromRect(*mCells) : CellSet();
}

void MapSelection::select(std::optional<QRect> cells)
{
    mGesture = Gesture::None;
    mCells.reset();
    mSet.reset();
    if (cells) {
        const QRect part = cells->normalized().intersected(grid());
        if (!part.isEmpty())
            mCells = part;
    }
}

bool MapSelection::press(QPointF position)
{
    const auto cell = MapCells::cellAt(position);
    if (!cell)
        return false;
    mGesture = mCells && !mSet && mCells->contains(*cell) ? Gesture::Moving : Gesture::Selecting;
    mPressPosition = position;
    mDragged = false;
    mAnchor = mFreeCorner = *cell;
    mOffset = QPoint();
    return true;
}

void MapSelection::follow(QPointF position)
{
    // A NaN position never counts as a drag.
    if ((position - mPressPosition).manhattanLength() >= kDragDistance)
        mDragged = true;
    // Beside the map the nearest cell counts, so that the last row and column can be reached
    // at speed; cells moved past the grid are dropped at the release.
    mFreeCorner = MapCells::nearestCell(position);
    if (mFreeCorner != mAnchor)
        mDragged = true;
    if (mGesture == Gesture::Moving)
        mOffset = mFreeCorner - mAnchor;
}

bool MapSelection::move(QPointF position)
{
    if (mGesture == Gesture::None)
        return false;
    const auto before = outline();
    const bool wasDragged = mDragged;
    follow(position);
    return outline() != before || mDragged != wasDragged;
}

MapSelection::Release MapSelection::release(QPointF position)
{
    if (mGesture == Gesture::None)
        return {};
    follow(position);
    const Gesture gesture = std::exchange(mGesture, Gesture::None);
    if (!mDragged) {
        mCells.reset();
        mSet.reset();
        return {};
    }
    if (gesture == Gesture::Selecting) {
        mCells = MapCells::cellsBetween(mAnchor, mFreeCorner);
        mSet.reset();
        return {};
    }
    const QRect from = *mCells;
    const QRect moved = from.translated(mOffset).intersected(grid());
    if (mOffset.isNull())
        return {};
    mCells = moved;
    return {true, from, mOffset};
}

void MapSelection::cancel()
{
    clear();
}

std::optional<QRect> MapSelection::outline() const
{
    switch (mGesture) {
    case Gesture::Selecting:
        // Until the pointer has gone somewhere the old selection stays on show: a click only
        // clears it at the release.
        if (!mDragged)
            return mCells;
        return MapCells::cellsBetween(mAnchor, mFreeCorner);
    case Gesture::Moving:
        return mCells->translated(mOffset).intersected(grid());
    case Gesture::None:
        break;
    }
    return mCells;
}

} // namespace Vortalis
