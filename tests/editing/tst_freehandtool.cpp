/*
 * Feeds mouse events to a FreeHandTool and checks which cells of the level it paints, which it
 * reports as shown and how a stroke ends up in the history. Scripted chances decide whether a cell
 * passes the density test, so the outcome is exact; one test uses the fixed-seed generator to
 * check the share of cells painted in a long drag. The fixture stands in for the controller: it
 * opens a stroke before a press and closes it after the release. Positions are in pixels of 20 by
 * 20 cells, and cells are given as column and row, while the store takes the row first.
 */
#include "document/levelstore.h"
#include "editing/document.h"
#include "editing/fixedseedrandom.h"
#include "editing/freehandtool.h"
#include "recordingtoolhost.h"
#include "scriptedrandom.h"

#include <QUndoStack>
#include <QtTest>

using namespace Vortalis;
using Vortalis::Testing::RecordingToolHost;
using Vortalis::Testing::ScriptedRandom;

namespace {

constexpr Qt::MouseButtons kLeft = Qt::LeftButton;
constexpr Qt::MouseButtons kRight = Qt::RightButton;
constexpr Qt::MouseButtons kMiddle = Qt::MiddleButton;

// A level of floor inside, so that any painted cell shows.
struct Fixture
{
    // The host keeps working with the document, which is declared before it and therefore already
    // built.
    explicit Fixture(RandomSource &random)
        : host(document, random)
    {
        document.replace([](LevelStore &levels) {
            levels.blankAll();
            for (int row = 0; row < kRowCount; ++row)
                levels.setMapRow(0, row, QByteArray(kColumnCount, ' '));
            return true;
        });
        // Density 8 lets every chance below 1 pass, so tests that do not set a density need no
        // particular random values.
        document.setBrush('e');
        document.setBrushDensity(8);
        // As after a stroke: the first event may paint any cell.
        tool.cancel();
    }
    int paintedCells(int level = 0) const
    {
        // Counts by the letter 'e', the fixture's brush. Cells painted after a test has changed
        // the brush are not included.
        int n = 0;
        for (int row = 0; row < kRowCount; ++row)
            for (int column = 0; column < kColumnCount; ++column)
                n += store.cell(level, row, column) == 'e' ? 1 : 0;
        return n;
    }
    // Events at a position of the drawing area, as the controller passes them on; each gives
    // the last cell it showed painted, if any.
    std::optional<QPoint> move(Qt::MouseButtons buttons, QPointF position)
    {
        // The host collects the cells it is told to show. Comparing the size before and after the
        // event tells a cell shown now from one left by an earlier event.
        const size_t drawn = host.shown.size();
        tool.move(host, RecordingToolHost::at(position, Qt::NoButton, buttons));
        return shownAfter(drawn);
    }
    std::optional<QPoint> press(Qt::MouseButtons button, QPointF position)
    {
        const size_t drawn = host.shown.size();
        // The tool does not open the stroke itself. Without this call the cells painted would not
        // be gathered into one undo step.
        document.beginStroke();
        tool.press(host, RecordingToolHost::at(position, Qt::MouseButton(button.toInt()), button));
        return shownAfter(drawn);
    }
    void release(QPointF position)
    {
        // The tool gets the release while the stroke is still open; closing it comes last.
        tool.release(host, RecordingToolHost::at(position, Qt::LeftButton));
        document.endStroke();
    }
    std::optional<QPoint> shownAfter(size_t drawn) const
    {
        if (host.shown.size() == drawn)
            return std::nullopt;
        return host.shown.back();
    }
    QPoint last() const { return tool.lastCell(); }

    Document document;
    // A reference to the live store, so it shows the painting at once. Tests that need the former
    // state copy it.
    const LevelStore &store = document.store();
    RecordingToolHost host;
    FreeHandTool tool;
};

} // namespace

class TestFreeHandTool : public QObject
{
    Q_OBJECT
private slots:
    void chanceAtEachDensity_data();
    void chanceAtEachDensity();
    void paintedCellShowsAtOnce();
    void fastDragPaintsTheLine_data();
    void fastDragPaintsTheLine();
    void onlyTheLeftButtonAlone_data();
    void onlyTheLeftButtonAlone();
    void movesInsideOneCellPaintOnce();
    void failedChanceKeepsTheLastCell();
    void outsideTheGrid_data();
    void outsideTheGrid();
    void pressWithoutMotion();
    void releaseEndsTheStroke();
    void aStrokeIsOneStep();
    void writesIntoTheCurrentLevel();
    void dragAtEachDensity_data();
    void dragAtEachDensity();
    void generatorStartsAlikeAndStaysInRange();
};

void TestFreeHandTool::chanceAtEachDensity_data()
{
    QTest::addColumn<int>("density");
    QTest::addColumn<double>("chance");
    QTest::addColumn<bool>("paints");
    QTest::newRow("1, lowest") << 1 << 0.0 << true;
    // A cell is painted when its chance is below density / 8, strictly: 0.1249 passes at density 1
    // and 0.125 does not. At density 3 the limit is 0.375, and at 8 it is 1, which the generator's
    // values stay below.
    QTest::newRow("1, just below an eighth") << 1 << 0.1249 << true;
    QTest::newRow("1, an eighth") << 1 << 0.125 << false;
    QTest::newRow("3, just below three eighths") << 3 << 0.3749 << true;
    QTest::newRow("3, three eighths") << 3 << 0.375 << false;
    QTest::newRow("3, high") << 3 << 0.9 << false;
    QTest::newRow("8, highest") << 8 << 0.9999999 << true;
}

void TestFreeHandTool::chanceAtEachDensity()
{
    QFETCH(int, density);
    QFETCH(double, chance);
    QFETCH(bool, paints);
    ScriptedRandom random{chance};
    Fixture f(random);
    f.document.setBrushDensity(density);

    // 65 / 20 gives column 3 and 85 / 20 gives row 4. A chance is drawn whether or not the cell
    // gets painted, but the last cell stays at (-1, -1) when the chance fails.
    const auto box = f.move(kLeft, QPointF(65, 85));
    QCOMPARE(box.has_value(), paints);
    QCOMPARE(random.draws, 1);
    QCOMPARE(f.store.cell(0, 4, 3), paints ? 'e' : ' ');
    QCOMPARE(f.last().x(), paints ? 3 : -1);
    QCOMPARE(f.last().y(), paints ? 4 : -1);
}

void TestFreeHandTool::paintedCellShowsAtOnce()
{
    ScriptedRandom random{0.0};
    Fixture f(random);
    // 639.5 / 20 is 31.975 and 479.99 / 20 is just under 24. The position is rounded down, so this
    // is still the last cell of the grid, not one beyond it.
    QCOMPARE(f.move(kLeft, QPointF(639.5, 479.99)), std::optional<QPoint>(QPoint(31, 23)));
    QCOMPARE(f.store.cell(0, 23, 31), 'e');
    QCOMPARE(random.draws, 1);
}

void TestFreeHandTool::fastDragPaintsTheLine_data()
{
    QTest::addColumn<QList<QPoint>>("events"); // cells (column, row) reported, press first
    QTest::addColumn<QList<double>>("chances"); // repeated as needed
    QTest::addColumn<QList<QPoint>>("painted"); // the cells of the grid painted, in order

    // Both ends are included and the direction is kept: row(2, 12, 2) runs from column 12 down to
    // 2. The order matters, as it is compared with the order in which cells were shown.
    const auto row = [](int r, int from, int to) {
        QList<QPoint> out;
        for (int c = from; from <= to ? c <= to : c >= to; c += from <= to ? 1 : -1)
            out << QPoint(c, r);
        return out;
    };
    QTest::newRow("along a row") << QList<QPoint>{{2, 2}, {12, 2}} << QList<double>{0.0}
                                 << row(2, 2, 12);
    QTest::newRow("back along the row")
            << QList<QPoint>{{12, 2}, {2, 2}} << QList<double>{0.0} << row(2, 12, 2);
    // Joined by sides, as a slow drag passes the cells: a wall drawn fast has no hole.
    QTest::newRow("diagonal") << QList<QPoint>{{1, 1}, {4, 4}} << QList<double>{0.0}
                              << QList<QPoint>{{1, 1}, {1, 2}, {2, 2}, {2, 3},
                                               {3, 3}, {3, 4}, {4, 4}};
    // One column and four rows apart: the path goes down to row 3, steps aside to column 6 there
    // and goes on down. No two cells in a row touch by a corner alone.
    QTest::newRow("steep") << QList<QPoint>{{5, 1}, {6, 5}} << QList<double>{0.0}
                           << QList<QPoint>{{5, 1}, {5, 2}, {5, 3}, {6, 3}, {6, 4}, {6, 5}};
    // Every cell takes its own density test (1 in 8 here: 0.0 passes, 0.5 fails).
    QTest::newRow("each cell its chance")
            << QList<QPoint>{{2, 2}, {8, 2}} << QList<double>{0.0, 0.5}
            << QList<QPoint>{{2, 2}, {4, 2}, {6, 2}, {8, 2}};
    // Cells beyond the map on the way are passed over.
    QTest::newRow("from beyond the map") << QList<QPoint>{{-4, 3}, {2, 3}} << QList<double>{0.0}
                                         << QList<QPoint>{{0, 3}, {1, 3}, {2, 3}};
    // The way out paints columns 30 and 31 and passes over the rest. The way back falls two rows
    // over ten columns and has reached row 7 by column 31, so it enters the grid there and not in
    // row 5.
    QTest::newRow("out and back in")
            << QList<QPoint>{{30, 5}, {40, 5}, {30, 7}} << QList<double>{0.0}
            << QList<QPoint>{{30, 5}, {31, 5}, {31, 7}, {30, 7}};
}

void TestFreeHandTool::fastDragPaintsTheLine()
{
    QFETCH(QList<QPoint>, events);
    QFETCH(QList<double>, chances);
    QFETCH(QList<QPoint>, painted);
    ScriptedRandom random;
    // The chances are repeated up to 200 values, more than the longest path here can draw.
    for (int i = 0; i < 200; ++i)
        random.values.push_back(chances[i % chances.size()]);
    Fixture f(random);
    // A list of several chances is meant to let some cells fail, which takes density 1; at density
    // 8 both 0.0 and 0.5 would pass.
    f.document.setBrushDensity(chances.size() > 1 ? 1 : 8);
    for (int i = 0; i < events.size(); ++i) {
        // The middle of the cell: column 2 gives 50, column -4 gives -70, which rounds down to -4
        // again.
        const QPointF at(20 * events[i].x() + 10, 20 * events[i].y() + 10);
        if (i == 0)
            f.press(kLeft, at);
        else
            f.move(kLeft, at);
    }
    QCOMPARE(QList<QPoint>(f.host.shown.begin(), f.host.shown.end()), painted);
    for (const QPoint &cell : painted)
        QCOMPARE(f.store.cell(0, cell.y(), cell.x()), 'e');
    // The loop above finds the expected cells; the equal count shows that no other cell was
    // painted.
    QCOMPARE(f.paintedCells(), painted.size());
    f.release(QPointF(0, 0));
    QCOMPARE(f.document.undoStack()->count(), 1);
}

void TestFreeHandTool::onlyTheLeftButtonAlone_data()
{
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::newRow("right") << kRight;
    QTest::newRow("middle") << kMiddle;
    QTest::newRow("left and right") << (kLeft | kRight);
    QTest::newRow("no button") << Qt::MouseButtons();
}

void TestFreeHandTool::onlyTheLeftButtonAlone()
{
    QFETCH(Qt::MouseButtons, buttons);
    ScriptedRandom random;
    Fixture f(random);
    // Neither a move nor a press may draw a chance here: a button held together with the left one
    // rules painting out just as a missing left button does.
    QVERIFY(!f.move(buttons, QPointF(100, 100)));
    QVERIFY(!f.press(buttons, QPointF(100, 100)));
    QCOMPARE(random.draws, 0);
    QCOMPARE(f.paintedCells(), 0);
    QCOMPARE(f.last().x(), -1);
}

void TestFreeHandTool::movesInsideOneCellPaintOnce()
{
    ScriptedRandom random;
    Fixture f(random);
    // The three positions lie in column 1, row 2, from its top-left corner to just short of the
    // opposite one.
    QVERIFY(f.move(kLeft, QPointF(20, 40)));
    QVERIFY(!f.move(kLeft, QPointF(30.5, 50.5)));
    QVERIFY(!f.move(kLeft, QPointF(39.99, 59.99)));
    // Each event draws its chance, even inside the cell painted last; what is left out is painting
    // that cell again.
    QCOMPARE(random.draws, 3);
    // Slowly along the row: each cell entered is painted once.
    for (qreal x = 40; x < 200; x += 5)
        f.move(kLeft, QPointF(x, 45));
    // x runs from 40 to 195, which enters columns 2 to 9. Those eight and the cell at column 1
    // make nine.
    QCOMPARE(f.paintedCells(), 9);
    QCOMPARE(f.last().x(), 9);
}

void TestFreeHandTool::failedChanceKeepsTheLastCell()
{
    ScriptedRandom random{0.0, 0.5, 0.0};
    Fixture f(random);
    f.document.setBrushDensity(1);
    QVERIFY(f.move(kLeft, QPointF(45, 45))); // cell (2, 2)
    // The failed cell does not become the last cell. Otherwise the next event would count as a
    // move inside a painted cell, and the cell would get no second try.
    QVERIFY(!f.move(kLeft, QPointF(65, 45))); // chance fails
    QCOMPARE(f.last().x(), 2);
    QVERIFY(f.move(kLeft, QPointF(66, 46))); // same cell, paints now
    QCOMPARE(f.store.cell(0, 2, 3), 'e');
}

void TestFreeHandTool::outsideTheGrid_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // Positions are rounded down and not towards zero: -5 / 20 is -0.25 and gives column -1.
    // Rounding towards zero would give column 0 and paint the edge of the map.
    QTest::newRow("left of the map") << QPointF(-5, 30) << -1 << 1;
    QTest::newRow("above the map") << QPointF(30, -0.5) << 1 << -1;
    QTest::newRow("right of the map") << QPointF(640, 100) << 32 << 5;
    QTest::newRow("below the map") << QPointF(100, 480) << 5 << 24;
    QTest::newRow("far beyond") << QPointF(-1000, 5000) << -50 << 250;
}

void TestFreeHandTool::outsideTheGrid()
{
    QFETCH(QPointF, position);
    QFETCH(int, column);
    QFETCH(int, row);
    ScriptedRandom random;
    Fixture f(random);
    // A copy, unlike the reference in the fixture, so it keeps the rows as they were before the
    // event.
    const LevelStore before = f.store;
    // Nothing to show, yet it is the cell painted last.
    QVERIFY(!f.move(kLeft, position));
    QCOMPARE(f.last().x(), column);
    QCOMPARE(f.last().y(), row);
    QCOMPARE(random.draws, 1);
    for (int r = 0; r < kRowCount; ++r)
        QCOMPARE(f.store.mapRow(0, r), before.mapRow(0, r));
}

void TestFreeHandTool::pressWithoutMotion()
{
    ScriptedRandom random;
    Fixture f(random);
    const auto box = f.press(kLeft, QPointF(105, 105));
    QVERIFY(box);
    QCOMPARE(f.store.cell(0, 5, 5), 'e');
    QVERIFY(!f.press(kRight, QPointF(125, 105)));
    QCOMPARE(f.store.cell(0, 5, 6), ' ');
}

void TestFreeHandTool::releaseEndsTheStroke()
{
    ScriptedRandom random;
    Fixture f(random);
    QVERIFY(f.press(kLeft, QPointF(105, 105)));
    // Another press in the same cell shows nothing, since the cell is still the last one painted.
    QVERIFY(!f.press(kLeft, QPointF(106, 106)));
    f.release(QPointF(0, 0));
    // Release forgets the last cell, back to (-1, -1). That is what lets the next stroke start in
    // the cell where this one ended.
    QCOMPARE(f.last().x(), -1);
    QCOMPARE(f.last().y(), -1);
    // A new press in the cell painted last paints it again.
    f.document.setBrush('g');
    QVERIFY(f.press(kLeft, QPointF(106, 106)));
    QCOMPARE(f.store.cell(0, 5, 5), 'g');
}

void TestFreeHandTool::aStrokeIsOneStep()
{
    ScriptedRandom random;
    Fixture f(random);
    const LevelStore before = f.store;
    QUndoStack &history = *f.document.undoStack();
    // Back and forth over cells, one of them on the outer wall, which the release's redraw
    // repairs within the same step.
    QVERIFY(f.press(kLeft, QPointF(45, 45)));
    QVERIFY(f.move(kLeft, QPointF(65, 45)));
    // Column 2 is painted already, but column 3 was the last cell, so going back shows it again.
    // Entering a cell anew within a stroke counts as painting.
    QVERIFY(f.move(kLeft, QPointF(45, 45)));
    // Two cells on: the one between is painted on the way; the wall cell shows nothing yet.
    f.move(kLeft, QPointF(5, 45));
    QCOMPARE(f.store.cell(0, 2, 0), 'e');
    f.document.repairOuterWall(0);
    f.release(QPointF(0, 0));
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoText(), QStringLiteral("peinture (niveau 1)"));
    // Columns 1, 2 and 3 of row 2 remain. The wall cell has been repaired, and the release at (0,
    // 0) paints nothing where it happens.
    QCOMPARE(f.paintedCells(), 3);
    QCOMPARE(f.store.cell(0, 2, 0), 'm');

    // One undo takes back the whole stroke, repair included, and leaves the rows as they were
    // before the press.
    QVERIFY(f.document.undo());
    for (int r = 0; r < kRowCount; ++r)
        QCOMPARE(f.store.mapRow(0, r), before.mapRow(0, r));

    // The next stroke is a step of its own.
    QVERIFY(f.document.redo());
    QVERIFY(f.press(kLeft, QPointF(105, 105)));
    f.release(QPointF(0, 0));
    QCOMPARE(history.count(), 2);
}

void TestFreeHandTool::writesIntoTheCurrentLevel()
{
    ScriptedRandom random;
    Fixture f(random);
    f.document.setCurrentLevel(5);
    f.document.setBrush(' ');
    // Both levels get a wall cell at the same place, so painting floor over it shows which of the
    // two levels the tool writes to.
    f.document.writeCells(5, {{3, 3, 'm'}}, QString());
    f.document.writeCells(0, {{3, 3, 'm'}}, QString());
    QVERIFY(f.move(kLeft, QPointF(70, 70)));
    QCOMPARE(f.store.cell(5, 3, 3), ' ');
    QCOMPARE(f.store.cell(0, 3, 3), 'm');
}

void TestFreeHandTool::dragAtEachDensity_data()
{
    QTest::addColumn<int>("density");
    QTest::newRow("Saupoudrer legerement") << 1;
    QTest::newRow("Saupoudrer") << 3;
    QTest::newRow("Continu") << 8;
}

void TestFreeHandTool::dragAtEachDensity()
{
    QFETCH(int, density);
    FixedSeedRandom random;
    Fixture f(random);
    f.document.setBrushDensity(density);
    // One event in each inner cell, back and forth so that no two follow in one cell.
    int events = 0;
    // Odd rows run to the right and even rows to the left: row 1 ends at column 30 and row 2
    // begins there. Each event is thus next to the one before, and no line has to be filled in
    // between.
    for (int row = 1; row < kRowCount - 1; ++row) {
        for (int c = 1; c < kColumnCount - 1; ++c) {
            const int column = (row % 2) ? c : kColumnCount - 1 - c;
            f.move(kLeft, QPointF(20 * column + 10, 20 * row + 10));
            ++events;
        }
    }
    // 22 rows of 30 columns make 660 events, so at density 1 about 82 cells are expected, give or
    // take 33. If later events tried failed cells again, the share would rise above density / 8.
    const double share = double(f.paintedCells()) / events;
    QVERIFY2(qAbs(share - density / 8.0) < 0.05, qPrintable(QString::number(share)));
}

void TestFreeHandTool::generatorStartsAlikeAndStaysInRange()
{
    FixedSeedRandom a;
    FixedSeedRandom b;
    int buckets[8] = {};
    const int n = 80000;
    for (int i = 0; i < n; ++i) {
        const double x = a.next();
        // Two generators made alike must give the same values in the same order, so that tests
        // built on them repeat exactly.
        QCOMPARE(x, b.next());
        // Checked before the value is used as an index: 1.0 would give bucket 8, past the end of
        // the array.
        QVERIFY(x >= 0.0 && x < 1.0);
        ++buckets[int(x * 8)];
    }
    // 10000 values are expected in each eighth, with less than 1000 of deviation allowed. The
    // density test works in eighths as well, so an uneven spread would shift the share of painted
    // cells.
    for (int count : buckets)
        QVERIFY(qAbs(count - n / 8) < n / 80);
}

// No application object is created: the events are built by hand and handed straight to the tool,
// without an event loop.
QTEST_APPLESS_MAIN(TestFreeHandTool)
#include "tst_freehandtool.moc"
