#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace Vortalis {
class LevelStore;
}

namespace Vortalis::MapTool {

// Writes levels as Tiled maps: one orthogonal map of 32 x 24 tiles of 20 x 20 pixels per level,
// whose one tileset is the whole tile sheet and whose one tile layer holds, for each cell, the
// sheet cell the map page draws there. Tiled counts tiles from 1, so a cell's tile is its
// sheet cell plus one.
class TmxWriter
{
public:
    static constexpr char kLayerName[] = "Cellules";
    static constexpr char kSheetFileName[] = "tuiles.png";
    static constexpr int kSheetPixels = 400;

    // The map of a level as the map page would show it now; the caller repairs the outer wall
    // first if it wants the picture of a redraw. `sheetSource` is the tileset's picture,
    // relative to the map.
    static QByteArray levelMap(const LevelStore &store, int level, const QString &sheetSource);
    // A Tiled world that lays out maps of one level each in rows of 10, in the given order.
    static QByteArray world(const QList<QString> &mapFileNames);
};

} // namespace Vortalis::MapTool
