#pragma once

#include "document/catalogue.h"
#include "levelrenderer.h"
#include "tilesheet.h"

#include <QImage>

#include <unordered_map>

namespace Vortalis {

class LevelStore;

// Draws a level as the map page shows it once drawn (outer wall repaired, start tile, the "E"
// and "S" letters) at a quarter of its size (or the pixels a sharper screen has for that size),
// pixel for pixel the map page's picture scaled down smoothly: each 4 x 4 block of it gives one
// pixel. The tiles come from a copy of the sheet
// scaled once, so that a thumbnail costs a small part of a redraw of the map page. The store is
// not changed; cells the sheet lacks stay black, as on a fresh map page.
class ThumbnailRenderer
{
public:
    static constexpr int kScale = 4;
    static constexpr int kWidth = LevelRenderer::kWidth / kScale;
    static constexpr int kHeight = LevelRenderer::kHeight / kScale;
    static constexpr int kCellPixels = Catalogue::kCellPixels / kScale;
    static_assert(Catalogue::kCellPixels % kScale == 0, "a tile scales to whole pixels");

    ThumbnailRenderer() = default;
    // `cellPixels`: the pixels of a cell's side in the thumbnail, kCellPixels at one screen
    // pixel to a logical one; a screen of twice the pixels wants twice as many, for a
    // thumbnail of the same size that is as sharp as the screen.
    explicit ThumbnailRenderer(const QImage &sheet, int cellPixels = kCellPixels);

    int cellPixels() const { return mCell; }
    // Needs a running QGuiApplication, for the letters.
    QImage render(const LevelStore &store, int level);
    // The map page's picture scaled as a thumbnail of `cellPixels` is.
    static QImage scaled(const QImage &picture, int cellPixels = kCellPixels);

private:
    // The letter lying over a cell, drawn at full size over its tile and then scaled: the
    // small tile alone would lose the letter's edges.
    const QImage &letterCell(int sheetCell, QRect letterRect);

    int mCell = kCellPixels;
    TileSheet mSheet;
    QImage mSmallSheet; // every cell of the sheet scaled, in the sheet's layout
    std::unordered_map<qint64, QImage> mLetterCells; // by sheet cell and letter
};

} // namespace Vortalis
