/*
 * Drives the map tool controller with pointer events and checks which tool receives them, what the
 * page previews and what reaches the undo stack. A fixture ties together a document, a page inside
 * a window, the controller and a scripted random source. The tests call press, move and release on
 * the controller directly, in the order a real drag gives them. Results are read back from the
 * page's preview, the controller's signals, the document, or the notes a test tool keeps.
 */
#include "editing/document.h"
#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "scriptedrandom.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace Vortalis;
using Vortalis::Testing::ScriptedRandom;

namespace {

// Cells are 20 units square and x comes from the column, so centreOf(4, 6) is the point (130, 90).
QPointF centreOf(int row, int column)
{
    return QPointF(20 * column + 10, 20 * row + 10);
}

// A tool of another kind, as the next ones will be: it notes what it is handed.
class NotingTool : public MapTool
{
public:
    void press(MapToolHost &, const MapToolEvent &event) override { noted << note("press", event); }
    void move(MapToolHost &, const MapToolEvent &event) override { noted << note("move", event); }
    void release(MapToolHost &, const MapToolEvent &event) override
    {
        noted << note("release", event);
    }
    void hover(MapToolHost &, std::optional<QPoint> cell) override
    {
        noted << (cell ? QStringLiteral("hover %1,%2").arg(cell->x()).arg(cell->y())
                       : QStringLiteral("hover none"));
    }
    void cancel() override { noted << QStringLiteral("cancel"); }

    // Column comes before row here, the reverse of centreOf, and buttons are written as numbers. A
    // left drag passing column -1 of row 1 reads "move -1,1 0 1": no button changed, the left one
    // held.
    static QString note(const char *what, const MapToolEvent &event)
    {
        return QStringLiteral("%1 %2,%3 %4 %5")
                .arg(QLatin1String(what))
                .arg(event.cell.x())
                .arg(event.cell.y())
                .arg(int(event.button))
                .arg(event.buttons.toInt());
    }
    QStringList noted;
};

// Members are built in declaration order, so the document and the page exist before the controller
// that is given them. The page is destroyed before the window and so leaves its list of children;
// otherwise the window would delete a member it does not own.
struct Fixture
{
    Fixture()
        : tools(document, page, &window)
    {
        page.setParent(&window);
        tools.setRandomSource(random);
        // The 'k' at row 4, column 6 is what the picking test expects to read. Placing it through
        // replace() leaves the undo stack empty, which that test's count of 0 relies on.
        document.replace([](LevelStore &levels) {
            levels.setLevelCount(1);
            return levels.setCell(0, 4, 6, 'k');
        });
        document.setBrush('e');
    }
    QWidget window;
    Document document;
    MapPage page;
    MapToolController tools;
    ScriptedRandom random;
};

} // namespace

class TestMapToolController : public QObject
{
    Q_OBJECT

private slots:
    // The right button picks whatever the left one's tool; the left one drags the rectangle,
    // its outline on the page, and the release writes it as one step.
    void buttonsGoToTheirTools()
    {
        Fixture f;
        f.tools.setCurrentTool(f.tools.rectangleTool());
        QSignalSpy picked(&f.tools, &MapToolController::codePicked);
        QSignalSpy released(&f.tools, &MapToolController::released);

        f.tools.press(Qt::RightButton, {}, centreOf(4, 6));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked[0][0].value<char>(), 'k');
        QVERIFY(!f.page.preview().outlineCells());
        f.tools.release(Qt::RightButton, {}, centreOf(4, 6));
        QCOMPARE(released.count(), 1);
        QCOMPARE(f.document.undoStack()->count(), 0);

        f.tools.press(Qt::LeftButton, {}, centreOf(2, 2));
        QVERIFY(f.tools.gestureActive());
        f.tools.move(Qt::LeftButton, {}, centreOf(3, 4));
        // A QRect made from two points includes both: columns 2 to 4 and rows 2 to 3.
        QCOMPARE(f.page.preview().outlineCells(), QRect(QPoint(2, 2), QPoint(4, 3)));
        f.tools.release(Qt::LeftButton, {}, centreOf(3, 4));
        QVERIFY(!f.tools.gestureActive());
        QVERIFY(!f.page.preview().outlineCells());
        QCOMPARE(released.count(), 2);
        QCOMPARE(f.document.undoStack()->count(), 1);
        QCOMPARE(f.document.store().cell(0, 3, 4), 'e');
    }

    // Another tool, or the page going out of sight, drops the drag: the release writes nothing.
    void aGestureIsDropped_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("another tool") << false;
        QTest::newRow("page hidden") << true;
    }
    void aGestureIsDropped()
    {
        QFETCH(bool, hide);
        Fixture f;
        // A widget gets a hide event only if it was visible, so the window and its page must be on
        // screen before the hidden-page row means anything.
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.tools.setCurrentTool(f.tools.rectangleTool());
        f.tools.press(Qt::LeftButton, {}, centreOf(2, 2));
        f.tools.move(Qt::LeftButton, {}, centreOf(5, 5));
        QVERIFY(f.page.preview().outlineCells());
        if (hide)
            f.page.hide();
        else
            f.tools.setCurrentTool(f.tools.freeHandTool());
        QVERIFY(!f.page.preview().outlineCells());
        // The release has to reach the tool that had the drag. Left with the free hand tool, it
        // would say nothing about whether the rectangle was really dropped.
        f.tools.setCurrentTool(f.tools.rectangleTool());
        f.tools.release(Qt::LeftButton, {}, centreOf(5, 5));
        QCOMPARE(f.document.undoStack()->count(), 0);
    }

    // A tool added to the controller is handed the page's events with their cells, buttons
    // and modifiers, and where the pointer rests; the hover shows the brush over the page.
    void anAddedToolIsHandedTheEvents()
    {
        Fixture f;
        auto *tool = static_cast<NotingTool *>(&f.tools.addTool(std::make_unique<NotingTool>()));
        f.tools.setCurrentTool(*tool);
        f.tools.move(Qt::NoButton, {}, centreOf(1, 2));
        QCOMPARE(f.page.preview().hoverCell(), QPoint(2, 1));
        f.tools.press(Qt::LeftButton, Qt::ShiftModifier, centreOf(1, 2));
        QVERIFY(!f.page.preview().hoverCell());
        // Positions left of the page round down: -5 / 20 gives column -1, where cutting off the
        // fraction would give 0. Further on, 700 / 20 gives column 35, beyond the page, so the
        // hover becomes none while the move still carries the cell.
        f.tools.move(Qt::LeftButton, {}, QPointF(-5, 30));
        f.tools.release(Qt::LeftButton, {}, QPointF(-5, 30));
        f.tools.move(Qt::NoButton, {}, QPointF(700, 30));
        // Changing tools cancels the outgoing one even with no button down, which is the last note
        // expected.
        f.tools.setCurrentTool(f.tools.fillTool());
        QCOMPARE(tool->noted,
                 QStringList({"hover 2,1", "move 2,1 0 0", "press 2,1 1 1", "move -1,1 0 1",
                              "release -1,1 1 0", "hover none", "move 35,1 0 0", "cancel"}));
    }
};

QTEST_MAIN(TestMapToolController)
#include "tst_maptoolcontroller.moc"
