/*
 * Reads the code under a press from the store's current level and hands it to the host.
 */
#include "pickertool.h"

#include "document.h"
#include "document/catalogue.h"
#include "mapcells.h"

namespace Vortalis {

void PickerTool::press(MapToolHost &host, const MapToolEvent &event)
{
    const auto cell = MapCells::cellAt(event.position);
    // Off the grid, the host is told nothing.
    if (!cell)
        return;
    const bool start = cell->y() == Catalogue::kStartRow && cell->x() == Catalogue::kStartColumn;
    const LevelStore &store = host.document().store();
    host.pickCode(start ? ' ' : store.cell(store.CurLevel, cell->y(), cell->x()));
}

} // namespace Vortalis
