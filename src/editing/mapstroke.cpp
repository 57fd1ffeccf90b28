#include "mapstroke.h"

#include "document.h"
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

std::optional<MapStroke::Box> MapStroke::move(Document &document, int buttons, qint16 column,
                                              qint16 row)
{
    if (buttons != 1)
        return std::nullopt;
    LevelStore &state = document.editingState();
    // The chance is drawn before the cell is looked at, for every event that gets this far.
    const double chance = mRandom->next();
    if (!(state.BrushDensity > 8.0 * chance))
        return std::nullopt;
    if (column == state.LastCellX && row == state.LastCellY)
        return std::nullopt;
    const bool written = LevelStore::isCell(row, column);
    if (written) {
        document.writeCells(state.CurLevel, {{qint8(row), qint8(column), state.Brush}},
                            Document::stepName(Document::Painting));
    }
    state.LastCellX = column;
    state.LastCellY = row;
    const int red = colourComponent(mRandom->next());
    const int green = colourComponent(mRandom->next());
    const int blue = colourComponent(mRandom->next());
    constexpr int size = Catalogue::kCellPixels;
    return Box{QRect(column * size, row * size, size, size), qRgb(red, green, blue), row, column,
               written};
}

std::optional<MapStroke::Box> MapStroke::press(Document &document, int button, qint16 column,
                                               qint16 row)
{
    document.beginStroke();
    return move(document, button, column, row);
}

void MapStroke::end(Document &document)
{
    document.endStroke();
    document.editingState().LastCellX = -1;
    document.editingState().LastCellY = -1;
}

} // namespace Vortalis
