/*
 * Draws a level as a picture: each cell's code and position give a tile index for the level's
 * decor, the sheet paints that tile, and the labels go on top. render runs these steps on a new
 * image, while drawLevel and drawLabels also accept a caller's painter.
 */
#include "levelrenderer.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "tilesheet.h"

#include <QPainter>

namespace Vortalis {

int LevelRenderer::sheetCellAt(const LevelStore &store, int level, int row, int column)
{
    return sheetCell(store.cell(level, row, column), row, column, store.levelDecor(level));
}

int LevelRenderer::sheetCell(char code, int row, int column, int decor)
{
    // The start cell gets its own tile whatever code the level stores there.
    const bool start = row == Catalogue::kStartRow && column == Catalogue::kStartColumn;
    const int tile = start ? Catalogue::kStartTileColumn : Catalogue::tileColumn(code);
    // Each decor shifts the index by one full set of columns: tile 3 in decor 2 gives 3 + 2 *
    // kSheetColumns.
    return tile + Catalogue::kSheetColumns * decor;
}

int LevelRenderer::drawLevel(QPainter &painter, const TileSheet &sheet, const LevelStore &store,
                             int level)
{
    if (!LevelStore::isLevelIndex(level))
        return 0;
    constexpr int size = Catalogue::kCellPixels;
    int drawn = 0;
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            // Only cells for which drawCell returns true are counted, so the result can be below
            // the number of cells.
            if (sheet.drawCell(painter, sheetCellAt(store, level, row, column),
                               QPoint(column * size, row * size)))
                ++drawn;
        }
    }
    return drawn;
}

QFont LevelRenderer::labelFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

void LevelRenderer::drawLabels(QPainter &painter)
{
    // Keeps the label font and pen from leaking into the caller's later drawing.
    painter.save();
    painter.setFont(labelFont());
    painter.setPen(Qt::black);
    painter.drawText(entryLabelRect(), Qt::AlignCenter, entryLabel());
    painter.drawText(exitLabelRect(), Qt::AlignCenter, exitLabel());
    painter.restore();
}

QImage LevelRenderer::render(const TileSheet &sheet, const LevelStore &store, int level)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, which would show wherever no tile is drawn.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    drawLevel(painter, sheet, store, level);
    drawLabels(painter);
    return picture;
}

} // namespace Vortalis
