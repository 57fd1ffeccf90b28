#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace Vortalis::MapTool {

// Reads back a level from a Tiled map as the tool writes it, or as Tiled saves it after an
// edit: cell codes from the tile columns, the decor from the "decor" property or else from the
// tiles' sheet row. Anything that would not survive the trip whole is refused with the place
// it was found, rather than guessed at.
class TmxReader
{
public:
    struct Level
    {
        std::array<QByteArray, 24> rows; // 32 cell codes each
        int decor = 0;
    };

    // False with a message that names the place (layer, row, column from 0, as Tiled shows
    // them) when the map cannot be taken; *warnings receives notes on what was left out.
    static bool read(const QByteArray &xml, Level *level, QString *error, QStringList *warnings);
};

} // namespace Vortalis::MapTool
