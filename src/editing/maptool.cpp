#include "maptool.h"

#include "document/levelstore.h"
#include "randomsource.h"

namespace Vortalis {

MapToolHost::~MapToolHost() = default;

MapTool::~MapTool() = default;

void MapTool::hover(MapToolHost &, std::optional<QPoint>) { }

bool MapTool::densityLets(RandomSource &random, int density)
{
    // Every tool tests a cell as a stroke does, with the same generator, so that a shape
    // scatters like one.
    return density > 8.0 * random.next();
}

void MapTool::tryBrush(RandomSource &random, const LevelStore &store, int level, QPoint cell,
                       std::vector<CellWrite> &writes)
{
    if (!densityLets(random, store.BrushDensity))
        return;
    if (store.cell(level, cell.y(), cell.x()) == store.Brush)
        return;
    writes.push_back({qint8(cell.y()), qint8(cell.x()), store.Brush});
}

} // namespace Vortalis
