/*
 * Drives a whole main window from outside, by menu actions, key presses and synthesized mouse
 * events, and checks how map cells are flipped, turned, pushed, pasted, drawn and kept as stamps.
 * Tests build their own window fixture, most select or copy a small room of cells, then compare
 * three things: the cells in the store, the selection or floating block, and the undo stack. Cell
 * contents are compared as flat byte strings read row by row, so the width of the rectangle read
 * decides where a row ends. Undo steps are counted from a number taken just before the action
 * under test, because the set-up may leave steps of its own.
 */
#include "windowfixture.h"

#include "document/cellblock.h"
#include "document/stampshelf.h"
#include "editing/mappage.h"
#include "editing/mappaste.h"
#include "editing/mapselection.h"
#include "editing/maptoolcontroller.h"
#include "editing/pastetool.h"
#include "editing/selectiontool.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::menu;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;

namespace {

// Sends one event straight to the page and returns once it is handled, so a check may follow at
// once. As Qt expects, button is the one that changed and buttons those still held afterwards: a
// move passes NoButton with the held set, a release leaves its own button out of the set.
void mouse(MapPage *page, QEvent::Type type, QPointF area, Qt::MouseButton button,
           Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Callers give a point in the drawing area, which is shifted by 2 pixels in each direction to
    // become a point of the widget. The centre of cell (3, 2) is (70, 50) in the area and (72, 52)
    // here.
    const QPointF local = area + QPointF(2, 2);
    QMouseEvent event(type, local, page->mapToGlobal(local), button, buttons, modifiers);
    QCoreApplication::sendEvent(page, &event);
}

// Cells are squares of 20 pixels, x being the column and y the row. The centre keeps 10 pixels to
// each side, so a small offset cannot land in a neighbouring cell.
QPointF centreOf(QPoint cell)
{
    return QPointF(20 * cell.x() + 10, 20 * cell.y() + 10);
}

// Jumps from the first cell to the last in a single move, with no event for the cells between.
// Both ends belong to the drag: (3, 2) to (6, 4) covers four columns by three rows.
void drag(MapPage *page, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    mouse(page, QEvent::MouseButtonPress, centreOf(from), Qt::LeftButton, Qt::LeftButton,
          modifiers);
    mouse(page, QEvent::MouseMove, centreOf(to), Qt::NoButton, Qt::LeftButton, modifiers);
    mouse(page, QEvent::MouseButtonRelease, centreOf(to), Qt::LeftButton, Qt::NoButton, modifiers);
}

// The move with no button held comes first so that whatever floats under the pointer is brought to
// the cell before the press puts it down.
void clickAt(MapPage *page, QPoint cell)
{
    mouse(page, QEvent::MouseMove, centreOf(cell), Qt::NoButton, Qt::NoButton);
    mouse(page, QEvent::MouseButtonPress, centreOf(cell), Qt::LeftButton, Qt::LeftButton);
    mouse(page, QEvent::MouseButtonRelease, centreOf(cell), Qt::LeftButton, Qt::NoButton);
}

// Joins the rows without any separator, so the result has width times height bytes. The room reads
// "mmmm", "m1Gm", "m2 m", that is "mmmmm1Gmm2 m". The level counts from 0 here, while menus and
// undo texts count from 1.
QByteArray cellsOf(const LevelStore &store, int level, QRect cells)
{
    return CellBlock::fromLevel(store, level, cells).cells();
}

// Level 1 holds a room at columns 3 to 6 of rows 2 to 4, with a horizontal guard; level 2 is
// blank.
void setUpRoom(WindowFixture &f)
{
    MainWindow &w = *f.window;
    w.MarkerNouvNiv();
    WindowFixture::setUpDocument(w, [](LevelStore &store) {
        // The string starts at column 0, so its three leading characters put the room at column 3.
        // The wall they leave in column 0 lies outside the room and must not appear in the
        // expected strings.
        store.setMapRow(0, 2, "m  mmmm");
        store.setMapRow(0, 3, "m  m1Gm");
        store.setMapRow(0, 4, "m  m2 m");
    });
}

// Sets the rectangle through the tool instead of dragging, so it needs neither a shown window nor
// the keyboard focus. The preview is updated last because it has to reflect the rectangle just
// set.
void selectCells(MainWindow &w, QRect cells)
{
    action(w, "mnuFormeSelection")->trigger();
    w.mapEditor().selectionTool()->select(cells);
    w.mapEditor().mapTools()->updatePreview();
}

// Column, row, width, height: columns 3 to 6 and rows 2 to 4. It must agree with the rows written
// by setUpRoom.
const QRect kRoom(3, 2, 4, 3);

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, so those two names have to change together.
class TestMapTransformWindow : public QObject
{
    Q_OBJECT

private slots:
    // The look rectangle is where cells are compared, selected the selection expected afterwards.
    // They differ for a turn: the room is 4 by 3 before and 3 by 4 after, so look is the 4 by 4
    // square covering both and also shows what was vacated. Clockwise, each column read from the
    // bottom up becomes a row: "m21" is not a row, but column 4 gives "21m", and the floor left in
    // the fourth column makes it "21m ".
    void flipsAndTurnsOfTheSelection_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QRect>("look");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QRect>("selected");
        QTest::addColumn<QString>("step");
        // Each row is reversed: "m1Gm" becomes "mG1m" and "m2 m" becomes "m 2m". The guard stays a
        // G, since a mirrored horizontal guard is still horizontal.
        QTest::newRow("horizontal") << "mnuRetournerH" << kRoom << QByteArray("mmmmmG1mm 2m")
                                    << kRoom << "retournement";
        // The rows change places and keep their own order of cells: "m2 m", "m1Gm", "mmmm".
        QTest::newRow("vertical") << "mnuRetournerV" << kRoom << QByteArray("m2 mm1Gmmmmm") << kRoom
                                  << "retournement";
        // Four columns by three rows become three by four: the fourth column becomes floor,
        // the guard a vertical one.
        QTest::newRow("clockwise")
                << "mnuPivoter" << QRect(3, 2, 4, 4) << QByteArray("mmm 21m  gm mmm ")
                << QRect(3, 2, 3, 4) << "rotation";
        // The columns are read from the last to the first, each from the top down: "mmm", then "mG
        // " with its guard turned to g, then "m12", then "mmm". Each is followed by one cell of
        // floor to fill the four columns of look.
        QTest::newRow("other way")
                << "mnuPivoterAutreSens" << QRect(3, 2, 4, 4) << QByteArray("mmm mg  m12 mmm ")
                << QRect(3, 2, 3, 4) << "rotation";
    }
    // The item has to be greyed until something is selected. One trigger must then make exactly
    // one undo step, and undoing and redoing it must give back the same cells both ways.
    void flipsAndTurnsOfTheSelection()
    {
        QFETCH(QString, item);
        QFETCH(QRect, look);
        QFETCH(QByteArray, after);
        QFETCH(QRect, selected);
        QFETCH(QString, step);
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        f.click(QStringLiteral("Map 1"));
        QVERIFY(!action(w, item)->isEnabled());
        selectCells(w, kRoom);
        QVERIFY(action(w, item)->isEnabled());
        const QByteArray before = cellsOf(w.store(), 0, look);
        // Counted after the room and the selection are in place, so that only the transform is
        // measured.
        const int steps = w.document().undoStack()->count();
        action(w, item)->trigger();
        QCOMPARE(cellsOf(w.store(), 0, look), after);
        // A turn keeps the top left corner, here (3, 2), and swaps width and height.
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(selected));
        QCOMPARE(w.document().undoStack()->count(), steps + 1);
        QCOMPARE(w.document().undoStack()->undoText(), step + QStringLiteral(" (niveau 1)"));
        w.undoStep();
        QCOMPARE(cellsOf(w.store(), 0, look), before);
        w.redoStep();
        QCOMPARE(cellsOf(w.store(), 0, look), after);
    }

    void turnPastTheGridIsCutAndSaid()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        f.click(QStringLiteral("Map 1"));
        selectCells(w, QRect(0, 20, 8, 2));
        const int shown = f.prompter.messages.size();
        action(w, "mnuPivoter")->trigger();
        // Two columns by eight rows from row 20: four rows land.
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(QRect(0, 20, 2, 4)));
        // Only asks for at least one new message; the text of the last one is checked next, which
        // would mean nothing if no message had come.
        QVERIFY(f.prompter.messages.size() > shown);
        QVERIFY2(f.prompter.messages.last().text.contains(QStringLiteral("2 × 4 cases sur 2 × 8")),
                 qPrintable(f.prompter.messages.last().text));
    }

    void keysActOnTheMapPageAndArrowsPushTheSelection()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        w.show();
        // Key shortcuts and keyboard focus only work in an active window, so the test waits for it
        // before sending keys.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.click(QStringLiteral("Map 1"));
        MapPage *page = w.mapEditor().mapPage();
        action(w, "mnuFormeSelection")->trigger();
        tree(w)->setFocus();
        // A press gives the page the keyboard.
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(page->hasFocus());
        drag(page, QPoint(3, 2), QPoint(6, 4));
        QUndoStack *stack = w.document().undoStack();
        // Taken after the drag, so the counts below hold only the flip and the pushes.
        const int steps = stack->count();

        // X acts with the focus in the tree as well; the arrows there move in the tree.
        tree(w)->setFocus();
        // Sent to whichever widget has the focus, which is the tree, so the key takes the same way
        // as a real one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QCOMPARE(cellsOf(w.store(), 0, kRoom), QByteArray("mmmmmG1mm 2m"));
        const int afterFlip = stack->count();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(stack->count(), afterFlip);
        QCOMPARE(cellsOf(w.store(), 0, kRoom), QByteArray("mmmmmG1mm 2m"));

        // The tree's key may have shown another page: the room is selected again.
        f.click(QStringLiteral("Map 1"));
        selectCells(w, kRoom);
        page->setFocus();
        // Two pushes in quick succession join into one undo step, which is why the count below
        // grows by one for both.
        QTest::keyClick(page, Qt::Key_Right);
        QTest::keyClick(page, Qt::Key_Right);
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(kRoom.translated(2, 0)));
        QCOMPARE(cellsOf(w.store(), 0, kRoom.translated(2, 0)), QByteArray("mmmmmG1mm 2m"));
        // The push moves the cells and does not copy them: columns 3 and 4, which the room has
        // left, are floor over its three rows.
        QCOMPARE(cellsOf(w.store(), 0, QRect(3, 2, 2, 3)), QByteArray(6, ' '));
        // The flip and the two pushes: two steps.
        QCOMPARE(stack->count(), steps + 2);
        QCOMPARE(stack->undoText(), QStringLiteral("déplacement (niveau 1)"));
        // Shift pushes by four; after a pause of a second a push is a step of its own.
        QTest::qWait(1100);
        QTest::keyClick(page, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(kRoom.translated(2, 4)));
        QCOMPARE(stack->count(), steps + 3);
        // The first undo takes back the push down by four, the second both pushes to the right
        // together. The flip stays, so the room is back at its place but still mirrored.
        w.undoStep();
        w.undoStep();
        QCOMPARE(cellsOf(w.store(), 0, kRoom), QByteArray("mmmmmG1mm 2m"));
        // At the edge the cells pushed past the grid are dropped, as a move drops them.
        w.redoStep();
        // Columns 29 to 31 pushed by four would be 33 to 35, wholly past the grid. With no cell
        // left, the selection is gone too, not merely clipped.
        selectCells(w, QRect(29, 10, 3, 1));
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(w.mapEditor().selection().cells(), std::nullopt);
        // Without a selection the arrows and the letters do what they did.
        QVERIFY(!action(w, "mnuPivoter")->isEnabled());
    }

    // A block that has been pasted but not put down takes the same turn and arrow keys as a
    // selection. Until the click, they change only the floating block and leave the level and the
    // undo stack alone.
    void floatingPasteTurnsAndIsPushed()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.click(QStringLiteral("Map 1"));
        selectCells(w, kRoom);
        action(w, "mnuCopier")->trigger();
        action(w, "mnuColler")->trigger();
        MapPage *page = w.mapEditor().mapPage();
        // Puts the block's top left corner at (10, 10). Shift+Left takes it four columns back and
        // Up one row, which gives the (6, 9) checked below; the turn has made it 3 by 4.
        mouse(page, QEvent::MouseMove, centreOf(QPoint(10, 10)), Qt::NoButton, Qt::NoButton);
        const int steps = w.document().undoStack()->count();
        action(w, "mnuPivoterAutreSens")->trigger();
        QCOMPARE(w.mapEditor().pendingPaste().block().toText(),
                 QStringLiteral("mmm\nmg \nm12\nmmm\n"));
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(page, Qt::Key_Up);
        QCOMPARE(page->preview().floatingCells(), std::optional<QRect>(QRect(6, 9, 3, 4)));
        // Nothing changed the level before the paste lands.
        QCOMPARE(w.document().undoStack()->count(), steps);
        // Pressed on the cell where the corner already floats, so the block lands where the keys
        // left it.
        mouse(page, QEvent::MouseButtonPress, centreOf(QPoint(6, 9)), Qt::LeftButton,
              Qt::LeftButton);
        mouse(page, QEvent::MouseButtonRelease, centreOf(QPoint(6, 9)), Qt::LeftButton,
              Qt::NoButton);
        QCOMPARE(cellsOf(w.store(), 0, QRect(6, 9, 3, 4)), QByteArray("mmmmg m12mmm"));
    }

    void linesAndHollowRectangles()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        f.click(QStringLiteral("Map 1"));
        MapPage *page = w.mapEditor().mapPage();
        action(w, "mnuObj", 2)->trigger(); // Mur
        action(w, "mnuFormeLigne")->trigger();
        // Held by Shift to the diagonal: a staircase of side-joined cells.
        mouse(page, QEvent::MouseButtonPress, centreOf(QPoint(2, 2)), Qt::LeftButton,
              Qt::LeftButton, Qt::ShiftModifier);
        mouse(page, QEvent::MouseMove, centreOf(QPoint(5, 4)), Qt::NoButton, Qt::LeftButton,
              Qt::ShiftModifier);
        // The pointer is 3 columns and 2 rows away, and Shift stretches that to the diagonal
        // ending at (5, 5). Four cells lie on the diagonal and three more join them side to side,
        // seven in all.
        QCOMPARE(page->preview().markedCells().size(), size_t(7));
        mouse(page, QEvent::MouseButtonRelease, centreOf(QPoint(5, 4)), Qt::LeftButton,
              Qt::NoButton, Qt::ShiftModifier);
        QVERIFY(page->preview().markedCells().empty());
        // The release stays at (5, 4), yet the line reaches row 5: Shift holds at the release as
        // well. Each step goes down first, then right, giving "m   ", "mm  ", " mm ", "  mm".
        QCOMPARE(cellsOf(w.store(), 0, QRect(2, 2, 4, 4)), QByteArray("m   mm   mm   mm"));
        QCOMPARE(w.document().undoStack()->undoText(), QStringLiteral("ligne (niveau 1)"));

        action(w, "mnuFormeRectangleVide")->trigger();
        mouse(page, QEvent::MouseButtonPress, centreOf(QPoint(10, 10)), Qt::LeftButton,
              Qt::LeftButton);
        mouse(page, QEvent::MouseMove, centreOf(QPoint(13, 12)), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(page->preview().outlineCells(), std::optional<QRect>(QRect(10, 10, 4, 3)));
        mouse(page, QEvent::MouseButtonRelease, centreOf(QPoint(13, 12)), Qt::LeftButton,
              Qt::NoButton);
        // Ten cells of wall around two of floor: "mmmm", "m  m", "mmmm".
        QCOMPARE(cellsOf(w.store(), 0, QRect(10, 10, 4, 3)), QByteArray("mmmmm  mmmmm"));
        QCOMPARE(w.document().undoStack()->undoText(), QStringLiteral("rectangle vide (niveau 1)"));
        w.undoStep();
        QCOMPARE(cellsOf(w.store(), 0, QRect(10, 10, 4, 3)), QByteArray(12, ' '));
    }

    // Uses two windows one after the other on the same folder. The first is destroyed at the end
    // of its block, so the second can know the stamp only from the file.
    void stampsAreKeptFloatedAndReadAgain()
    {
        QTemporaryDir dir;
        {
            WindowFixture f;
            MainWindow &w = *f.window;
            setUpRoom(f);
            w.mapEditor().loadStamps(dir.path());
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            f.click(QStringLiteral("Map 1"));
            // Nothing selected: said, nothing kept.
            const int shown = f.prompter.messages.size();
            QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
            QCOMPARE(f.prompter.messages.size(), shown + 1);
            QVERIFY(w.mapEditor().stamps().stamp(3).isEmpty());
            selectCells(w, kRoom);
            QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
            QCOMPARE(w.mapEditor().stamps().stamp(3).cells(), QByteArray("mmmmm1Gmm2 m"));
            // The selection stays.
            QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(kRoom));
            QVERIFY(QFile::exists(w.mapEditor().stamps().pathOf(3)));
            QMenu *entry = menu(w, "mnuTampon_3");
            // The menu is never opened here, so the signal is sent by hand to have its entries
            // brought up to date.
            emit menu(w, "mnuTampons")->aboutToShow();
            QVERIFY(entry->menuAction()->isVisible());
            QCOMPARE(entry->title(), QStringLiteral("Tampon &3 : 4 × 3"));
            QVERIFY(!entry->icon().isNull());
            QVERIFY(!menu(w, "mnuTampon_4")->menuAction()->isVisible());
        }
        WindowFixture f;
        MainWindow &w = *f.window;
        // Adds the second level, whose page is opened below and whose cells are read at index 1.
        w.MarkerNouvNiv();
        w.mapEditor().loadStamps(dir.path());
        QCOMPARE(w.mapEditor().stamps().stamp(3).cells(), QByteArray("mmmmm1Gmm2 m"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.click(QStringLiteral("Map 2"));
        MapPage *page = w.mapEditor().mapPage();
        // The bare digit is the stamp's while the map page has the keyboard.
        page->setFocus();
        QTest::keyClick(page, Qt::Key_3);
        QVERIFY(w.mapEditor().pendingPaste().active());
        // The brush panel says what the left button puts down.
        auto *shape = w.findChild<QLabel *>(QStringLiteral("brushShape"));
        QVERIFY(shape);
        QCOMPARE(shape->text(), QStringLiteral("Tampon 3 : 4 × 3"));
        QUndoStack *stack = w.document().undoStack();
        const int steps = stack->count();
        clickAt(page, QPoint(10, 5));
        clickAt(page, QPoint(20, 15));
        // Each click is a step of its own, and the stamp goes on floating after it until Escape.
        QCOMPARE(stack->count(), steps + 2);
        QCOMPARE(cellsOf(w.store(), 1, QRect(10, 5, 4, 3)), QByteArray("mmmmm1Gmm2 m"));
        QCOMPARE(cellsOf(w.store(), 1, QRect(20, 15, 4, 3)), QByteArray("mmmmm1Gmm2 m"));
        QVERIFY(w.mapEditor().pendingPaste().active());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.mapEditor().pendingPaste().active());

        // Erasing a stamp must also remove its file, or the next start would bring it back.
        action(w, "mnuEffacerTampon_3")->trigger();
        QVERIFY(w.mapEditor().stamps().stamp(3).isEmpty());
        QVERIFY(!QFile::exists(w.mapEditor().stamps().pathOf(3)));
        // An empty stamp's key says so.
        const int shown = f.prompter.messages.size();
        page->setFocus();
        QTest::keyClick(page, Qt::Key_3);
        QVERIFY(!w.mapEditor().pendingPaste().active());
        QCOMPARE(f.prompter.messages.size(), shown + 1);
    }

    void brokenStampIsSetAsideAtStart()
    {
        QTemporaryDir dir;
        {
            // The shelf is only made to learn the file's path. The inner block closes the file, so
            // its bytes are on disk before the window loads the folder.
            QFile file(StampShelf(dir.path()).pathOf(7));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a stamp");
        }
        WindowFixture f;
        MainWindow &w = *f.window;
        const int shown = f.prompter.messages.size();
        w.mapEditor().loadStamps(dir.path());
        // Waits with the event loop running, so the message may come after loadStamps has
        // returned.
        QTRY_COMPARE(f.prompter.messages.size(), shown + 1);
        QVERIFY(f.prompter.messages.last().text.startsWith(QStringLiteral("Le tampon 7")));
        QVERIFY(QFile::exists(StampShelf(dir.path()).pathOf(7) + QStringLiteral(".illisible")));
        QVERIFY(w.mapEditor().stamps().stamp(7).isEmpty());
    }
};

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestMapTransformWindow)
#include "tst_maptransform_window.moc"
