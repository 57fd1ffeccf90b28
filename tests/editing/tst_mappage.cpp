/*
 * Checks how a level becomes a picture, from the generated tile sheet through the choice of a
 * sheet cell for each map cell to the widget that shows the result and reports the mouse. A code
 * gives a column and the level's decor a row, so the sheet cell is column + 20 * decor. Expected
 * tiles are cut from the same shared sheet the drawing reads, so pictures are compared pixel by
 * pixel. The page keeps its drawing in a back image of 640 by 480 inside a frame 2 pixels wide,
 * hence the shifts by (2, 2) wherever page coordinates meet image coordinates.
 */
#include "document/catalogue.h"
#include "document/levelstore.h"
#include "editing/levelrenderer.h"
#include "editing/mappage.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace Vortalis;

namespace {

QImage cellOf(const QImage &image, const QRect &rect)
{
    // Both sides of a comparison need one format: QImage takes pictures of different formats as
    // different even when they look alike.
    return image.copy(rect).convertToFormat(QImage::Format_RGB32);
}

QImage sheetCell(int cell)
{
    return cellOf(TileSheetGenerator::shared(), TileSheet::cellRect(cell));
}

QRect mapCell(int row, int column)
{
    // The column gives x and the row gives y: row 5, column 1 is the square at (20, 100).
    return QRect(20 * column, 20 * row, 20, 20);
}

// Every pixel of the picture is the tile's own or darker: the letter lies over the tile on a
// transparent background. Returns how many pixels are darker.
int darkerPixels(const QImage &picture, const QImage &tile)
{
    int darker = 0;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const QRgb t = tile.pixel(x, y);
            if (p == t)
                continue;
            // One brighter channel is enough for -1, which also fails the callers' lower bound of
            // 10.
            if (qRed(p) > qRed(t) || qGreen(p) > qGreen(t) || qBlue(p) > qBlue(t))
                return -1;
            ++darker;
        }
    }
    return darker;
}

// A level that uses every code, some unknown ones, and a wall on the start cell.
void fillSampleLevel(LevelStore &store, int level, int decor)
{
    const QByteArray codes(" mveETcpt kGbf-1234gxZ05");
    for (int row = 0; row < kRowCount; ++row) {
        QByteArray text;
        // Each row starts seven codes further on, and its 32 columns are enough for all 24
        // entries. Row 5, column 0 takes entry 35 % 24 = 11, which is 'G'.
        for (int column = 0; column < kColumnCount; ++column)
            text += codes.at((row * 7 + column) % codes.size());
        store.setMapRow(level, row, text);
    }
    // Set after the rows, which would write over it. A plain lookup would give column 1 for this
    // 'm', while the tests expect the start tile, column 9.
    store.setCell(level, 1, 1, 'm');
    store.setLevelDecor(level, decor);
}

// Keeps the region of every paint event sent to the object it is installed on, so that a test can
// tell how much of a widget was repainted.
class PaintRecorder : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        // False passes the event on, so the watched widget still paints itself.
        return false;
    }
    QList<QRegion> regions;
};

} // namespace

// Qt Test runs the slots in the order declared, and a slot ending in _data supplies the rows for
// its namesake. Each test builds the stores and pages it needs, so no test depends on a drawing
// left by another.
class TestMapPage : public QObject
{
    Q_OBJECT
private slots:
    void sheetLayout();
    void everyTileDistinct();
    void cellAddressing();
    void renderMatchesTheSheetCellByCell_data();
    void renderMatchesTheSheetCellByCell();
    void missingSheetCellsAreSkipped();
    void pageGeometryAndLetters();
    void drawingIsKeptAndLettersStayAbove();
    void mousePositionsAreInTheDrawingArea();
    void aPaintedCellRepaintsOnlyItself();
};

void TestMapPage::sheetLayout()
{
    const QImage sheet = TileSheetGenerator::generate();
    QCOMPARE(sheet.size(), QSize(400, 400));
    // Two runs must give the same pixels, so the sheet may not depend on chance or on an earlier
    // call.
    QCOMPARE(sheet, TileSheetGenerator::generate());
    // Rows 10 to 19 are black.
    const QImage lower = sheet.copy(0, 200, 400, 200);
    // The black picture takes the sheet's format, without which the comparison would fail whatever
    // the pixels.
    QImage black(lower.size(), lower.format());
    black.fill(Qt::black);
    QCOMPARE(lower, black);
}

void TestMapPage::everyTileDistinct()
{
    // Within a decor every tile differs from every other; and no two decors share a floor or
    // a wall.
    for (int decor = 0; decor < Catalogue::kDecorCount; ++decor) {
        for (int a = 0; a < 20; ++a) {
            // Starting at a + 1 compares each pair once and no tile with itself.
            for (int b = a + 1; b < 20; ++b)
                QVERIFY2(
                        sheetCell(a + 20 * decor) != sheetCell(b + 20 * decor),
                        qPrintable(QStringLiteral("decor %1: %2 and %3").arg(decor).arg(a).arg(b)));
        }
        for (int other = decor + 1; other < Catalogue::kDecorCount; ++other) {
            // Column 0 of a sheet row is the floor and column 1 the wall: decors 0 and 3 compare
            // cells 0 and 60, then 1 and 61.
            QVERIFY(sheetCell(20 * decor) != sheetCell(20 * other));
            QVERIFY(sheetCell(1 + 20 * decor) != sheetCell(1 + 20 * other));
        }
    }
}

void TestMapPage::cellAddressing()
{
    QCOMPARE(TileSheet::cellRect(0), QRect(0, 0, 20, 20));
    // Cell 61 is row 3, column 1, as 61 = 3 * 20 + 1, so it starts at x 20, y 60.
    QCOMPARE(TileSheet::cellRect(61), QRect(20, 60, 20, 20));
    QCOMPARE(TileSheet::cellRect(79), QRect(380, 60, 20, 20));
    QCOMPARE(TileSheet::cellRect(399), QRect(380, 380, 20, 20));

    const TileSheet full(TileSheetGenerator::shared());
    QVERIFY(full.hasCell(0));
    QVERIFY(full.hasCell(399));
    QVERIFY(!full.hasCell(400));
    QVERIFY(!full.hasCell(-1));
    // A picture smaller than the grid has only the cells that lie wholly inside it.
    const TileSheet small(TileSheetGenerator::shared().copy(0, 0, 110, 45));
    // 110 by 45 pixels hold five whole columns and two whole rows. Cell 4 ends at x 100, cell 5
    // would need 120; cell 24 ends at y 40, cell 40 would need 60.
    QVERIFY(small.hasCell(4));
    QVERIFY(!small.hasCell(5));
    QVERIFY(small.hasCell(24));
    QVERIFY(!small.hasCell(40));
    QVERIFY(!TileSheet().hasCell(0));

    // The cell a level of decor 3 draws: floor 60, wall 61, vertical guard 79, and the start
    // tile at row 1, column 1 whatever the cell holds.
    LevelStore store;
    store.setLevelDecor(0, 3);
    store.setMapRow(0, 5, "m gGtTx");
    store.setCell(0, 1, 1, 'm');
    // In sheet columns these are 1, 0, 19, 11, 8, 5 and 0, each plus 60. The unknown code 'x'
    // falls back to the floor.
    const int expected[] = {61, 60, 79, 71, 68, 65, 60};
    for (int column = 0; column < 7; ++column)
        QCOMPARE(LevelRenderer::sheetCellAt(store, 0, 5, column), expected[column]);
    QCOMPARE(LevelRenderer::sheetCellAt(store, 0, 1, 1), 69);
    store.setLevelDecor(0, 20);
    // The index is not clamped: decor 20 gives 20 * 20 + 0 = 400, one past the last cell, which
    // hasCell() refuses.
    QCOMPARE(LevelRenderer::sheetCellAt(store, 0, 5, 1), 400);
}

void TestMapPage::renderMatchesTheSheetCellByCell_data()
{
    QTest::addColumn<int>("decor");
    for (int decor : {0, 2, 3, 9})
        QTest::addRow("decor %d", decor) << decor;
}

void TestMapPage::renderMatchesTheSheetCellByCell()
{
    QFETCH(int, decor);
    LevelStore store;
    fillSampleLevel(store, 3, decor);
    const QImage picture = LevelRenderer::render(TileSheet(TileSheetGenerator::shared()), store, 3);
    QCOMPARE(picture.size(), QSize(640, 480));

    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            const char code = store.cell(3, row, column);
            // The expected tile is worked out apart from the renderer. With decor 2, the 'G' at
            // row 5, column 0 is column 11, so sheet cell 51.
            const int tile = (row == 1 && column == 1) ? 9 : Catalogue::tileColumn(code);
            const QImage expected = sheetCell(tile + 20 * decor);
            const QImage shown = cellOf(picture, mapCell(row, column));
            const QString where = QStringLiteral("row %1 column %2").arg(row).arg(column);
            if ((row == 1 && column == 0) || (row == 22 && column == 31)) {
                // The letters: dark pixels over the tile, the tile around them.
                const int dark = darkerPixels(shown, expected);
                // Of the 400 pixels, more than 10 must be darker to prove that a letter is there,
                // and fewer than 200 so that the tile still shows around it.
                QVERIFY2(dark > 10 && dark < 200, qPrintable(where));
                continue;
            }
            QVERIFY2(shown == expected, qPrintable(where));
        }
    }
    QCOMPARE(LevelRenderer::sheetCellAt(store, 3, 1, 1), 9 + 20 * decor);
}

void TestMapPage::missingSheetCellsAreSkipped()
{
    LevelStore store;
    fillSampleLevel(store, 0, 0);
    MapPage page;
    // drawLevel() returns the number of cells it drew; 768 is the whole map, 24 rows of 32.
    QCOMPARE(page.drawLevel(TileSheetGenerator::shared(), store, 0), 768);
    const QImage before = page.backImage();

    // No row 25 in the sheet: the picture stays as it was.
    store.setLevelDecor(0, 25);
    // Decor 25 starts at cell 500, and the sheet ends at 399.
    QCOMPARE(page.drawLevel(TileSheetGenerator::shared(), store, 0), 0);
    QCOMPARE(page.backImage(), before);

    // A sheet with the first decors only: a level of decor 1 draws, one of decor 7 does not.
    const QImage shortSheet = TileSheetGenerator::shared().copy(0, 0, 400, 40);
    store.setLevelDecor(0, 7);
    // The 40 pixels of height hold sheet rows 0 and 1, while decor 7 starts at cell 140.
    QCOMPARE(page.drawLevel(shortSheet, store, 0), 0);
    QCOMPARE(page.backImage(), before);
    store.setLevelDecor(0, 1);
    QCOMPARE(page.drawLevel(shortSheet, store, 0), 768);
    QCOMPARE(cellOf(page.backImage(), mapCell(1, 1)), sheetCell(9 + 20));

    // A sheet narrower than the grid: cells beyond its right edge keep what was there.
    const QImage narrow = TileSheetGenerator::shared().copy(0, 0, 200, 400);
    store.setLevelDecor(0, 0);
    // A full drawing in decor 0 first gives a known background, so that skipped cells can be
    // recognised below.
    page.drawLevel(TileSheetGenerator::shared(), store, 0);
    store.setLevelDecor(0, 1);
    const int drawn = page.drawLevel(narrow, store, 0);
    QVERIFY(drawn > 0 && drawn < 768);
    for (int column = 0; column < kColumnCount; ++column) {
        const int tile = Catalogue::tileColumn(store.cell(0, 5, column));
        // The narrow sheet has columns 0 to 9 only. In row 5, the 'm' at column 14 is redrawn from
        // cell 21, while the 'G' at column 0 keeps cell 11 of decor 0.
        const QImage expected = sheetCell(tile + (tile < 10 ? 20 : 0));
        QVERIFY(cellOf(page.backImage(), mapCell(5, column)) == expected);
    }
}

void TestMapPage::pageGeometryAndLetters()
{
    MapPage page;
    QCOMPARE(page.size(), QSize(644, 484));
    QCOMPARE(page.contentsRect(), QRect(2, 2, 640, 480));
    QCOMPARE(page.frameShadow(), QFrame::Sunken);
    QCOMPARE(page.backImage().size(), QSize(640, 480));

    const struct
    {
        const char *text;
        QRect area;
    } letters[2] = {{"E", QRect(0, 20, 20, 20)}, {"S", QRect(620, 440, 20, 20)}};
    for (int i = 0; i < 2; ++i) {
        QLabel *label = page.Label2[i];
        QVERIFY(label);
        QCOMPARE(label->text(), QString::fromLatin1(letters[i].text));
        // The areas are in map pixels, row 1, column 0 and row 22, column 31; a label's geometry
        // counts from the page's corner, so the frame is added.
        QCOMPARE(label->geometry(), letters[i].area.translated(2, 2));
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pointSize(), 12);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!label->autoFillBackground());
    }
}

void TestMapPage::drawingIsKeptAndLettersStayAbove()
{
    LevelStore store;
    fillSampleLevel(store, 0, 5);
    MapPage page;
    // drawCell() is given no sheet and uses the one from this call, so the whole level has to be
    // drawn first.
    page.drawLevel(TileSheetGenerator::shared(), store, 0);
    store.setCell(0, 5, 5, 'v');
    page.drawCell(store, 0, 5, 5);
    // This cell lies under the "E": redrawing it must not wipe the letter out.
    store.setCell(0, 1, 0, ' ');
    page.drawCell(store, 0, 1, 0);

    const QImage shot = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The area shows the back image; the letter "E" lies over the tile of cell (1, 0).
    QCOMPARE(cellOf(shot, mapCell(5, 5).translated(2, 2)),
             sheetCell(20 * 5 + Catalogue::tileColumn('v')));
    const QImage floor = sheetCell(20 * 5 + Catalogue::tileColumn(' '));
    // The back image holds the bare floor, as on the page the letters are labels above it and not
    // part of the drawing.
    QCOMPARE(cellOf(page.backImage(), mapCell(1, 0)), floor);
    const int dark = darkerPixels(cellOf(shot, mapCell(1, 0).translated(2, 2)), floor);
    QVERIFY(dark > 10 && dark < 200);
    const QImage exitCell = cellOf(shot, mapCell(22, 31).translated(2, 2));
    QVERIFY(darkerPixels(exitCell, cellOf(page.backImage(), mapCell(22, 31))) > 10);
}

void TestMapPage::mousePositionsAreInTheDrawingArea()
{
    MapPage page;
    QSignalSpy pressed(&page, &MapPage::mousePressed);
    QSignalSpy moved(&page, &MapPage::mouseMoved);
    QSignalSpy released(&page, &MapPage::mouseReleased);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12.5, 32.25), QPointF(12.5, 32.25),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&page, &press);
    // A move has no button of its own, so the buttons held are reported: left 1 and right 2 make
    // 3.
    QMouseEvent move(QEvent::MouseMove, QPointF(0.5, 1), QPointF(0.5, 1), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &move);
    // Here the button let go, right, differs from the one still held, left; the signal must carry
    // the first, 2.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(700, 20), QPointF(700, 20),
                        Qt::RightButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &release);

    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toInt(), 1);
    QCOMPARE(pressed.at(0).at(2).toPointF(), QPointF(10.5, 30.25));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 3);
    QCOMPARE(moved.at(0).at(2).toPointF(), QPointF(-1.5, -1));
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.at(0).at(0).toInt(), 2);
    // Positions are shifted by the frame but not clamped: x 698 lies beyond the 640 pixels of the
    // drawing, just as the move above gives negative values.
    QCOMPARE(released.at(0).at(2).toPointF(), QPointF(698, 18));
}

void TestMapPage::aPaintedCellRepaintsOnlyItself()
{
    LevelStore store;
    fillSampleLevel(store, 0, 5);
    MapPage page;
    page.show();
    // Qt sends paint events only to a widget that is on screen, so the recorder needs an exposed
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // A page never drawn has no sheet to draw a cell with.
    page.drawCell(store, 0, 3, 2);
    // Pixel (45, 65) lies in the cell at row 3, column 2, which covers x 40 to 59 and y 60 to 79.
    QCOMPARE(page.backImage().pixel(45, 65), qRgb(0, 0, 0));
    page.drawLevel(TileSheetGenerator::shared(), store, 0);
    PaintRecorder recorder;
    page.installEventFilter(&recorder);
    // Lets the repaint asked for by drawLevel() arrive before the list is cleared; otherwise it
    // could be taken for the cell's own.
    QTest::qWait(20);
    recorder.regions.clear();

    store.setCell(0, 3, 2, 'v');
    page.drawCell(store, 0, 3, 2);
    QTRY_VERIFY(!recorder.regions.isEmpty());
    // The region must be exactly the square at (42, 62), 20 by 20, in page coordinates.
    QCOMPARE(recorder.regions.first(), QRegion(mapCell(3, 2).translated(2, 2)));
    QCOMPARE(cellOf(page.backImage(), mapCell(3, 2)),
             sheetCell(20 * 5 + Catalogue::tileColumn('v')));

    // A cell outside the grid changes nothing.
    const QImage before = page.backImage();
    recorder.regions.clear();
    page.drawCell(store, 0, 1, -1);
    page.drawCell(store, 0, 24, 31);
    // A repaint would come through the event loop, so an empty list proves something only after a
    // wait.
    QTest::qWait(20);
    QVERIFY(recorder.regions.isEmpty());
    QCOMPARE(page.backImage(), before);
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestMapPage)
#include "tst_mappage.moc"
