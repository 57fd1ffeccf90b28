/*
 * Checks the drawing tools that work on whole shapes: rectangle, outline, line, fill and picker.
 * Some tests drive a tool through press, move and release on a recording host, as the page would,
 * and look at the document and its undo stack. Others call a tool's writes() function, which
 * returns the cells to change, and apply them to a plain store. Levels are drawn as rows of text,
 * and a scripted random source supplies the numbers for the brush density and counts how many were
 * taken.
 */
#include "document/levelstore.h"
#include "editing/document.h"
#include "editing/filltool.h"
#include "editing/hollowrectangletool.h"
#include "editing/linetool.h"
#include "editing/mapcells.h"
#include "editing/pickertool.h"
#include "editing/rectangletool.h"
#include "recordingtoolhost.h"
#include "scriptedrandom.h"

#include <QUndoStack>

#include <QtTest>

using namespace Vortalis;
using Vortalis::Testing::RecordingToolHost;
using Vortalis::Testing::ScriptedRandom;

namespace {

// No art or brush below uses this code, so a write that strays beyond the art shows up against it.
constexpr char kOther = '#';

// Level 0 drawn from the top-left corner: the rows given, every other cell `kOther`.
LevelStore levelFrom(const QStringList &art)
{
    LevelStore store;
    for (int row = 0; row < kRowCount; ++row) {
        QByteArray text = row < art.size() ? art[row].toLatin1() : QByteArray();
        // Short rows are padded on the right, and a missing row becomes 32 of the filler. A space
        // in the art is real floor, not a gap.
        text = text.leftJustified(kColumnCount, kOther);
        store.setMapRow(0, row, text);
    }
    store.Brush = 'e';
    // Density counts in eighths, so 8 is full: a cell is drawn when its number is below density /
    // 8.
    store.BrushDensity = 8;
    return store;
}

// The top-left corner of level 0 as art of the given size.
QStringList artOf(const LevelStore &store, int rows, int columns)
{
    QStringList art;
    for (int row = 0; row < rows; ++row)
        art << QString::fromLatin1(store.mapRow(0, row).toByteArray().left(columns));
    return art;
}

// Writes go straight into the store, past the document, so no undo step is made. A write that the
// store refuses fails the test, but the macro leaves only this helper, not its caller.
void applyWrites(LevelStore &store, const std::vector<CellWrite> &writes)
{
    for (const CellWrite &w : writes)
        QVERIFY(store.setCell(0, w.row, w.column, w.code));
}

// Writes as text, so that a failed comparison shows which ones differ.
QStringList textOf(const std::vector<CellWrite> &writes)
{
    QStringList text;
    for (const CellWrite &w : writes)
        text << QStringLiteral("%1,%2=%3").arg(w.row).arg(w.column).arg(QLatin1Char(w.code));
    return text;
}

// The writes of `brush` into every cell of `cells`, in row order.
QStringList writesOver(QRect cells, char brush)
{
    std::vector<CellWrite> writes;
    for (int row = cells.top(); row <= cells.bottom(); ++row)
        for (int column = cells.left(); column <= cells.right(); ++column)
            writes.push_back({qint8(row), qint8(column), brush});
    return textOf(writes);
}

QPointF centreOf(int row, int column)
{
    return QPointF(20 * column + 10, 20 * row + 10);
}

// The cells of level 0 that differ between two stores, as writes in row order.
QStringList changes(const LevelStore &before, const LevelStore &after)
{
    std::vector<CellWrite> writes;
    for (int row = 0; row < kRowCount; ++row)
        for (int column = 0; column < kColumnCount; ++column)
            if (before.cell(0, row, column) != after.cell(0, row, column))
                writes.push_back({qint8(row), qint8(column), after.cell(0, row, column)});
    return textOf(writes);
}

// A document holding the art as level 0, the brush 'e' at full density, and a tool's host.
struct Fixture
{
    Fixture(const QStringList &art, RandomSource &random)
        : host(document, random)
    {
        document.replace(levelFrom(art));
        document.setBrush('e');
        document.setBrushDensity(8);
    }
    void press(MapTool &tool, QPointF position, Qt::MouseButton button = Qt::LeftButton)
    {
        // The stroke is opened before the tool sees the press and closed after it has seen the
        // release. Whatever the tool writes in between, on either event, belongs to one undo step.
        document.beginStroke();
        tool.press(host, RecordingToolHost::at(position, button, button));
    }
    void move(MapTool &tool, QPointF position)
    {
        // A move changes no button, so the first argument is none while the second tells that the
        // left one is still held.
        tool.move(host, RecordingToolHost::at(position, Qt::NoButton, Qt::LeftButton));
    }
    void release(MapTool &tool, QPointF position, Qt::MouseButton button = Qt::LeftButton)
    {
        tool.release(host, RecordingToolHost::at(position, button));
        document.endStroke();
    }

    Document document;
    // Bound before the constructor's body runs, so reading the art through it relies on replace()
    // keeping the same store object. It shows the current state; tests that need the earlier one
    // take a copy.
    const LevelStore &store = document.store();
    RecordingToolHost host;
};

} // namespace

class TestShapeTools : public QObject
{
    Q_OBJECT
private slots:
    void rectangles_data();
    void rectangles();
    void pressOutsideStartsNothing_data();
    void pressOutsideStartsNothing();
    void dragFollowsTheNearestCell();
    void densityTestsEachCellInRowOrder();
    void lineAndOutlineUseTheDensity();
    void fills_data();
    void fills();
    void wholeLevelIsOneRegion();
    void pickerReadsTheCell();
};

void TestShapeTools::rectangles_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<QRect>("cells");
    // The four directions share this block, so a rectangle must come out the same whichever corner
    // is pressed first.
    const QRect block(QPoint(3, 2), QPoint(7, 5)); // columns 3..7, rows 2..5
    QTest::newRow("down and right") << centreOf(2, 3) << centreOf(5, 7) << block;
    QTest::newRow("up and left") << centreOf(5, 7) << centreOf(2, 3) << block;
    QTest::newRow("down and left") << centreOf(2, 7) << centreOf(5, 3) << block;
    QTest::newRow("up and right") << centreOf(5, 3) << centreOf(2, 7) << block;
    // Press and release lie at opposite ends of one cell: 140 / 20 and 159.9 / 20 both give column
    // 7, 100 / 20 and 119.9 / 20 both give row 5.
    QTest::newRow("one cell") << QPointF(140, 100) << QPointF(159.9, 119.9) << QRect(7, 5, 1, 1);
    QTest::newRow("whole grid") << QPointF(0, 0) << QPointF(639.9, 479.9)
                                << QRect(0, 0, kColumnCount, kRowCount);
    QTest::newRow("last column") << centreOf(0, 31) << centreOf(23, 31) << QRect(31, 0, 1, 24);
    // The release at (900, 700) would be column 45, row 35; it is held to the last cell, column
    // 31, row 23. Only a release may lie outside, a press may not.
    QTest::newRow("release beyond the bottom right")
            << centreOf(20, 28) << QPointF(900, 700) << QRect(QPoint(28, 20), QPoint(31, 23));
    QTest::newRow("release beyond the top left")
            << centreOf(2, 2) << QPointF(-0.5, -300) << QRect(QPoint(0, 0), QPoint(2, 2));
}

void TestShapeTools::rectangles()
{
    QFETCH(QPointF, press);
    QFETCH(QPointF, release);
    QFETCH(QRect, cells);
    ScriptedRandom random;
    Fixture f({}, random);
    const LevelStore before = f.store;
    RectangleTool tool;
    f.press(tool, press);
    QVERIFY(tool.busy());
    f.release(tool, release);
    QVERIFY(!tool.busy());
    QCOMPARE(changes(before, f.store), writesOver(cells, 'e'));
    // A number is drawn for each cell even at full density, 768 of them for the whole grid, so the
    // density does not change how many numbers a shape uses up.
    QCOMPARE(random.draws, cells.width() * cells.height());
    // The whole rectangle is one step, under its own name.
    QCOMPARE(f.document.undoStack()->count(), 1);
    QCOMPARE(f.document.undoStack()->undoText(), QStringLiteral("rectangle (niveau 1)"));
}

void TestShapeTools::pressOutsideStartsNothing_data()
{
    QTest::addColumn<QPointF>("press");
    // A position just left of the page must not be cut to column 0, which simple truncation of
    // -0.01 / 20 would do.
    QTest::newRow("left of the area") << QPointF(-0.01, 100);
    QTest::newRow("above") << QPointF(100, -3);
    // The area is half open: x runs from 0 up to but not including 640, and y likewise to 480.
    QTest::newRow("right edge") << QPointF(640, 100);
    QTest::newRow("bottom edge") << QPointF(100, 480);
    // Divided by 20 this is still far beyond the range of an int, and a NaN has no integer value
    // at all, so such positions must be turned away before they are converted to a cell.
    QTest::newRow("far away") << QPointF(1e12, -1e12);
    QTest::newRow("not a number") << QPointF(qQNaN(), 10);
}

void TestShapeTools::pressOutsideStartsNothing()
{
    QFETCH(QPointF, press);
    ScriptedRandom random;
    Fixture f({}, random);
    const LevelStore before = f.store;
    RectangleTool tool;
    f.press(tool, press);
    QVERIFY(!tool.busy());
    QVERIFY(!tool.outline());
    // The release lies inside the grid on purpose: without a valid press before it, it must not
    // start or finish a rectangle.
    f.release(tool, centreOf(3, 3));
    QCOMPARE(changes(before, f.store), QStringList());
    QCOMPARE(random.draws, 0);
    // Nor does the fill.
    FillTool fill;
    f.press(fill, press);
    QCOMPARE(changes(before, f.store), QStringList());
    QCOMPARE(random.draws, 0);
}

void TestShapeTools::dragFollowsTheNearestCell()
{
    ScriptedRandom random;
    Fixture f({}, random);
    const LevelStore before = f.store;
    RectangleTool tool;
    f.press(tool, centreOf(4, 4));
    QCOMPARE(tool.outline(), QRect(4, 4, 1, 1));
    QCOMPARE(f.host.outlineChanges, 1);
    // The column is held to 0 and the row to 23, so the outline reaches from the pressed cell to
    // the bottom left corner.
    f.move(tool, QPointF(-40, 2000));
    QCOMPARE(tool.outline(), QRect(QPoint(0, 4), QPoint(4, 23)));
    QCOMPARE(f.host.outlineChanges, 2);
    // Another position in the same cell changes nothing.
    f.move(tool, QPointF(-1, 481));
    QCOMPARE(f.host.outlineChanges, 2);
    tool.cancel();
    QVERIFY(!tool.outline());
    // The release after a cancel finds no drag to finish. It also closes the stroke the press
    // opened.
    f.release(tool, centreOf(1, 1));
    QCOMPARE(changes(before, f.store), QStringList());
    QCOMPARE(random.draws, 0);
    // Only the left button drags.
    f.press(tool, centreOf(4, 4), Qt::MiddleButton);
    QVERIFY(!tool.busy());
}

void TestShapeTools::densityTestsEachCellInRowOrder()
{
    // A cell that holds the brush already still takes its number, but needs no write.
    LevelStore store = levelFrom({"", "", " e  "});
    store.BrushDensity = 3;
    // The limit is 3 / 8 = 0.375 and the number must lie below it: 0.374 draws, 0.375 does not.
    // Row 2 takes the first four numbers, row 3 the rest. The second number falls on the cell that
    // is 'e' already; were it skipped, every later one would shift by a cell.
    ScriptedRandom random{0.1, 0.0, 0.5, 0.374, 0.375, 0.2, 0.9, 0.0};
    applyWrites(store, RectangleTool::writes(random, store, 0, QRect(0, 2, 4, 2)));
    QCOMPARE(random.draws, 8);
    QCOMPARE(artOf(store, 4, 5), QStringList({"#####", "#####", "ee e#", "#e#e#"}));
}

void TestShapeTools::lineAndOutlineUseTheDensity()
{
    // One number per cell of the shape within the grid, in the shape's order; the inside of
    // the outline draws none.
    LevelStore store = levelFrom({"", "", "", ""});
    store.BrushDensity = 3;
    ScriptedRandom random{0.1, 0.5, 0.2, 0.9, 0.0};
    // Its first cell lies beyond the grid, and takes no number.
    applyWrites(store, LineTool::writes(random, store, 0, QPoint(-1, 0), QPoint(4, 0)));
    QCOMPARE(random.draws, 5);
    QCOMPARE(artOf(store, 1, 6), QStringList({"e#e#e#"}));

    store = levelFrom({"", "", "", ""});
    store.BrushDensity = 8;
    ScriptedRandom all;
    applyWrites(store, HollowRectangleTool::writes(all, store, 0, QRect(1, 0, 4, 3)));
    // The outline of 4 by 3 cells has 12 less the 2 inside, so 10.
    QCOMPARE(all.draws, 10);
    QCOMPARE(artOf(store, 4, 6), QStringList({"#eeee#", "#e##e#", "#eeee#", "######"}));
}

void TestShapeTools::fills_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QPoint>("start"); // column, row
    QTest::addColumn<char>("brush");
    QTest::addColumn<int>("density");
    QTest::addColumn<QList<double>>("chances");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("draws");

    // The enclosed floor has 8 cells: three in row 1, three in row 2 and two in row 3. The wall
    // has 23 cells, all joined to each other. These are the draw counts expected below.
    const QStringList room{"mmmmmmm", "m   m m", "m   mm ", "m  m  m", "mmmmmmm"};
    QTest::newRow("closed room") << room << QPoint(1, 1) << 'v' << 8 << QList<double>{}
                                 << QStringList{"mmmmmmm", "mvvvm m", "mvvvmm ", "mvvm  m",
                                                "mmmmmmm"}
                                 << 8;
    // Through the four neighbours only: the cell at row 2, column 6 touches the room's wall
    // at a corner and stays.
    QTest::newRow("walls touching the outer ring")
            << room << QPoint(0, 0) << 'k' << 8 << QList<double>{}
            << QStringList{"kkkkkkk", "k   k k", "k   kk ", "k  k  k", "kkkkkkk"} << 23;
    // The floor at row 2, column 6 touches this cell only at a corner, so it stays as it was.
    QTest::newRow("one cell enclosed")
            << room << QPoint(5, 1) << 'b' << 8 << QList<double>{}
            << QStringList{"mmmmmmm", "m   mbm", "m   mm ", "m  m  m", "mmmmmmm"} << 1;
    // One number per region cell in row order: (1,1) (2,1) (3,1) (1,2) (2,2) (3,2) (1,3) (2,3).
    QTest::newRow("density 1 in 8")
            << room << QPoint(2, 2) << '-' << 1
            << QList<double>{0.0, 0.125, 0.5, 0.1249, 0.9, 0.3, 0.2, 0.0}
            << QStringList{"mmmmmmm", "m-  m m", "m-  mm ", "m -m  m", "mmmmmmm"} << 8;
    QTest::newRow("density 3 in 8")
            << room << QPoint(3, 1) << 'e' << 3
            << QList<double>{0.374, 0.375, 0.0, 0.9, 0.2, 0.5, 0.3749, 0.376}
            << QStringList{"mmmmmmm", "me em m", "m e mm ", "me m  m", "mmmmmmm"} << 8;
    // Filling with the code already there has nothing to change, so the fill stops before it takes
    // a number.
    QTest::newRow("cell holding the brush")
            << room << QPoint(2, 2) << ' ' << 8 << QList<double>{} << room << 0;
    QTest::newRow("outside the grid")
            << room << QPoint(32, 2) << 'e' << 8 << QList<double>{} << room << 0;
    QTest::newRow("above the grid")
            << room << QPoint(2, -1) << 'e' << 8 << QList<double>{} << room << 0;
}

void TestShapeTools::fills()
{
    QFETCH(QStringList, before);
    QFETCH(QPoint, start);
    QFETCH(char, brush);
    QFETCH(int, density);
    QFETCH(QList<double>, chances);
    QFETCH(QStringList, after);
    QFETCH(int, draws);
    LevelStore store = levelFrom(before);
    store.Brush = brush;
    store.BrushDensity = quint8(density);
    ScriptedRandom random;
    // Rows without scripted numbers leave this list empty; their draws are still counted.
    random.values.assign(chances.begin(), chances.end());
    applyWrites(store, FillTool::writes(random, store, 0, start));
    QCOMPARE(artOf(store, after.size(), after[0].size()), after);
    QCOMPARE(random.draws, draws);
    // Nothing beyond the art changed.
    for (int row = 0; row < kRowCount; ++row)
        for (int column = 0; column < kColumnCount; ++column)
            if (row >= after.size() || column >= after[0].size())
                QCOMPARE(store.cell(0, row, column), kOther);
}

void TestShapeTools::wholeLevelIsOneRegion()
{
    LevelStore store = levelFrom({});
    ScriptedRandom random;
    Fixture f({}, random);
    FillTool tool;
    // The fill starts in the last cell and must reach all 768, the largest region a level can
    // hold.
    f.press(tool, centreOf(23, 31));
    f.release(tool, centreOf(23, 31));
    QCOMPARE(changes(store, f.store), writesOver(QRect(0, 0, kColumnCount, kRowCount), 'e'));
    QCOMPARE(f.document.undoStack()->count(), 1);
    QCOMPARE(f.document.undoStack()->undoText(), QStringLiteral("remplissage (niveau 1)"));
    // A level that is not there gives nothing.
    QVERIFY(FillTool::writes(random, store, kLevelCapacity, QPoint(1, 1)).empty());
    QVERIFY(RectangleTool::writes(random, store, -1, QRect(0, 0, 4, 4)).empty());
}

// The right button's tool reads the code for the brush and writes nothing; the start cell
// counts as floor.
void TestShapeTools::pickerReadsTheCell()
{
    ScriptedRandom random;
    Fixture f({"", " vk"}, random);
    const LevelStore before = f.store;
    PickerTool tool;
    // Four presses give three codes. The art has 'v' at row 1, column 1, but that is the start
    // cell, so a space is read; the press left of the page picks nothing.
    for (const QPointF at : {centreOf(1, 2), centreOf(1, 1), centreOf(5, 5), QPointF(-1, 5)})
        f.press(tool, at, Qt::RightButton);
    QCOMPARE(f.host.picked, std::vector<char>({'k', ' ', kOther}));
    QCOMPARE(changes(before, f.store), QStringList());
    QCOMPARE(random.draws, 0);
}

QTEST_MAIN(TestShapeTools)
#include "tst_shapetools.moc"
