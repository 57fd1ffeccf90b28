#include "hollowrectangletool.h"

#include "document.h"
#include "mapcells.h"
#include "shapecells.h"

namespace Vortalis {

void HollowRectangleTool::press(MapToolHost &host, const MapToolEvent &event)
{
    if (event.button != Qt::LeftButton)
        return;
    const auto cell = MapCells::cellAt(event.position);
    mDragging = cell.has_value();
    if (!mDragging)
        return;
    mAnchor = mFreeCorner = *cell;
    host.outlineChanged();
}

void HollowRectangleTool::move(MapToolHost &host, const MapToolEvent &event)
{
    if (!mDragging)
        return;
    const QPoint cell = MapCells::nearestCell(event.position);
    if (cell == mFreeCorner)
        return;
    mFreeCorner = cell;
    host.outlineChanged();
}

void HollowRectangleTool::release(MapToolHost &host, const MapToolEvent &event)
{
    if (event.button != Qt::LeftButton || !mDragging)
        return;
    mDragging = false;
    Document &document = host.document();
    const int level = document.store().CurLevel;
    const QRect cells = MapCells::cellsBetween(mAnchor, MapCells::nearestCell(event.position));
    document.writeCells(level, writes(host.random(), document.store(), level, cells),
                        QStringLiteral("rectangle vide"));
    host.outlineChanged();
}

std::optional<QRect> HollowRectangleTool::outline() const
{
    if (!mDragging)
        return std::nullopt;
    return MapCells::cellsBetween(mAnchor, mFreeCorner);
}

std::vector<CellWrite> HollowRectangleTool::writes(RandomSource &random, const LevelStore &store,
                                                   int level, QRect cells)
{
    std::vector<CellWrite> result;
    if (!LevelStore::isLevelIndex(level))
        return result;
    for (QPoint cell : ShapeCells::rectangleOutline(cells)) {
        if (LevelStore::isCell(cell.y(), cell.x()))
            tryBrush(random, store, level, cell, result);
    }
    return result;
}

} // namespace Vortalis
