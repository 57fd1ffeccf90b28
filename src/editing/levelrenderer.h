#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace Vortalis {

class LevelStore;
class TileSheet;

// Draws a level with the tiles of its decor, as the map page shows it: 32 x 24 cells of
// 20 pixels, the start tile at row 1, column 1, and cells the sheet does not have left as
// they were.
class LevelRenderer
{
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    // The entry and exit letters of the map page, where they lie, and their font (bold,
    // 12 points; needs a running QGuiApplication). They are drawn black and centred.
    static QString entryLabel() { return QStringLiteral("E"); }
    static QString exitLabel() { return QStringLiteral("S"); }
    static QRect entryLabelRect() { return QRect(0, 20, 20, 20); }
    static QRect exitLabelRect() { return QRect(620, 440, 20, 20); }
    static QFont labelFont();

    // Sheet cell that the map page draws at a cell of a level.
    static int sheetCellAt(const LevelStore &store, int level, int row, int column);
    // The same for a cell at (row, column) that holds `code`, in a level of the decor.
    static int sheetCell(char code, int row, int column, int decor);
    // Draws the 768 cells; returns how many were drawn.
    static int drawLevel(QPainter &painter, const TileSheet &sheet, const LevelStore &store,
                         int level);
    // The two letters on a transparent background.
    static void drawLabels(QPainter &painter);
    // A fresh 640 x 480 picture (black where nothing is drawn) with the level and the letters.
    static QImage render(const TileSheet &sheet, const LevelStore &store, int level);
};

} // namespace Vortalis
