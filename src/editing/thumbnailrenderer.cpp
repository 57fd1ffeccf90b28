#include "thumbnailrenderer.h"

#include "document/levelstore.h"
#include "rulecheck.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>

namespace Vortalis {

namespace {

// Where a point of the map page, or of the sheet, on a cell's corner lies in the thumbnail.
QPoint smallPoint(QPoint full, int cellPixels)
{
    return full * cellPixels / Catalogue::kCellPixels;
}

// The tile column of every byte, as the catalogue gives it.
const std::array<quint8, 256> &tileColumns()
{
    static const std::array<quint8, 256> columns = [] {
        std::array<quint8, 256> table{};
        for (int code = 0; code < 256; ++code)
            table[size_t(code)] = quint8(Catalogue::tileColumn(char(code)));
        return table;
    }();
    return columns;
}

// A plain copy of pixels between two pictures of 32 bits per pixel.
void copyBlock(const QImage &from, QPoint source, QImage &to, QPoint target, int size)
{
    const qsizetype fromLine = from.bytesPerLine();
    const qsizetype toLine = to.bytesPerLine();
    const uchar *in = from.constBits() + source.y() * fromLine + source.x() * 4;
    uchar *out = to.bits() + target.y() * toLine + target.x() * 4;
    for (int y = 0; y < size; ++y)
        std::memcpy(out + y * toLine, in + y * fromLine, size_t(size) * 4);
}

// One small tile of `Side` pixels a side into the picture.
template<int Side>
void copyTile(const uchar *tile, qsizetype tileLine, uchar *out, qsizetype line)
{
    for (int y = 0; y < Side; ++y)
        std::memcpy(out + y * line, tile + y * tileLine, size_t(Side) * 4);
}

} // namespace

ThumbnailRenderer::ThumbnailRenderer(const QImage &sheet, int cellPixels)
    : mCell(qBound(1, cellPixels, Catalogue::kCellPixels))
    , mSheet(sheet)
{
    // Scaled a cell at a time, so that a sheet of any size gives the very pixels its cells give
    // on the map page's scaled picture.
    mSmallSheet = QImage(Catalogue::kSheetColumns * mCell, Catalogue::kSheetRows * mCell,
                         QImage::Format_RGB32);
    mSmallSheet.fill(Qt::black);
    for (int cell = 0; cell < Catalogue::kSheetColumns * Catalogue::kSheetRows; ++cell) {
        if (!mSheet.hasCell(cell))
            continue;
        const QImage small = scaled(mSheet.image().copy(TileSheet::cellRect(cell)), mCell);
        copyBlock(small, QPoint(0, 0), mSmallSheet,
                  smallPoint(TileSheet::cellRect(cell).topLeft(), mCell), mCell);
    }
}

QImage ThumbnailRenderer::scaled(const QImage &picture, int cellPixels)
{
    const QSize size = picture.size() * cellPixels / Catalogue::kCellPixels;
    if (size == picture.size())
        return picture.convertToFormat(QImage::Format_RGB32);
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
}

const QImage &ThumbnailRenderer::letterCell(int sheetCell, QRect letterRect)
{
    const qint64 key = qint64(sheetCell) * 2 + (letterRect == LevelRenderer::exitLabelRect());
    auto found = mLetterCells.find(key);
    if (found != mLetterCells.end())
        return found->second;
    QImage cell(Catalogue::kCellPixels, Catalogue::kCellPixels, QImage::Format_RGB32);
    cell.fill(Qt::black);
    {
        QPainter painter(&cell);
        mSheet.drawCell(painter, sheetCell, QPoint(0, 0));
        // Where the cell lies on the map page, so that the letter falls on the same pixels.
        painter.translate(-letterRect.topLeft());
        painter.setClipRect(letterRect);
        LevelRenderer::drawLabels(painter);
    }
    return mLetterCells.emplace(key, scaled(cell, mCell)).first->second;
}

QImage ThumbnailRenderer::render(const LevelStore &store, int level)
{
    QImage picture(kColumnCount * mCell, kRowCount * mCell, QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (!LevelStore::isLevelIndex(level))
        return picture;
    const int decor = store.levelDecor(level);
    // The level as the map page draws it, after its repair.
    RuleCheck::Cells cells;
    const QByteArrayView stored = store.levelCells(level);
    std::copy_n(stored.data(), cells.size(), cells.begin());
    RuleCheck::repairOuterWall(cells);
    auto tileColumnAt = [&](int row, int column) {
        const char code = cells[size_t(row * kColumnCount + column)];
        if (row == Catalogue::kStartRow && column == Catalogue::kStartColumn)
            return LevelRenderer::sheetCell(code, row, column, decor)
                    - Catalogue::kSheetColumns * decor;
        return int(tileColumns()[uchar(code)]);
    };

    // The small tiles of the decor's row, looked up once rather than at each of the 768 cells:
    // a thumbnail is drawn at every change of a level the overview shows.
    std::array<const uchar *, Catalogue::kSheetColumns> tiles{};
    for (int column = 0; column < Catalogue::kSheetColumns; ++column) {
        const int cell = column + Catalogue::kSheetColumns * decor;
        if (!mSheet.hasCell(cell))
            continue;
        const QPoint origin = smallPoint(TileSheet::cellRect(cell).topLeft(), mCell);
        tiles[size_t(column)] = mSmallSheet.constBits() + origin.y() * mSmallSheet.bytesPerLine()
                + origin.x() * 4;
    }
    const qsizetype tileLine = mSmallSheet.bytesPerLine();
    const qsizetype line = picture.bytesPerLine();
    uchar *bits = picture.bits();
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            const uchar *tile = tiles[size_t(tileColumnAt(row, column))];
            if (!tile)
                continue;
            uchar *out = bits + row * mCell * line + column * mCell * 4;
            // A tile's line is a few bytes: copied at a size the compiler knows for the sizes
            // screens have, it costs what it did before thumbnails followed the screen.
            switch (mCell) {
            case ThumbnailRenderer::kCellPixels:
                copyTile<ThumbnailRenderer::kCellPixels>(tile, tileLine, out, line);
                break;
            case 2 * ThumbnailRenderer::kCellPixels:
                copyTile<2 * ThumbnailRenderer::kCellPixels>(tile, tileLine, out, line);
                break;
            default:
                for (int y = 0; y < mCell; ++y)
                    std::memcpy(out + y * line, tile + y * tileLine, size_t(mCell) * 4);
            }
        }
    }
    for (const QRect &letter : {LevelRenderer::entryLabelRect(), LevelRenderer::exitLabelRect()}) {
        // Each letter covers one whole cell.
        const QPoint at = letter.topLeft() / Catalogue::kCellPixels;
        const int cell = tileColumnAt(at.y(), at.x()) + Catalogue::kSheetColumns * decor;
        copyBlock(letterCell(cell, letter), QPoint(0, 0), picture,
                  smallPoint(letter.topLeft(), mCell), mCell);
    }
    return picture;
}

} // namespace Vortalis
