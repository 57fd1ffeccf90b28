#pragma once

#include <QImage>

namespace Vortalis {

// Draws the editor's own tile sheet: 20 x 20 cells of 20 x 20 pixels, one row per decor in
// the column order of the cell codes, rows 10 to 19 black. Only geometric shapes and a tiny
// built-in pixel font are used, so the picture is the same on every machine and needs no
// font database.
class TileSheetGenerator
{
public:
    static QImage generate();
    // The same picture, made once per run.
    static const QImage &shared();

    // Draws one cell (decor 0..9, tile column 0..19) with its top-left corner at the origin.
    static void drawCell(QImage &sheet, int decor, int column);
};

} // namespace Vortalis
