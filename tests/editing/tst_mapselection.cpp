/*
 * Plays pointer gestures on a MapSelection and a MapPaste, giving pixel positions and checking the
 * cells that result. A gesture runs press, move, release: a press outside the selection starts a
 * new one, a press inside it starts a move. While it runs, outline() shows the pending result;
 * after release, cells() holds it, and the returned Release tells whether cells are to be moved
 * and by how much. A paste instead floats from start() until a press on the grid places it.
 */
#include "document/levelstore.h"
#include "editing/mappaste.h"
#include "editing/mapselection.h"

#include <QtTest>

#include <limits>

using namespace Vortalis;

namespace {

// Cells are 20 pixels square, so cell (2, 3) has its centre at (50, 70).
QPointF centreOf(int column, int row)
{
    return QPointF(20 * column + 10, 20 * row + 10);
}

} // namespace

class TestMapSelection : public QObject
{
    Q_OBJECT

private slots:
    void dragSelectsTheCellsBetween_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRect>("selected");
        // Both end cells count: columns 2 to 5 and rows 3 to 4 make 4 by 2. The next three rows
        // drag between other corners and must give the same rectangle.
        QTest::newRow("down and right") << centreOf(2, 3) << centreOf(5, 4) << QRect(2, 3, 4, 2);
        QTest::newRow("up and left") << centreOf(5, 4) << centreOf(2, 3) << QRect(2, 3, 4, 2);
        QTest::newRow("up and right") << centreOf(2, 4) << centreOf(5, 3) << QRect(2, 3, 4, 2);
        QTest::newRow("down and left") << centreOf(5, 3) << centreOf(2, 4) << QRect(2, 3, 4, 2);
        QTest::newRow("one cell, dragged within it")
                << QPointF(41, 61) << QPointF(58, 78) << QRect(2, 3, 1, 1);
        // A release past the corner is pulled back to the last cell, (31, 23).
        QTest::newRow("the whole grid, released beyond its corner")
                << QPointF(0, 0) << QPointF(900, 700) << QRect(0, 0, 32, 24);
        QTest::newRow("released above and left of the grid")
                << centreOf(3, 2) << QPointF(-50, -9) << QRect(0, 0, 4, 3);
        // A position that is not a number counts as cell (0, 0), so the result matches the row
        // above.
        QTest::newRow("released at no number")
                << centreOf(3, 2) << QPointF(qQNaN(), qQNaN()) << QRect(0, 0, 4, 3);
    }
    void dragSelectsTheCellsBetween()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QRect, selected);
        MapSelection selection;
        QVERIFY(selection.press(from));
        QCOMPARE(selection.gesture(), MapSelection::Gesture::Selecting);
        selection.move((from + to) / 2);
        selection.move(to);
        // The outline is complete before the release, which then turns it into the selection.
        QCOMPARE(selection.outline(), std::optional<QRect>(selected));
        QVERIFY(!selection.release(to).move);
        QCOMPARE(selection.cells(), std::optional<QRect>(selected));
        QCOMPARE(selection.gesture(), MapSelection::Gesture::None);
    }

    void clickPressBesideTheGridAndEscape()
    {
        MapSelection selection;
        // Clipped to the grid: columns -3 to 6 become 0 to 6, and rows 20 to 29 become 20 to 23.
        selection.select(QRect(-3, 20, 10, 10));
        QCOMPARE(selection.cells(), std::optional<QRect>(QRect(0, 20, 7, 4)));
        // A press beside the grid starts nothing and keeps the selection.
        QVERIFY(!selection.press(QPointF(-1, 30)));
        // Column 31 ends at x 639, so 640 is the first position outside.
        QVERIFY(!selection.press(QPointF(640, 30)));
        QCOMPARE(selection.gesture(), MapSelection::Gesture::None);
        QVERIFY(selection.cells());
        // A click without a drag, inside the selection or not, clears it.
        for (const QPointF at : {centreOf(2, 21), centreOf(20, 2)}) {
            // Selected afresh for each position, because the click before cleared it.
            selection.select(QRect(0, 20, 7, 4));
            QVERIFY(selection.press(at));
            // One pixel each way is still a click, while the 17 pixels of "one cell, dragged
            // within it" are a drag. Until a drag begins, the old outline stays.
            selection.move(at + QPointF(1, 1));
            QCOMPARE(selection.outline(), std::optional<QRect>(QRect(0, 20, 7, 4)));
            QVERIFY(!selection.release(at + QPointF(1, 1)).move);
            QCOMPARE(selection.cells(), std::nullopt);
        }
        selection.select(QRect(1, 1, 2, 2));
        QVERIFY(selection.press(centreOf(1, 1)));
        selection.move(centreOf(4, 4));
        // Cancelling in the middle of a move drops the selection too; it does not go back to the
        // starting cells.
        selection.cancel();
        QCOMPARE(selection.cells(), std::nullopt);
        QCOMPARE(selection.outline(), std::nullopt);
        QCOMPARE(selection.gesture(), MapSelection::Gesture::None);
        // Nothing of the grid: no selection.
        selection.select(QRect(40, 0, 3, 3));
        QCOMPARE(selection.cells(), std::nullopt);
    }

    void dragFromInsideMovesTheCells_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QRect>("selected"); // where the outline follows
        // The offset is the pointer's cell, held to the grid, less the cell pressed. The cell
        // gripped therefore stays on the grid, and at least one cell of the outline with it.
        const QRect cells(4, 4, 3, 2);
        QTest::newRow("over itself")
                << centreOf(4, 4) << centreOf(5, 4) << QPoint(1, 0) << QRect(5, 4, 3, 2);
        QTest::newRow("apart") << centreOf(6, 5) << centreOf(16, 15) << QPoint(10, 10)
                               << QRect(14, 14, 3, 2);
        // x 2000 is held to column 31, so the offset is 31 - 4 = 27. The three columns would be 31
        // to 33, of which one is left.
        QTest::newRow("past the right edge")
                << centreOf(4, 4) << QPointF(2000, 90) << QPoint(27, 0) << QRect(31, 4, 1, 2);
        // The offset (-6, -5) takes the cells to columns -2 to 0 and rows -1 to 0, leaving cell
        // (0, 0).
        QTest::newRow("past the top-left corner")
                << centreOf(6, 5) << QPointF(-30, -30) << QPoint(-6, -5) << QRect(0, 0, 1, 1);
    }
    void dragFromInsideMovesTheCells()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QPoint, offset);
        QFETCH(QRect, selected);
        MapSelection selection;
        selection.select(QRect(4, 4, 3, 2));
        QVERIFY(selection.press(from));
        QCOMPARE(selection.gesture(), MapSelection::Gesture::Moving);
        QVERIFY(selection.move(to));
        QCOMPARE(selection.moveOffset(), offset);
        QCOMPARE(selection.outline(), std::optional<QRect>(selected));
        const MapSelection::Release release = selection.release(to);
        QVERIFY(release.move);
        // The source is reported unclipped and unmoved; the selection itself has already followed
        // to the target.
        QCOMPARE(release.from, QRect(4, 4, 3, 2));
        QCOMPARE(release.offset, offset);
        QCOMPARE(selection.cells(), std::optional<QRect>(selected));
        QCOMPARE(selection.moveOffset(), QPoint());
    }

    void moveBackToWhereItStartedMovesNothing()
    {
        MapSelection selection;
        selection.select(QRect(4, 4, 3, 2));
        QVERIFY(selection.press(centreOf(4, 4)));
        selection.move(centreOf(9, 9));
        // A drag that ends with no offset keeps the selection, unlike a click, which clears it.
        const MapSelection::Release release = selection.release(centreOf(4, 4));
        QVERIFY(!release.move);
        QCOMPARE(selection.cells(), std::optional<QRect>(QRect(4, 4, 3, 2)));
    }

    void pasteFloatsUnderThePointerAndLandsOnAPress()
    {
        MapPaste paste;
        paste.start(CellBlock(2, 1, "ab"), QPoint(0, 0));
        QVERIFY(paste.active());
        QVERIFY(paste.move(centreOf(5, 6)));
        QCOMPARE(paste.topLeft(), QPoint(5, 6));
        // Beside the grid it stays where it was, and a press there places nothing.
        QVERIFY(!paste.move(QPointF(700, 10)));
        QCOMPARE(paste.topLeft(), QPoint(5, 6));
        QCOMPARE(paste.press(QPointF(-1, 10)), std::nullopt);
        QCOMPARE(paste.press(QPointF(std::numeric_limits<qreal>::infinity(), 10)), std::nullopt);
        QVERIFY(paste.active());
        // Just the top left cell has to be on the grid: the block is two wide, so its second
        // column lies past the edge.
        QCOMPARE(paste.press(centreOf(31, 23)), std::optional<QPoint>(QPoint(31, 23)));
        QVERIFY(!paste.active());
        // The block outlives the landing, so the caller can still write it after the press.
        QCOMPARE(paste.block(), CellBlock(2, 1, "ab"));
        paste.start(CellBlock(), QPoint(0, 0));
        QVERIFY(!paste.active());
    }
};

QTEST_APPLESS_MAIN(TestMapSelection)
#include "tst_mapselection.moc"
