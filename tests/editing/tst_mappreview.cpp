/*
 * Feeds a MapPreview a series of changes and checks that repainting just the regions its setters
 * return gives the same image as repainting the whole picture. Each test renders one level into
 * picture, which stays untouched, and carries screen from step to step, while whole starts again
 * from picture in every step. The setters must run before paintOver, which draws the state they
 * leave and is limited to the region they returned. The last step of each table clears that state,
 * so screen must then equal picture again.
 */
#include "document/levelstore.h"
#include "editing/levelrenderer.h"
#include "editing/mappreview.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"

#include <QPainter>
#include <QtTest>

using namespace Vortalis;

class TestMapPreview : public QObject
{
    Q_OBJECT
private slots:
    void repaintingWhatChangedMatchesAWholeRepaint();
    void selectionAndFloatingBlockRepaintWhatChanged();
    void marksRepaintWhatChanged();
};

// The page repaints only the pixels each change names; after any sequence of changes the
// screen must look as if all of it had been painted afresh.
void TestMapPreview::repaintingWhatChangedMatchesAWholeRepaint()
{
    const TileSheet sheet(TileSheetGenerator::shared());
    LevelStore store;
    store.blankAll();
    store.setLevelDecor(0, 3);
    // One character per column, 32 in all, so row 5 puts differing tiles under the overlays:
    // column 3 is 'e', column 9 'k'.
    store.setMapRow(0, 5, "m  eeee  kkk   m     b   1 2   m");
    const QImage picture = LevelRenderer::render(sheet, store, 0);
    // QImage shares its pixels until one copy is written to, so painting on screen leaves picture
    // as it was.
    QImage screen = picture;
    MapPreview preview;

    struct Step
    {
        const char *what;
        std::optional<QRect> outline;
        std::optional<QPoint> hover;
        int tile;
    };
    // The order matters: preview keeps its state, so each step tests the change from the step
    // before. Rectangles given by two points include both corners: (4, 3) to (12, 9) is 9 by 7
    // cells, and the next step makes it 10 by 8.
    const Step steps[] = {
            {"hover", std::nullopt, QPoint(3, 3), 23},
            {"hover moves", std::nullopt, QPoint(4, 3), 23},
            {"another brush", std::nullopt, QPoint(4, 3), 21},
            {"one cell", QRect(4, 3, 1, 1), std::nullopt, -1},
            {"grows", QRect(QPoint(4, 3), QPoint(12, 9)), std::nullopt, -1},
            {"grows by one", QRect(QPoint(4, 3), QPoint(13, 10)), std::nullopt, -1},
            {"shrinks", QRect(QPoint(4, 3), QPoint(6, 4)), std::nullopt, -1},
            {"past the corner", QRect(QPoint(1, 1), QPoint(4, 3)), std::nullopt, -1},
            {"a column", QRect(QPoint(4, 3), QPoint(4, 23)), std::nullopt, -1},
            {"the whole grid", QRect(0, 0, kColumnCount, kRowCount), std::nullopt, -1},
            {"hover on the outline", QRect(0, 0, kColumnCount, kRowCount), QPoint(0, 5), 2},
            {"hover inside it", QRect(0, 0, kColumnCount, kRowCount), QPoint(6, 5), 2},
            {"hover on the edge", QRect(0, 0, kColumnCount, kRowCount), QPoint(0, 5), 2},
            {"outline gone under it", std::nullopt, QPoint(0, 5), 2},
            {"outline back over it", QRect(0, 0, kColumnCount, kRowCount), QPoint(0, 5), 2},
            {"none", std::nullopt, std::nullopt, -1},
    };
    for (const Step &step : steps) {
        // Adding regions unites them. C++ does not fix which setter runs first, so the sum has to
        // cover the change in either order. It must include the pixels the old overlay leaves as
        // well as those the new one takes.
        const QRegion changed
                = preview.setOutline(step.outline) + preview.setHover(step.hover, step.tile);
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&screen);
            preview.paintOver(painter, picture, sheet, changed);
        }
        QImage whole = picture;
        {
            QPainter painter(&whole);
            preview.paintOver(painter, picture, sheet, QRegion(picture.rect()));
        }
        QVERIFY2(screen == whole, step.what);
    }
    QCOMPARE(screen, picture);
}

// The same for the dashed outline of a selection and a block floating over the picture, as
// a move drags them across the page and past its edges.
void TestMapPreview::selectionAndFloatingBlockRepaintWhatChanged()
{
    const TileSheet sheet(TileSheetGenerator::shared());
    LevelStore store;
    store.blankAll();
    store.setMapRow(0, 5, "m  eeee  kkk   m     b   1 2   m");
    const QImage picture = LevelRenderer::render(sheet, store, 0);
    QImage screen = picture;
    MapPreview preview;
    // Makes one sheet cell per map cell, running 21 to 27 and round again: 6 by 3 cells give 18
    // entries, the last being 21 + 17 % 7 = 24.
    const auto tiles = [](const QRect &cells) {
        std::vector<int> sheetCells(size_t(cells.width() * cells.height()));
        for (size_t i = 0; i < sheetCells.size(); ++i)
            sheetCells[i] = int(21 + i % 7);
        return sheetCells;
    };

    struct Step
    {
        const char *what;
        std::optional<QRect> selection;
        std::optional<QRect> floating;
    };
    // The selection is given already clipped, the floating block is not: at the left edge the
    // block covers columns -2 to 3 and its selection 0 to 3. "landed" drops the block but keeps
    // the selection, so the tiles must go while the dashes stay.
    const Step steps[] = {
            {"a selection", QRect(2, 4, 6, 3), std::nullopt},
            {"one cell", QRect(2, 4, 1, 1), std::nullopt},
            {"moved by one", QRect(3, 4, 6, 3), QRect(3, 4, 6, 3)},
            {"over itself", QRect(4, 5, 6, 3), QRect(4, 5, 6, 3)},
            {"past the left edge", QRect(0, 5, 4, 3), QRect(-2, 5, 6, 3)},
            {"past the bottom-right corner", QRect(29, 22, 3, 2), QRect(29, 22, 6, 3)},
            {"the whole grid", QRect(0, 0, kColumnCount, kRowCount),
             QRect(0, 0, kColumnCount, kRowCount)},
            {"landed", QRect(0, 0, kColumnCount, kRowCount), std::nullopt},
            {"none", std::nullopt, std::nullopt},
    };
    for (const Step &step : steps) {
        const QRegion changed = preview.setSelection(step.selection)
                + preview.setFloating(step.floating,
                                      step.floating ? tiles(*step.floating) : std::vector<int>());
        {
            QPainter painter(&screen);
            preview.paintOver(painter, picture, sheet, changed);
        }
        QImage whole = picture;
        {
            QPainter painter(&whole);
            preview.paintOver(painter, picture, sheet, QRegion(picture.rect()));
        }
        QVERIFY2(screen == whole, step.what);
        if (step.selection) {
            // Dashed: both colours along the top edge, over any tile.
            const QRect frame = MapPreview::pixelRect(*step.selection);
            // The mask drops the alpha byte, leaving white as 0xffffff and black as 0. The
            // one-cell step has the shortest edge and must still show both.
            QSet<QRgb> colours;
            for (int x = frame.left(); x <= frame.right(); ++x)
                colours.insert(screen.pixel(x, frame.top()) & 0xffffff);
            QVERIFY2(colours.contains(0xffffff) && colours.contains(0), step.what);
        }
        // The centre cell is looked at because it stays on the grid even when the block hangs
        // over: columns 29 to 34 and rows 22 to 24 give (31, 23).
        if (step.floating) {
            // Dimmed tiles over the picture: neither the picture nor the bare tile.
            const QRect cell = MapPreview::pixelRect(
                    QRect(step.floating->center(), QSize(1, 1)).intersected(QRect(0, 0, 32, 24)));
            QVERIFY2(screen.copy(cell) != picture.copy(cell), step.what);
        }
    }
    QCOMPARE(screen, picture);
    // A floating block whose tiles do not match its cells shows nothing.
    QVERIFY(preview.setFloating(QRect(1, 1, 2, 2), {21}).isEmpty());
    // The block has four cells but one tile, so it is not kept. Nothing floated before it, hence
    // the empty region above.
    QCOMPARE(preview.floatingCells(), std::nullopt);
}

// The marks of a level's findings as a stroke and its undo move them: each change repaints
// what it changes and no more than the cells, bands and highlight it touches.
void TestMapPreview::marksRepaintWhatChanged()
{
    const TileSheet sheet(TileSheetGenerator::shared());
    LevelStore store;
    store.blankAll();
    store.setMapRow(0, 5, "m  eeee  kkk   m     b   1 2   m");
    const QImage picture = LevelRenderer::render(sheet, store, 0);
    QImage screen = picture;
    MapPreview preview;
    // Both ends count: cells(10, 1, 30) lists 30 cells of row 10.
    const auto cells = [](int row, int first, int last) {
        std::vector<QPoint> list;
        for (int column = first; column <= last; ++column)
            list.push_back(QPoint(column, row));
        return list;
    };

    struct Step
    {
        const char *what;
        MapMarks marks;
        QRect mostChanged; // in cells; empty: the whole area may be told
    };
    // A bound takes in what goes and what comes. For "a band", the marks on cell (5, 4) go and bit
    // 7 washes column 7 from top to bottom, so the change may span columns 5 to 7.
    const Step steps[] = {
            {"one cell", {{QPoint(3, 4)}, {}, 0, std::nullopt}, QRect(3, 4, 1, 1)},
            {"moved by one", {{QPoint(4, 4)}, {}, 0, std::nullopt}, QRect(3, 4, 2, 1)},
            {"a warning beside it",
             {{QPoint(4, 4)}, {QPoint(5, 4)}, 0, std::nullopt},
             QRect(5, 4, 1, 1)},
            {"the warning's cell a problem too",
             {{QPoint(4, 4), QPoint(5, 4)}, {QPoint(5, 4)}, 0, std::nullopt},
             QRect(5, 4, 1, 1)},
            {"a band", {{QPoint(4, 4)}, {}, 1u << 7, std::nullopt}, QRect(5, 0, 3, kRowCount)},
            {"picked out", {{QPoint(4, 4)}, {}, 1u << 7, QPoint(4, 4)}, QRect(4, 4, 1, 1)},
            {"a row of them", {cells(10, 1, 30), {}, 0, std::nullopt}, QRect()},
            {"one more", {cells(10, 1, 30), {QPoint(1, 11)}, 0, std::nullopt}, QRect(1, 11, 1, 1)},
            {"beyond the grid", {{QPoint(40, 2), QPoint(-1, 3)}, {}, 0, std::nullopt}, QRect()},
            {"none", {}, QRect()},
    };
    for (const Step &step : steps) {
        const QRegion changed = preview.setMarks(step.marks);
        // QRect::contains is false for a null rectangle, so a step with a bound must also report
        // some change.
        if (!step.mostChanged.isEmpty())
            QVERIFY2(MapPreview::pixelRect(step.mostChanged).contains(changed.boundingRect()),
                     step.what);
        {
            QPainter painter(&screen);
            preview.paintOver(painter, picture, sheet, changed);
        }
        QImage whole = picture;
        {
            QPainter painter(&whole);
            preview.paintOver(painter, picture, sheet, QRegion(picture.rect()));
        }
        QVERIFY2(screen == whole, step.what);
        // Setting the same marks again must ask for no repaint.
        QVERIFY(preview.setMarks(step.marks).isEmpty());
    }
    QCOMPARE(screen, picture);

    // A red outline two pixels wide inside each cell, an orange one for a warning, and a wash
    // over a band that leaves the tile showing through.
    preview.setMarks({{QPoint(3, 5)}, {QPoint(8, 6)}, 1u << 12, std::nullopt});
    // With cells of 20 pixels, the problem covers x 60 to 79 and y 100 to 119, the warning x 160
    // to 179 and y 120 to 139, and bit 12 the column from x 240 to 259.
    QImage shown = picture;
    {
        QPainter painter(&shown);
        preview.paintOver(painter, picture, sheet, QRegion(picture.rect()));
    }
    QCOMPARE(QColor(shown.pixel(60, 100)), QColor(230, 0, 0));
    QCOMPARE(QColor(shown.pixel(61, 110)), QColor(230, 0, 0));
    // The third pixel in from the left is past the two-pixel outline, so the tile is unchanged.
    QCOMPARE(shown.pixel(62, 110), picture.pixel(62, 110));
    QCOMPARE(QColor(shown.pixel(179, 125)), QColor(255, 140, 0));
    const QColor under = picture.pixel(250, 300);
    const QColor washed = shown.pixel(250, 300);
    // The wash pulls red up and green down; a channel already at its limit cannot move further,
    // which the second half of each test allows for.
    QVERIFY(washed.red() > under.red() || under.red() == 255);
    QVERIFY(washed.green() < under.green() || under.green() == 0);
}

// The moc include has to follow the class, since the generated code needs its full definition.
QTEST_MAIN(TestMapPreview)
#include "tst_mappreview.moc"
