/*
 * Feeds mouse gestures to mSelection and carries out the moves it reports. When a press starts a
 * move, the selected cells are copied to mMoving, which floating() offers at the dragged offset
 * until the release has the document move the real cells.
 */
#include "selectiontool.h"

#include "document.h"

namespace Vortalis {

void SelectionTool::press(MapToolHost &host, const MapToolEvent &event)
{
    if (event.button != Qt::LeftButton || !mSelection.press(event.position))
        return;
    const LevelStore &store = host.document().store();
    mMoving = mSelection.gesture() == MapSelection::Gesture::Moving
            ? CellBlock::fromLevel(store, store.CurLevel, *mSelection.cells())
            : CellBlock();
    host.outlineChanged();
}

void SelectionTool::move(MapToolHost &host, const MapToolEvent &event)
{
    if (mSelection.move(event.position))
        host.outlineChanged();
}

void SelectionTool::release(MapToolHost &host, const MapToolEvent &event)
{
    // Reset ahead of the early return, so redrawsAtRelease() speaks only of the latest release,
    // whatever its button.
    mMoved = false;
    if (event.button != Qt::LeftButton || mSelection.gesture() == MapSelection::Gesture::None)
        return;
    const MapSelection::Release release = mSelection.release(event.position);
    if (release.move) {
        Document &document = host.document();
        document.moveCells(document.store().CurLevel, release.from, release.offset);
        mMoved = true;
    }
    mMoving = CellBlock();
    host.outlineChanged();
}

bool SelectionTool::busy() const
{
    return mSelection.cells() || mSelection.gesture() != MapSelection::Gesture::None;
}

MapTool::Floating SelectionTool::floating() const
{
    if (mSelection.gesture() != MapSelection::Gesture::Moving || mSelection.moveOffset().isNull())
        return {};
    // The block is lent by pointer: the next press or release replaces its contents.
    return {&mMoving, mSelection.cells()->topLeft() + mSelection.moveOffset()};
}

} // namespace Vortalis
