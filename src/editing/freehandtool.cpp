#include "freehandtool.h"

#include "document.h"
#include "document/catalogue.h"
#include "randomsource.h"

#include <cmath>

namespace Vortalis {

namespace {

int colourComponent(double value)
{
    return qBound(0, int(std::lround(value * 255.0)), 255);
}

} // namespace

void FreeHandTool::press(MapToolHost &host, const MapToolEvent &event)
{
    // A press counts as a move with its button alone.
    paint(host, event.button, event.cell);
}

void FreeHandTool::move(MapToolHost &host, const MapToolEvent &event)
{
    paint(host, event.buttons, event.cell);
}

void FreeHandTool::release(MapToolHost &, const MapToolEvent &)
{
    cancel();
}

void FreeHandTool::cancel()
{
    // The next stroke paints its first cell, even the one this stroke painted last.
    mLastCell = QPoint(-1, -1);
}

void FreeHandTool::paint(MapToolHost &host, Qt::MouseButtons buttons, QPoint cell)
{
    if (buttons != Qt::LeftButton)
        return;
    Document &document = host.document();
    const LevelStore &store = document.store();
    RandomSource &random = host.random();
    // The chance is drawn before the cell is looked at, for every event that gets this far.
    if (!densityLets(random, store.BrushDensity))
        return;
    if (cell == mLastCell)
        return;
    if (LevelStore::isCell(cell.y(), cell.x())) {
        document.writeCells(store.CurLevel, {{qint8(cell.y()), qint8(cell.x()), store.Brush}},
                            Document::stepName(Document::Painting));
    }
    mLastCell = cell;
    const int red = colourComponent(random.next());
    const int green = colourComponent(random.next());
    const int blue = colourComponent(random.next());
    constexpr int size = Catalogue::kCellPixels;
    host.drawBox(QRect(cell.x() * size, cell.y() * size, size, size), qRgb(red, green, blue));
}

} // namespace Vortalis
