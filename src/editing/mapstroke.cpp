#include "mapstroke.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "randomsource.h"

#include <cmath>
#include <limits>

namespace Vortalis {

namespace {

int colourComponent(double value)
{
    return qBound(0, int(std::lround(value * 255.0)), 255);
}

} // namespace

qint16 MapStroke::cellIndex(qreal position)
{
    const qreal cell = std::floor(position / Catalogue::kCellPixels);
    // qBound also sends NaN to a bound, so the conversion below is always defined.
    return qint16(qBound<qreal>(std::numeric_limits<qint16>::min(), cell,
                                std::numeric_limits<qint16>::max()));
}

std::optional<MapStroke::Box> MapStroke::mouseMove(LevelStore &store, int page, int buttons,
                                                   QPointF position)
{
    if (page != kMapPage || buttons != 1)
        return std::nullopt;
    // The chance is drawn before the cell is known, for every event that gets this far.
    const double chance = mRandom->next();
    if (!(store.BrushDensity > 8.0 * chance))
        return std::nullopt;
    const qint16 x = cellIndex(position.x());
    const qint16 y = cellIndex(position.y());
    if (x == store.LastCellX && y == store.LastCellY)
        return std::nullopt;
    const bool written = store.setCell(store.CurLevel, y, x, store.Brush);
    store.LastCellX = x;
    store.LastCellY = y;
    const int red = colourComponent(mRandom->next());
    const int green = colourComponent(mRandom->next());
    const int blue = colourComponent(mRandom->next());
    constexpr int size = Catalogue::kCellPixels;
    return Box{QRect(x * size, y * size, size, size), qRgb(red, green, blue), y, x, written};
}

std::optional<MapStroke::Box> MapStroke::mouseDown(LevelStore &store, int page, int button,
                                                   QPointF position)
{
    if (page != kMapPage)
        return std::nullopt;
    return mouseMove(store, page, button, position);
}

void MapStroke::endStroke(LevelStore &store)
{
    store.LastCellX = -1;
    store.LastCellY = -1;
}

} // namespace Vortalis
