/*
 * Drives a MapStroke with pointer events and checks which cells it paints into a Document. A press
 * or move with the left button alone tries the cells from the last one to the one reported, each
 * against a chance drawn from the random source, and returns a box per cell painted. The last cell
 * lives in the store as LastCellX and LastCellY, so it outlasts a single event. MapStroke::end
 * must close the stroke: it resets that cell and makes the whole stroke one step of the undo
 * history.
 */
#include "document/levelstore.h"
#include "editing/document.h"
#include "editing/fixedseedrandom.h"
#include "editing/mapstroke.h"
#include "scriptedrandom.h"

#include <QUndoStack>
#include <QtTest>

using namespace Vortalis;
using Vortalis::Testing::ScriptedRandom;

namespace {

// Bits of a mask, so that buttons held together can be joined with |.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;

// A level of floor inside, so that any painted cell shows.
struct Fixture
{
    Fixture()
        : store(document.editingState())
    {
        store.blankAll();
        // Overwrites every row of level 0, the outer wall included, so no 'e' is there before a
        // test paints.
        for (int row = 0; row < kRowCount; ++row)
            store.setMapRow(0, row, QByteArray(kColumnCount, ' '));
        store.Brush = 'e';
        // Density counts in eighths: at 8, a chance below 1 passes, so a test that scripts no
        // chances still paints.
        store.BrushDensity = 8;
        // -1 in both stands for no cell painted yet, the state MapStroke::end also leaves.
        store.LastCellX = -1;
        store.LastCellY = -1;
    }
    // Counts cells, not paint events: a cell painted twice counts once. It looks for 'e', so it
    // fits tests that keep the fixture's brush.
    int paintedCells(int level = 0) const
    {
        int n = 0;
        for (int row = 0; row < kRowCount; ++row)
            for (int column = 0; column < kColumnCount; ++column)
                n += store.cell(level, row, column) == 'e' ? 1 : 0;
        return n;
    }
    // Events at a position of the drawing area, as the window passes them on: the box of the
    // cell reported, when the event painted it.
    std::optional<MapStroke::Box> move(MapStroke &stroke, int buttons, QPointF position)
    {
        return reported(stroke.move(document, buttons, MapStroke::cellIndex(position.x()),
                                    MapStroke::cellIndex(position.y())),
                        position);
    }
    std::optional<MapStroke::Box> press(MapStroke &stroke, int button, QPointF position)
    {
        return reported(stroke.press(document, button, MapStroke::cellIndex(position.x()),
                                     MapStroke::cellIndex(position.y())),
                        position);
    }
    static std::optional<MapStroke::Box> reported(const std::vector<MapStroke::Box> &painted,
                                                  QPointF position)
    {
        // The event's own cell comes last in the list. If its chance failed, the list is empty or
        // ends at an earlier cell, and the event counts as not painted.
        if (painted.empty() || painted.back().column != MapStroke::cellIndex(position.x())
            || painted.back().row != MapStroke::cellIndex(position.y()))
            return std::nullopt;
        return painted.back();
    }
    // Must stay declared before store: members are set up in order of declaration, and store is
    // bound to what this document returns.
    Document document;
    // Set-up writes straight into the store: they are no steps of the history.
    LevelStore &store;
};

} // namespace

class TestMapStroke : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first and then the slot of the same name once for each
    // row it made.
    void chanceAtEachDensity_data();
    void chanceAtEachDensity();
    void boxPlace();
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

void TestMapStroke::chanceAtEachDensity_data()
{
    QTest::addColumn<int>("density");
    QTest::addColumn<double>("chance");
    QTest::addColumn<bool>("paints");
    // A cell is painted when chance < density / 8, strictly: at density 1 the limit is 0.125, so
    // 0.1249 paints and 0.125 does not. Both limits tested here are exact as doubles.
    QTest::newRow("1, lowest") << 1 << 0.0 << true;
    QTest::newRow("1, just below an eighth") << 1 << 0.1249 << true;
    QTest::newRow("1, an eighth") << 1 << 0.125 << false;
    QTest::newRow("3, just below three eighths") << 3 << 0.3749 << true;
    QTest::newRow("3, three eighths") << 3 << 0.375 << false;
    QTest::newRow("3, high") << 3 << 0.9 << false;
    QTest::newRow("8, highest") << 8 << 0.9999999 << true;
}

void TestMapStroke::chanceAtEachDensity()
{
    QFETCH(int, density);
    QFETCH(double, chance);
    QFETCH(bool, paints);
    Fixture f;
    f.store.BrushDensity = quint8(density);
    ScriptedRandom random{chance};
    MapStroke stroke(random);

    // Position (65, 85) is column 3, row 4; the store takes the row before the column.
    const auto box = f.move(stroke, kLeft, QPointF(65, 85));
    QCOMPARE(box.has_value(), paints);
    QCOMPARE(random.draws, 1);
    QCOMPARE(f.store.cell(0, 4, 3), paints ? 'e' : ' ');
    // A failed chance leaves the last cell unset.
    QCOMPARE(f.store.LastCellX, qint16(paints ? 3 : -1));
    QCOMPARE(f.store.LastCellY, qint16(paints ? 4 : -1));
}

void TestMapStroke::boxPlace()
{
    Fixture f;
    ScriptedRandom random{0.0};
    MapStroke stroke(random);
    // The last cell of the grid, nearly at its far corner: 639.5 / 20 falls in column 31 and
    // 479.99 / 20 in row 23.
    const auto box = f.move(stroke, kLeft, QPointF(639.5, 479.99));
    QVERIFY(box);
    QCOMPARE(box->rect, QRect(620, 460, 20, 20));
    QCOMPARE(box->row, 23);
    QCOMPARE(box->column, 31);
    QVERIFY(box->written);
}

void TestMapStroke::fastDragPaintsTheLine_data()
{
    QTest::addColumn<QList<QPoint>>("events"); // cells (column, row) reported, press first
    QTest::addColumn<QList<double>>("chances"); // repeated as needed
    QTest::addColumn<QList<QPoint>>("painted"); // in the order painted

    // Lists the cells of a row in either direction with both ends included, so row(2, 12, 2) runs
    // from 12 down to 2.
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
    // Four rows and one column make five steps by sides. The column changes halfway down, at row
    // 3.
    QTest::newRow("steep") << QList<QPoint>{{5, 1}, {6, 5}} << QList<double>{0.0}
                           << QList<QPoint>{{5, 1}, {5, 2}, {5, 3}, {6, 3}, {6, 4}, {6, 5}};
    // Every cell takes its own density test (1 in 8 here: 0.0 passes, 0.5 fails).
    QTest::newRow("each cell its chance")
            << QList<QPoint>{{2, 2}, {8, 2}} << QList<double>{0.0, 0.5}
            << QList<QPoint>{{2, 2}, {4, 2}, {6, 2}, {8, 2}};
    // Cells beyond the map on the way are passed over; the one reported still counts.
    QTest::newRow("from beyond the map") << QList<QPoint>{{-4, 3}, {2, 3}} << QList<double>{0.0}
                                         << QList<QPoint>{{-4, 3}, {0, 3}, {1, 3}, {2, 3}};
    // Columns 32 to 39 are passed over, but (40, 5) is reported and becomes the start of the way
    // back. Nine of the ten columns on, at column 31, that line has already come down to row 7.
    QTest::newRow("out and back in")
            << QList<QPoint>{{30, 5}, {40, 5}, {30, 7}} << QList<double>{0.0}
            << QList<QPoint>{{30, 5}, {31, 5}, {40, 5}, {31, 7}, {30, 7}};
}

void TestMapStroke::fastDragPaintsTheLine()
{
    QFETCH(QList<QPoint>, events);
    QFETCH(QList<double>, chances);
    QFETCH(QList<QPoint>, painted);
    Fixture f;
    // Density 1 makes the scripted 0.5 fail; with a single chance of 0.0, full density does.
    f.store.BrushDensity = chances.size() > 1 ? 1 : 8;
    ScriptedRandom random;
    // The chances repeat in turn. With 0.0 and 0.5, the cells at columns 2, 4, 6 and 8 get 0.0 and
    // paint, and those between fail.
    for (int i = 0; i < 200; ++i)
        random.values.push_back(chances[i % chances.size()]);
    MapStroke stroke(random);
    QList<QPoint> seen;
    for (int i = 0; i < events.size(); ++i) {
        const QPoint e = events[i];
        // Cells are passed straight in, without pixels, and the first event is the press that
        // starts the stroke.
        const auto boxes = i == 0 ? stroke.press(f.document, kLeft, qint16(e.x()), qint16(e.y()))
                                  : stroke.move(f.document, kLeft, qint16(e.x()), qint16(e.y()));
        for (const MapStroke::Box &box : boxes) {
            seen << QPoint(box.column, box.row);
            // A box beyond the map is reported but writes nothing.
            QCOMPARE(box.written, LevelStore::isCell(box.row, box.column));
        }
    }
    QCOMPARE(seen, painted);
    int inside = 0;
    for (const QPoint &cell : painted) {
        if (LevelStore::isCell(cell.y(), cell.x())) {
            QCOMPARE(f.store.cell(0, cell.y(), cell.x()), 'e');
            ++inside;
        }
    }
    // Finds cells that were written without being reported; the expected lists name no cell twice,
    // so the counts can be compared.
    QCOMPARE(f.paintedCells(), inside);
    MapStroke::end(f.document);
    // However many cells and events it took, the drag is one step.
    QCOMPARE(f.document.undoStack()->count(), 1);
}

void TestMapStroke::onlyTheLeftButtonAlone_data()
{
    QTest::addColumn<int>("buttons");
    QTest::newRow("right") << kRight;
    QTest::newRow("middle") << kMiddle;
    // Left held together with another button must not paint either.
    QTest::newRow("left and right") << (kLeft | kRight);
    QTest::newRow("no button") << 0;
}

void TestMapStroke::onlyTheLeftButtonAlone()
{
    QFETCH(int, buttons);
    Fixture f;
    ScriptedRandom random;
    MapStroke stroke(random);
    QVERIFY(!f.move(stroke, buttons, QPointF(100, 100)));
    QVERIFY(!f.press(stroke, buttons, QPointF(100, 100)));
    // The buttons are checked before a chance is drawn, so refused events do not shift the random
    // sequence.
    QCOMPARE(random.draws, 0);
    QCOMPARE(f.paintedCells(), 0);
    QCOMPARE(f.store.LastCellX, qint16(-1));
}

void TestMapStroke::movesInsideOneCellPaintOnce()
{
    Fixture f;
    ScriptedRandom random;
    MapStroke stroke(random);
    QVERIFY(f.move(stroke, kLeft, QPointF(20, 40)));
    QVERIFY(!f.move(stroke, kLeft, QPointF(30.5, 50.5)));
    QVERIFY(!f.move(stroke, kLeft, QPointF(39.99, 59.99)));
    // Each event draws a chance, even in the cell painted last, where nothing is painted again.
    QCOMPARE(random.draws, 3);
    // Slowly along the row: each cell entered is painted once.
    for (qreal x = 40; x < 200; x += 5)
        f.move(stroke, kLeft, QPointF(x, 45));
    // x runs from 40 to 195, which is columns 2 to 9: eight cells, and column 1 from the first
    // event makes nine.
    QCOMPARE(f.paintedCells(), 9);
    QCOMPARE(f.store.LastCellX, qint16(9));
}

void TestMapStroke::failedChanceKeepsTheLastCell()
{
    Fixture f;
    f.store.BrushDensity = 1;
    // One chance per event: the first passes at density 1, the second fails, the third passes.
    ScriptedRandom random{0.0, 0.5, 0.0};
    MapStroke stroke(random);
    QVERIFY(f.move(stroke, kLeft, QPointF(45, 45))); // cell (2, 2)
    QVERIFY(!f.move(stroke, kLeft, QPointF(65, 45))); // chance fails
    // Had the failed try been recorded as the last cell, the next event in column 3 would count as
    // a repeat and be skipped.
    QCOMPARE(f.store.LastCellX, qint16(2));
    QVERIFY(f.move(stroke, kLeft, QPointF(66, 46))); // same cell, paints now
    QCOMPARE(f.store.cell(0, 2, 3), 'e');
}

void TestMapStroke::outsideTheGrid_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // Positions round down, not towards zero: -5 / 20 gives column -1, where cutting off the
    // fraction would give 0 and paint the edge of the map.
    QTest::newRow("left of the map") << QPointF(-5, 30) << -1 << 1;
    QTest::newRow("above the map") << QPointF(30, -0.5) << 1 << -1;
    QTest::newRow("right of the map") << QPointF(640, 100) << 32 << 5;
    QTest::newRow("below the map") << QPointF(100, 480) << 5 << 24;
    QTest::newRow("far beyond") << QPointF(-1000, 5000) << -50 << 250;
}

void TestMapStroke::outsideTheGrid()
{
    QFETCH(QPointF, position);
    QFETCH(int, column);
    QFETCH(int, row);
    Fixture f;
    // A copy, not a reference, so it keeps the rows as they were before the event.
    const LevelStore before = f.store;
    ScriptedRandom random;
    MapStroke stroke(random);
    const auto box = f.move(stroke, kLeft, position);
    QVERIFY(box);
    QVERIFY(!box->written);
    QCOMPARE(box->rect, QRect(20 * column, 20 * row, 20, 20));
    // The cell outside is still remembered as the last one, so a drag coming back in starts its
    // line there.
    QCOMPARE(f.store.LastCellX, qint16(column));
    QCOMPARE(f.store.LastCellY, qint16(row));
    // One draw even for the far position: with no cell painted before, no line leads up to it.
    QCOMPARE(random.draws, 1);
    for (int r = 0; r < kRowCount; ++r)
        QCOMPARE(f.store.mapRow(0, r), before.mapRow(0, r));
}

void TestMapStroke::pressWithoutMotion()
{
    Fixture f;
    ScriptedRandom random;
    MapStroke stroke(random);
    // A press paints at once, without waiting for a move.
    const auto box = f.press(stroke, kLeft, QPointF(105, 105));
    QVERIFY(box);
    QCOMPARE(f.store.cell(0, 5, 5), 'e');
    QVERIFY(!f.press(stroke, kRight, QPointF(125, 105)));
    QCOMPARE(f.store.cell(0, 5, 6), ' ');
}

void TestMapStroke::releaseEndsTheStroke()
{
    Fixture f;
    ScriptedRandom random;
    MapStroke stroke(random);
    QVERIFY(f.press(stroke, kLeft, QPointF(105, 105)));
    // Still the same stroke, as end() has not run: the cell is the last one painted, so a second
    // press in it does nothing.
    QVERIFY(!f.press(stroke, kLeft, QPointF(106, 106)));
    MapStroke::end(f.document);
    QCOMPARE(f.store.LastCellX, qint16(-1));
    QCOMPARE(f.store.LastCellY, qint16(-1));
    // A new press in the cell painted last paints it again.
    f.store.Brush = 'g';
    QVERIFY(f.press(stroke, kLeft, QPointF(106, 106)));
    QCOMPARE(f.store.cell(0, 5, 5), 'g');
}

void TestMapStroke::aStrokeIsOneStep()
{
    Fixture f;
    const LevelStore before = f.store;
    ScriptedRandom random;
    MapStroke stroke(random);
    QUndoStack &history = *f.document.undoStack();
    // Back and forth over cells, one of them on the outer wall, which the release's redraw
    // repairs within the same step.
    QVERIFY(f.press(stroke, kLeft, QPointF(45, 45)));
    QVERIFY(f.move(stroke, kLeft, QPointF(65, 45)));
    QVERIFY(f.move(stroke, kLeft, QPointF(45, 45)));
    // Two cells on: the one between is painted on the way.
    QVERIFY(f.move(stroke, kLeft, QPointF(5, 45)));
    // The repair must come before end() to join the stroke's step; after it, the wall would not be
    // undone together with the paint.
    f.document.repairOuterWall(0);
    MapStroke::end(f.document);
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoText(), QStringLiteral("peinture"));
    // The stroke covers columns 0 to 3 of row 2, with column 2 painted twice. The repair turns
    // column 0 back into 'm', which leaves three.
    QCOMPARE(f.paintedCells(), 3);
    QCOMPARE(f.store.cell(0, 2, 0), 'm');

    QVERIFY(f.document.undo());
    // Undo must take back the repaired wall as well as the paint, since the fixture had floor
    // there.
    for (int r = 0; r < kRowCount; ++r)
        QCOMPARE(f.store.mapRow(0, r), before.mapRow(0, r));

    // The next stroke is a step of its own.
    QVERIFY(f.document.redo());
    QVERIFY(f.press(stroke, kLeft, QPointF(105, 105)));
    MapStroke::end(f.document);
    // Redo came first for this count: a new step pushed after an undo drops the undone one, and
    // the history would hold 1.
    QCOMPARE(history.count(), 2);
}

void TestMapStroke::writesIntoTheCurrentLevel()
{
    Fixture f;
    f.store.CurLevel = 5;
    f.store.Brush = ' ';
    ScriptedRandom random;
    MapStroke stroke(random);
    // The same cell is filled on both levels, so a write to the wrong one would show.
    f.store.setCell(5, 3, 3, 'm');
    f.store.setCell(0, 3, 3, 'm');
    QVERIFY(f.move(stroke, kLeft, QPointF(70, 70)));
    QCOMPARE(f.store.cell(5, 3, 3), ' ');
    QCOMPARE(f.store.cell(0, 3, 3), 'm');
}

void TestMapStroke::dragAtEachDensity_data()
{
    QTest::addColumn<int>("density");
    QTest::newRow("Saupoudrer legerement") << 1;
    QTest::newRow("Saupoudrer") << 3;
    QTest::newRow("Continu") << 8;
}

void TestMapStroke::dragAtEachDensity()
{
    QFETCH(int, density);
    Fixture f;
    f.store.BrushDensity = quint8(density);
    // The fixed seed gives the same sequence on every run, so the share measured below does not
    // vary.
    FixedSeedRandom random;
    MapStroke stroke(random);
    // One event in each inner cell, back and forth so that no two follow in one cell.
    int events = 0;
    for (int row = 1; row < kRowCount - 1; ++row) {
        for (int c = 1; c < kColumnCount - 1; ++c) {
            // Odd rows run right and even rows left: row 1 ends at column 30 and row 2 begins
            // there. Each event is thus one cell from the event before, with none between to fill
            // in.
            const int column = (row % 2) ? c : kColumnCount - 1 - c;
            f.move(stroke, kLeft, QPointF(20 * column + 10, 20 * row + 10));
            ++events;
        }
    }
    const double share = double(f.paintedCells()) / events;
    // There are 22 * 30 = 660 events, so the margin of 0.05 is 33 cells. Density 3 expects 0.375,
    // about 248 cells.
    QVERIFY2(qAbs(share - density / 8.0) < 0.05, qPrintable(QString::number(share)));
}

void TestMapStroke::generatorStartsAlikeAndStaysInRange()
{
    FixedSeedRandom a;
    FixedSeedRandom b;
    int buckets[8] = {};
    const int n = 80000;
    for (int i = 0; i < n; ++i) {
        const double x = a.next();
        QCOMPARE(x, b.next());
        // This check also guards the index below: x under 1 keeps int(x * 8) at 7 or less, and a
        // failure leaves the test before the array is touched.
        QVERIFY(x >= 0.0 && x < 1.0);
        ++buckets[int(x * 8)];
    }
    for (int count : buckets)
        QVERIFY(qAbs(count - n / 8) < n / 80);
}

QTEST_APPLESS_MAIN(TestMapStroke)
#include "tst_mapstroke.moc"
