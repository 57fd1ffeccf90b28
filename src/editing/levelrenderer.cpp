#include "levelrenderer.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "tilesheet.h"

#include <QFont>
#include <QPainter>

namespace Vortalis {

int LevelRenderer::sheetCellAt(const LevelStore &store, int level, int row, int column)
{
    int tile = Catalogue::tileColumn(store.cell(level, row, column));
    if (row == Catalogue::kStartRow && column == Catalogue::kStartColumn)
        tile = Catalogue::kStartTileColumn;
    return tile + Catalogue::kSheetColumns * int(store.levelDecor(level));
}

int LevelRenderer::drawLevel(QPainter &painter, const TileSheet &sheet, const LevelStore &store,
                             int level)
{
    if (!LevelStore::isLevelIndex(level))
        return 0;
    constexpr int size = Catalogue::kCellPixels;
    const int rowOffset = Catalogue::kSheetColumns * int(store.levelDecor(level));
    int drawn = 0;
    for (int row = 0; row < kRowCount; ++row) {
        const QByteArrayView cells = store.mapRow(level, row);
        for (int column = 0; column < kColumnCount; ++column) {
            int tile = column < cells.size() ? Catalogue::tileColumn(cells[column]) : 0;
            if (row == Catalogue::kStartRow && column == Catalogue::kStartColumn)
                tile = Catalogue::kStartTileColumn;
            if (sheet.drawCell(painter, tile + rowOffset, QPoint(column * size, row * size)))
                ++drawn;
        }
    }
    return drawn;
}

void LevelRenderer::drawLabels(QPainter &painter)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(12);
    font.setBold(true);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(entryLabelRect(), Qt::AlignCenter, QStringLiteral("E"));
    painter.drawText(exitLabelRect(), Qt::AlignCenter, QStringLiteral("S"));
    painter.restore();
}

QImage LevelRenderer::render(const TileSheet &sheet, const LevelStore &store, int level)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    drawLevel(painter, sheet, store, level);
    drawLabels(painter);
    return picture;
}

} // namespace Vortalis
