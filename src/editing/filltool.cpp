/*
 * A click becomes a complete list of cell writes before the document changes: press finds the
 * cell, writes gets the connected cells from region and hands each to tryBrush, and the document
 * then takes the list in one call. The search therefore reads only codes the fill has not yet
 * touched.
 */
#include "filltool.h"

#include "document.h"
#include "mapcells.h"

#include <array>

namespace Vortalis {

namespace {

constexpr int kCells = kRowCount * kColumnCount;

int cellIndexOf(QPoint cell)
{
    return cell.y() * kColumnCount + cell.x();
}

} // namespace

void FillTool::press(MapToolHost &host, const MapToolEvent &event)
{
    if (event.button != Qt::LeftButton)
        return;
    const auto cell = MapCells::cellAt(event.position);
    if (!cell)
        return;
    Document &document = host.document();
    const int level = document.store().CurLevel;
    document.writeCells(level, writes(host.random(), document.store(), level, *cell),
                        QStringLiteral("remplissage"));
}

std::vector<QPoint> FillTool::region(const LevelStore &store, int level, QPoint start)
{
    std::vector<QPoint> cells;
    if (!LevelStore::isLevelIndex(level) || !MapCells::isGridCell(start))
        return cells;
    const char code = store.cell(level, start.y(), start.x());
    // An explicit stack: a whole level is one region, far too deep for recursion.
    std::array<bool, kCells> reached{};
    std::vector<QPoint> pending;
    pending.reserve(kCells);
    pending.push_back(start);
    reached[cellIndexOf(start)] = true;
    while (!pending.empty()) {
        const QPoint cell = pending.back();
        pending.pop_back();
        static constexpr QPoint steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const QPoint step : steps) {
            const QPoint next = cell + step;
            // The grid test must come first: column -1 of row 2 would otherwise index the last
            // cell of row 1 in reached.
            if (!MapCells::isGridCell(next) || reached[cellIndexOf(next)]
                || store.cell(level, next.y(), next.x()) != code)
                continue;
            // Marked when pushed, not when popped, so a cell enters the stack at most once and the
            // reserved kCells entries suffice.
            reached[cellIndexOf(next)] = true;
            pending.push_back(next);
        }
    }
    // Walking the indexes restores row order, which the stack loses; index kColumnCount + 2 gives
    // column 2 of row 1.
    for (int i = 0; i < kCells; ++i) {
        if (reached[i])
            cells.emplace_back(i % kColumnCount, i / kColumnCount);
    }
    return cells;
}

std::vector<CellWrite> FillTool::writes(RandomSource &random, const LevelStore &store, int level,
                                        QPoint start)
{
    std::vector<CellWrite> result;
    // The first two tests guard the cell read in the third.
    if (!LevelStore::isLevelIndex(level) || !MapCells::isGridCell(start)
        || store.cell(level, start.y(), start.x()) == store.Brush)
        return result;
    const std::vector<QPoint> cells = region(store, level, start);
    result.reserve(cells.size());
    for (const QPoint cell : cells)
        tryBrush(random, store, level, cell, result);
    return result;
}

} // namespace Vortalis
