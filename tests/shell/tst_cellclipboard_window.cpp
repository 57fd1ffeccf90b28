/*
 * Drives a whole MainWindow by menu actions, tree clicks and synthetic mouse and key events to
 * check how map cells are selected, copied, cut, moved, erased and pasted. A drag with the
 * selection tool sets the selection, the menu items act on it, and Coller starts a pending paste
 * that floats under the pointer until a click writes it as one undo step. Results are read back
 * from the level store, the undo stack, the page's preview and the recorded messages. The system
 * clipboard is shared by all the tests, so it is cleared around each one. Store levels count from
 * 0, the tree's and the messages' from 1.
 */
#include "menus.h"
#include "windowfixture.h"

#include "document/cellblock.h"
#include "document/mapfile.h"
#include "editing/mappage.h"
#include "editing/mappaste.h"
#include "editing/mapselection.h"
#include "editing/maptoolcontroller.h"
#include "editing/pastetool.h"
#include "shell/pages/scenariopage.h"
#include "ui/systemclipboard.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextEdit>
#include <QThread>
#include <QUndoStack>

using namespace Vortalis;
using Vortalis::Testing::aboutToShowMenusOf;
using Vortalis::Testing::action;
using Vortalis::Testing::scenarioPage;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;

namespace {

// Delivers the event straight to the page and returns once it is handled, so the window need not
// be shown and no event loop has to run. A press lists its button in buttons too, a move passes
// NoButton as button, and a release no longer lists the button it lets go.
void mouse(MapPage *page, QEvent::Type type, QPointF area, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    // The grid starts 2 pixels inside the page: the centre of column 3, row 2 is (70, 50) in the
    // grid and (72, 52) in the page.
    const QPointF local = area + QPointF(2, 2);
    QMouseEvent event(type, local, page->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &event);
}

// Cells are 20 pixels square, and the added 10 aims at the middle, away from the edges where
// rounding could pick a neighbour.
QPointF centreOf(int column, int row)
{
    return QPointF(20 * column + 10, 20 * row + 10);
}

// A left-button drag from one cell to another, through the cells between.
void drag(MapPage *page, QPoint from, QPoint to)
{
    mouse(page, QEvent::MouseButtonPress, centreOf(from.x(), from.y()), Qt::LeftButton,
          Qt::LeftButton);
    // A stop halfway gives the tool a move between the two ends. From (2, 2) to (4, 3) the centres
    // are (50, 50) and (90, 70), so this one lands at (70, 60).
    mouse(page, QEvent::MouseMove, (centreOf(from.x(), from.y()) + centreOf(to.x(), to.y())) / 2,
          Qt::NoButton, Qt::LeftButton);
    mouse(page, QEvent::MouseMove, centreOf(to.x(), to.y()), Qt::NoButton, Qt::LeftButton);
    mouse(page, QEvent::MouseButtonRelease, centreOf(to.x(), to.y()), Qt::LeftButton, Qt::NoButton);
}

// The pointer first arrives with no button down, as a real one would, so that a floating paste has
// followed it to the cell before the press.
void clickAt(MapPage *page, QPoint cell)
{
    mouse(page, QEvent::MouseMove, centreOf(cell.x(), cell.y()), Qt::NoButton, Qt::NoButton);
    mouse(page, QEvent::MouseButtonPress, centreOf(cell.x(), cell.y()), Qt::LeftButton,
          Qt::LeftButton);
    mouse(page, QEvent::MouseButtonRelease, centreOf(cell.x(), cell.y()), Qt::LeftButton,
          Qt::NoButton);
}

// Gives the cells row by row, one byte each, with no separators: a rectangle of 4 columns by 3
// rows yields 12 bytes. The level counts from 0.
QByteArray cellsOf(const LevelStore &store, int level, QRect cells)
{
    return CellBlock::fromLevel(store, level, cells).cells();
}

// Replaces all that the clipboard held, the editor's own format included, just as a copy made in
// another program would.
void setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

// A clipboard owner that never answers: each question costs the wait of the toolkit, which
// gives up with nothing. Here the wait is short and the limit of the editor shorter still.
class SilentOwner : public QMimeData
{
public:
    // The counter belongs to the test, since the clipboard takes over the owner and may delete it
    // when other data replaces it.
    explicit SilentOwner(int *questions)
        : mQuestions(questions)
    { }
    QStringList formats() const override
    {
        ++*mQuestions;
        // Blocks the thread that asks, as a toolkit waiting for an answer does.
        QThread::msleep(kWaitMsecs);
        return {};
    }
    // Goes through formats(), so that asking for one format counts and costs as much as asking for
    // the list.
    bool hasFormat(const QString &) const override { return !formats().isEmpty(); }
    // Must stay well above the limit the test sets, half of this value, so that one question is
    // enough to overrun it.
    static constexpr int kWaitMsecs = 60;

protected:
    QVariant retrieveData(const QString &, QMetaType) const override
    {
        ++*mQuestions;
        QThread::msleep(kWaitMsecs);
        return {};
    }

private:
    // Points outside the object because the overridden methods that count are const.
    int *mQuestions;
};

// Level 1 holds a room at columns 3 to 6 of rows 2 to 4; level 2 a bonus at row 15.
void setUpRoom(WindowFixture &f)
{
    MainWindow &w = *f.window;
    w.MarkerNouvNiv();
    WindowFixture::setUpDocument(w, [](LevelStore &store) {
        // Column 0 is the outer wall and the room starts at column 3, so in the next row the '1'
        // sits in column 4 and the 'b' in column 5.
        store.setMapRow(0, 2, "m  mmmm");
        store.setMapRow(0, 3, "m  m1bm");
        store.setMapRow(0, 4, "m  m2 m");
        store.setCell(1, 15, 15, 'b');
    });
}

} // namespace

// Each test builds its own window and document. What they share is the clipboard and the answer
// limit of the SystemClipboard instance, both put back by cleanup().
class TestCellClipboardWindow : public QObject
{
    Q_OBJECT

private slots:
    // Removes whatever the desktop's clipboard held before the run, which would otherwise decide
    // whether Coller is enabled.
    void init() { QGuiApplication::clipboard()->clear(); }
    void cleanup()
    {
        // The limit lives in a shared instance and would stay shortened for the tests that follow.
        // QtTest runs cleanup() even after a failed check has left the test early, which a reset
        // at the end of the test would not survive.
        SystemClipboard::instance().setAnswerLimit(SystemClipboard::kAnswerLimitMsecs);
        QGuiApplication::clipboard()->clear();
    }

    // The clipboard is asked only when its answer is needed, once for each change of it, and
    // one that does not answer changes nothing.
    void silentClipboardIsAskedOnceAndChangesNothing()
    {
        int questions = 0;
        // Gives a limit of 30 ms against an owner that takes 60.
        SystemClipboard::instance().setAnswerLimit(SilentOwner::kWaitMsecs / 2);
        // Installed before the window is built, so that a question asked at start-up would be
        // counted.
        QGuiApplication::clipboard()->setMimeData(new SilentOwner(&questions));
        WindowFixture f;
        MainWindow &w = *f.window;
        QCOMPARE(questions, 0); // no question at start-up
        f.click(QStringLiteral("Map 1"));
        QCOMPARE(questions, 0);

        // Opening the menu is the first moment the answer matters, as it decides the state of
        // Coller.
        aboutToShowMenusOf(action(w, "mnuColler"));
        QCOMPARE(questions, 1);
        // The silence is remembered: neither the same menu nor that of the other paste asks again.
        aboutToShowMenusOf(action(w, "mnuColler"));
        aboutToShowMenusOf(action(w, "mnuCollerNiveaux"));
        QCOMPARE(questions, 1);
        // Coller stays there to be tried, and says why it cannot.
        QVERIFY(action(w, "mnuColler")->isEnabled());
        // The whole document in its file form, so that a change anywhere in it would show.
        const QByteArray before = MapFile::serialize(w.store());
        action(w, "mnuColler")->trigger();
        action(w, "mnuCollerNiveaux")->trigger();
        QCOMPARE(questions, 1);
        // One message for each of the two items, although neither asked the clipboard again.
        QCOMPARE(f.prompter.texts().size(), 2);
        for (const QString &text : f.prompter.texts())
            QVERIFY2(text.startsWith(QStringLiteral("Le presse-papiers ne r\u00e9pond pas")),
                     qPrintable(text));
        QVERIFY(!w.mapEditor().pendingPaste().active());
        QCOMPARE(MapFile::serialize(w.store()), before);
        QCOMPARE(w.document().undoStack()->count(), 0);

        // Another owner, as silent: asked once more, by the paste itself.
        QGuiApplication::clipboard()->setMimeData(new SilentOwner(&questions));
        // The change of owner alone asks nothing; it just makes the remembered answer out of date.
        QCOMPARE(questions, 1);
        action(w, "mnuColler")->trigger();
        QCOMPARE(questions, 2);
        QCOMPARE(f.prompter.texts().size(), 3);
        QVERIFY(!w.mapEditor().pendingPaste().active());
    }

    // Levels are pasted by Coller les niveaux and cells by Coller: each says which one to use
    // when the clipboard holds what the other pastes.
    void pasteOfTheOtherKindSaysWhichItemPastesIt_data()
    {
        QTest::addColumn<QString>("held"); // what the clipboard holds
        QTest::addColumn<bool>("levels"); // Coller les niveaux, else Coller
        QTest::addColumn<QString>("said");
        QTest::newRow("our levels, Coller") << "levels" << false << "Coller les niveaux";
        QTest::newRow("levels as text, Coller") << "levels text" << false << "Coller les niveaux";
        // Looked for with its quotation marks, because the bare word Coller is also part of
        // "Coller les niveaux".
        QTest::newRow("our cells, Coller les niveaux") << "cells" << true << "\u00ab Coller \u00bb";
    }
    void pasteOfTheOtherKindSaysWhichItemPastesIt()
    {
        QFETCH(QString, held);
        QFETCH(bool, levels);
        QFETCH(QString, said);
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        f.click(QStringLiteral("Map 1"));
        if (held == QLatin1String("cells")) {
            action(w, "mnuFormeSelection")->trigger();
            drag(w.mapEditor().mapPage(), QPoint(2, 2), QPoint(4, 3));
            action(w, "mnuCopier")->trigger();
        } else {
            action(w, "mnuCopierNiveau")->trigger();
            // Reading the text and putting it back alone drops the editor's own format, so the
            // levels have to be recognised from their text.
            if (held == QLatin1String("levels text"))
                setClipboardText(QGuiApplication::clipboard()->text());
        }
        const QByteArray before = MapFile::serialize(w.store());
        // Setting up the room may have shown messages already, so only the difference counts.
        const int shown = int(f.prompter.messages.size());
        action(w, levels ? "mnuCollerNiveaux" : "mnuColler")->trigger();
        QCOMPARE(int(f.prompter.messages.size()), shown + 1);
        const QString text = f.prompter.texts().last();
        // The message first says what the clipboard holds, then what the chosen item was looking
        // for.
        QVERIFY2(text.startsWith(QStringLiteral("Le presse-papiers contient des ")
                                 + (levels ? QStringLiteral("cellules, pas des niveaux")
                                           : QStringLiteral("niveaux, pas des cellules"))),
                 qPrintable(text));
        QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY(!w.mapEditor().pendingPaste().active());
        QCOMPARE(MapFile::serialize(w.store()), before);
    }

    void itemsGreyWithNothingToActOn()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        // Gives the states in the order Couper, Copier, Coller, Effacer.
        const auto enabled = [&w] {
            // What Coller can do is known once the menu shows.
            aboutToShowMenusOf(action(w, "mnuColler"));
            return QList<bool>{
                    action(w, "mnuCouper")->isEnabled(), action(w, "mnuCopier")->isEnabled(),
                    action(w, "mnuColler")->isEnabled(), action(w, "mnuEffacer")->isEnabled()};
        };
        QCOMPARE(enabled(), QList<bool>({false, false, false, false}));
        // Any text enables Coller; whether it really is cells is judged when it is pasted.
        setClipboardText(QStringLiteral("any text"));
        QCOMPARE(enabled(), QList<bool>({false, false, true, false}));
        QGuiApplication::clipboard()->clear();
        auto *ours = new QMimeData;
        // Holds the editor's own format with no text beside it, which must be enough to enable
        // Coller.
        ours->setData(CellBlock::mimeType(), CellBlock(1, 1, "e").toMime());
        QGuiApplication::clipboard()->setMimeData(ours);
        QCOMPARE(enabled(), QList<bool>({false, false, true, false}));

        f.click(QStringLiteral("Map 1"));
        action(w, "mnuFormeSelection")->trigger();
        // Choosing the selection tool selects nothing yet, so the three items that need a
        // selection stay grey.
        QCOMPARE(enabled(), QList<bool>({false, false, true, false}));
        drag(w.mapEditor().mapPage(), QPoint(2, 2), QPoint(4, 3));
        // Both ends of the drag are included: columns 2 to 4 and rows 2 to 3 make 3 by 2 cells.
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(QRect(2, 2, 3, 2)));
        QCOMPARE(w.mapEditor().mapPage()->preview().selectionCells(),
                 w.mapEditor().selection().cells());
        QCOMPARE(enabled(), QList<bool>({true, true, true, true}));
        // Another page, another tool, Escape: the selection is gone.
        f.click(QStringLiteral("Niv 1"));
        QCOMPARE(w.mapEditor().selection().cells(), std::nullopt);
        // Coller alone stays enabled, as it depends on the clipboard and not on the selection.
        QCOMPARE(enabled(), QList<bool>({false, false, true, false}));
        f.click(QStringLiteral("Map 1"));
        drag(w.mapEditor().mapPage(), QPoint(2, 2), QPoint(4, 3));
        action(w, "mnuFormeMainLevee")->trigger();
        QCOMPARE(w.mapEditor().selection().cells(), std::nullopt);
        QCOMPARE(w.mapEditor().mapPage()->preview().selectionCells(), std::nullopt);
        QVERIFY(!action(w, "mnuCopier")->isEnabled());
    }

    void copyPutsBothFormsAndPasteLandsInAnotherLevel()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        f.click(QStringLiteral("Map 1"));
        action(w, "mnuFormeSelection")->trigger();
        // Dragged from the bottom right to the top left: the selection must come out the same as
        // for a drag the other way, columns 3 to 6 of rows 2 to 4.
        drag(w.mapEditor().mapPage(), QPoint(6, 4), QPoint(3, 2));
        const int steps = w.document().undoStack()->count();
        action(w, "mnuCopier")->trigger();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // The editor's own format is one byte for the columns, 4, one for the rows, 3, then the 12
        // cells row by row.
        QCOMPARE(data->data(CellBlock::mimeType()), QByteArray("\x04\x03mmmmm1bmm2 m"));
        // The text form has one line per row, each ended by a line feed, the last one too.
        QCOMPARE(data->text(), QStringLiteral("mmmm\nm1bm\nm2 m\n"));
        // Copying leaves the document alone and so adds no undo step.
        QCOMPARE(w.document().undoStack()->count(), steps);

        f.click(QStringLiteral("Niv 2"));
        const int shownBefore = f.prompter.messages.size();
        // From the level page, Coller shows the map page of the current level first.
        action(w, "mnuColler")->trigger();
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
        // CurLevel counts from 0, so this is level 2, the one whose page was shown.
        QCOMPARE(w.store().CurLevel, qint16(1));
        QVERIFY(w.mapEditor().pendingPaste().active());
        // Another program's copy now changes nothing of the paste under way.
        setClipboardText(QStringLiteral("eeee"));
        mouse(w.mapEditor().mapPage(), QEvent::MouseMove, centreOf(8, 9), Qt::NoButton,
              Qt::NoButton);
        // The block hangs from the pointer by its top left cell: pointer at (8, 9), 4 columns and
        // 3 rows.
        QCOMPARE(w.mapEditor().mapPage()->preview().floatingCells(),
                 std::optional<QRect>(QRect(8, 9, 4, 3)));
        // While a paste floats there is no selection to copy.
        QVERIFY(!action(w, "mnuCopier")->isEnabled());
        clickAt(w.mapEditor().mapPage(), QPoint(8, 9));
        QVERIFY(!w.mapEditor().pendingPaste().active());
        QCOMPARE(w.mapEditor().mapPage()->preview().floatingCells(), std::nullopt);
        QCOMPARE(cellsOf(w.store(), 1, QRect(8, 9, 4, 3)), QByteArray("mmmmm1bmm2 m"));
        QCOMPARE(w.document().undoStack()->undoText(), QStringLiteral("coller (niveau 2)"));
        // Checked as after a stroke: two bonuses now.
        QCOMPARE(f.prompter.messages.size(), shownBefore + 1);
        QVERIFY(f.prompter.messages.last().text.contains(QStringLiteral("niveau bonus")));
        QVERIFY(w.levelStatus().hasProblems(1));
        // The pasted cells are selected, with the selection tool.
        QVERIFY(action(w, "mnuFormeSelection")->isChecked());
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(QRect(8, 9, 4, 3)));

        w.undoStep();
        // Twelve spaces, the bare floor that was there before the paste.
        QCOMPARE(cellsOf(w.store(), 1, QRect(8, 9, 4, 3)), QByteArray(12, ' '));
        // The level's status has to follow the undo: with the pasted bonus gone, one is left.
        QVERIFY(!w.levelStatus().hasProblems(1));
        w.redoStep();
        QCOMPARE(cellsOf(w.store(), 1, QRect(8, 9, 4, 3)), QByteArray("mmmmm1bmm2 m"));
    }

    void pasteIsCutAtTheEdgesAndEscapeCancelsIt()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.show();
        // Key events reach the window's shortcuts only while it is active, so the test waits for
        // that before sending Escape.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.click(QStringLiteral("Map 1"));
        setClipboardText(QStringLiteral("eee\neee\neee\n"));
        action(w, "mnuColler")->trigger();
        QVERIFY(w.mapEditor().pendingPaste().active());
        // The paste is a tool of its own that takes the place of the current one until it ends.
        QCOMPARE(&w.mapEditor().mapTools()->currentTool(),
                 static_cast<MapTool *>(w.mapEditor().pasteTool()));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.mapEditor().pendingPaste().active());
        QCOMPARE(w.mapEditor().mapPage()->preview().floatingCells(), std::nullopt);
        // The left button paints again as it did before Coller.
        QCOMPARE(&w.mapEditor().mapTools()->currentTool(),
                 &w.mapEditor().mapTools()->freeHandTool());
        QVERIFY(action(w, "mnuFormeMainLevee")->isChecked());

        // Giving up the first paste did not use up the clipboard, so the same text can be pasted
        // again.
        action(w, "mnuColler")->trigger();
        // On a grid of 32 by 24, a block of 3 by 3 placed at (30, 22) keeps columns 30 and 31 of
        // rows 22 and 23; the rest falls outside.
        mouse(w.mapEditor().mapPage(), QEvent::MouseMove, centreOf(30, 22), Qt::NoButton,
              Qt::NoButton);
        clickAt(w.mapEditor().mapPage(), QPoint(30, 22));
        // The outer wall is mended by the redraw, within the same step: only (22, 30) keeps
        // its paste.
        QCOMPARE(cellsOf(w.store(), 0, QRect(29, 21, 3, 3)), QByteArray("  m emmmm"));
        QCOMPARE(w.document().undoStack()->count(), 1);
        // The selection covers the part that fitted, 2 by 2, including the cells the wall took
        // back.
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(QRect(30, 22, 2, 2)));
        w.undoStep();
        QCOMPARE(cellsOf(w.store(), 0, QRect(29, 21, 3, 3)), QByteArray("  m  mmmm"));
    }

    // Neither form lets a byte into a cell that the map file's line cannot hold.
    void textThatIsNoCellsIsRefusedAndNothingChanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("ours"); // empty: the text alone
        QTest::addColumn<QString>("named");
        // The message names the line with the bad character, counted from 1.
        QTest::newRow("a tab in the text") << "mm\nm\tm\n" << QByteArray() << "Ligne 2";
        QTest::newRow("a line feed in our own cells")
                << QString() << QByteArray("\x02\x01m\n") << "l'octet 10";
        // The length is given because a QByteArray built from the literal alone would stop at the
        // NUL and lose the very cell under test.
        QTest::newRow("NUL in our own cells")
                << QString() << QByteArray("\x01\x01\x00", 3) << "l'octet 0";
    }
    void textThatIsNoCellsIsRefusedAndNothingChanges()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, ours);
        QFETCH(QString, named);
        WindowFixture f;
        MainWindow &w = *f.window;
        f.click(QStringLiteral("Niv 1"));
        auto *data = new QMimeData;
        // Each form is set only when its row has one, so that the refusal comes from the form
        // under test.
        if (!ours.isEmpty())
            data->setData(CellBlock::mimeType(), ours);
        if (!text.isEmpty())
            data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        // The item is enabled all the same, as the contents are examined only when pasting.
        QVERIFY(action(w, "mnuColler")->isEnabled());
        action(w, "mnuColler")->trigger();
        QCOMPARE(f.prompter.texts().size(), 1);
        QVERIFY2(f.prompter.texts().last().contains(named), qPrintable(f.prompter.texts().last()));
        QCOMPARE(f.prompter.messages.last().icon, Prompter::Icon::Exclamation);
        QVERIFY(!w.mapEditor().pendingPaste().active());
        // The refusal comes before the switch to the map page, so the user stays on the level
        // page.
        QCOMPARE(w.shownPage(), MainWindow::Page::Level);
        QCOMPARE(w.document().undoStack()->count(), 0);
    }

    void moveIsOneStepWithItsWallRepair()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        // A second bonus: every check of the level shows a box.
        w.document().writeCells(0, {{20, 20, 'b'}}, QString());
        f.click(QStringLiteral("Map 1"));
        // The box shown so far, from which the counts below are measured.
        QCOMPARE(f.prompter.messages.size(), 1);
        const QByteArray before = cellsOf(w.store(), 0, QRect(0, 0, 32, 24));
        const int steps = w.document().undoStack()->count();
        action(w, "mnuFormeSelection")->trigger();
        // Selecting changes nothing: no redraw, no box, and no brush under the pointer.
        drag(w.mapEditor().mapPage(), QPoint(3, 2), QPoint(6, 4));
        mouse(w.mapEditor().mapPage(), QEvent::MouseMove, centreOf(9, 9), Qt::NoButton,
              Qt::NoButton);
        // With the selection tool the page previews no brush, unlike the painting tools.
        QCOMPARE(w.mapEditor().mapPage()->preview().hoverCell(), std::nullopt);
        QCOMPARE(f.prompter.messages.size(), 1);
        // Dragged from inside: the cells float where they would land until the release.
        mouse(w.mapEditor().mapPage(), QEvent::MouseButtonPress, centreOf(4, 3), Qt::LeftButton,
              Qt::LeftButton);
        mouse(w.mapEditor().mapPage(), QEvent::MouseMove, centreOf(2, 4), Qt::NoButton,
              Qt::LeftButton);
        // Pressed on (4, 3) and now over (2, 4), the pointer has moved 2 left and 1 down, which
        // takes the room from (3, 2) to (1, 3).
        QCOMPARE(w.mapEditor().mapPage()->preview().floatingCells(),
                 std::optional<QRect>(QRect(1, 3, 4, 3)));
        QCOMPARE(w.mapEditor().mapPage()->preview().selectionCells(),
                 std::optional<QRect>(QRect(1, 3, 4, 3)));
        mouse(w.mapEditor().mapPage(), QEvent::MouseMove, centreOf(0, 4), Qt::NoButton,
              Qt::LeftButton);
        // The drag is just a preview: the store keeps its old cells until the button is released.
        QCOMPARE(cellsOf(w.store(), 0, QRect(0, 0, 32, 24)), before);
        mouse(w.mapEditor().mapPage(), QEvent::MouseButtonRelease, centreOf(0, 4), Qt::LeftButton,
              Qt::NoButton);
        // Moved 4 left and 1 down: the first column fell past the grid and the second on the
        // wall, which the redraw mends.
        QCOMPARE(cellsOf(w.store(), 0, QRect(0, 2, 7, 4)),
                 QByteArray("m      "
                            "mmm    "
                            "mbm    "
                            "m m    "));
        // The selection follows the cells and is cut like them: 3 columns remain of the 4.
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(QRect(0, 3, 3, 3)));
        QCOMPARE(w.document().undoStack()->count(), steps + 1);
        QCOMPARE(w.document().undoStack()->undoText(), QStringLiteral("déplacement (niveau 1)"));
        // One box more, not two: the level is checked once for the whole move, not once for the
        // cells removed and again for the cells written.
        QCOMPARE(f.prompter.messages.size(), 2);
        w.undoStep();
        QCOMPARE(cellsOf(w.store(), 0, QRect(0, 0, 32, 24)), before);
    }

    void cutAndEraseLeaveFloor_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("step");
        QTest::newRow("Couper") << true << "couper (niveau 1)";
        QTest::newRow("Effacer") << false << "effacer (niveau 1)";
    }
    // Couper and Effacer empty the cells the same way; they differ in the clipboard and in the
    // name of the undo step.
    void cutAndEraseLeaveFloor()
    {
        QFETCH(bool, cut);
        QFETCH(QString, step);
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        f.click(QStringLiteral("Map 1"));
        action(w, "mnuFormeSelection")->trigger();
        drag(w.mapEditor().mapPage(), QPoint(4, 3), QPoint(5, 4));
        (cut ? action(w, "mnuCouper") : action(w, "mnuEffacer"))->trigger();
        // The four cells inside the room are floor and its walls still stand: "mmmm", "m  m", "m
        // m".
        QCOMPARE(cellsOf(w.store(), 0, QRect(3, 2, 4, 3)), QByteArray("mmmmm  mm  m"));
        QCOMPARE(w.document().undoStack()->undoText(), step);
        // Effacer must leave the clipboard as init() left it, empty.
        QCOMPARE(QGuiApplication::clipboard()->text(), cut ? QStringLiteral("1b\n2 \n") : "");
        // The emptied cells stay selected, so another action can follow on the same place.
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(QRect(4, 3, 2, 2)));
        w.undoStep();
        QCOMPARE(cellsOf(w.store(), 0, QRect(3, 2, 4, 3)), QByteArray("mmmmm1bmm2 m"));
    }

    // An undo that shows another level's map leaves the selection behind with its level: Del
    // then must not erase the same cells of the level now shown.
    void undoOnAnotherLevelDropsTheSelection()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        // A step made on level 1, for the undo below to go back to while the map of level 2 is
        // shown.
        w.document().writeCells(0, {{10, 10, 'b'}}, QStringLiteral("peinture"));
        f.click(QStringLiteral("Map 2"));
        action(w, "mnuFormeSelection")->trigger();
        drag(w.mapEditor().mapPage(), QPoint(3, 2), QPoint(6, 4));
        QVERIFY(w.mapEditor().selection().cells().has_value());
        w.undoStep();
        QCOMPARE(w.store().CurLevel, 0);
        QCOMPARE(w.mapEditor().selection().cells(), std::nullopt);
        QCOMPARE(w.mapEditor().mapPage()->preview().selectionCells(), std::nullopt);
        QVERIFY(!action(w, "mnuEffacer")->isEnabled());
        // Triggered all the same: the room of level 1 fills exactly the cells that were selected
        // on level 2, so a selection left behind would wipe it out.
        action(w, "mnuEffacer")->trigger();
        QCOMPARE(cellsOf(w.store(), 0, QRect(3, 2, 4, 3)), QByteArray("mmmmm1bmm2 m"));
    }

    // A paste under way belongs to its level: leaving for another page or level, by the
    // tree, the overview or an undo, gives it up, and the next click paints as before.
    void pasteUnderWayEndsWithItsLevel_data()
    {
        QTest::addColumn<int>("leaving");
        QTest::newRow("tree, another level's map") << 0;
        QTest::newRow("Vue d'ensemble, then a thumbnail") << 1;
        QTest::newRow("undo on another level") << 2;
    }
    void pasteUnderWayEndsWithItsLevel()
    {
        QFETCH(int, leaving);
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        f.click(QStringLiteral("Map 1"));
        // Painted on level 2 while the map of level 1 is shown, so that undoing it in the third
        // case has to change level.
        w.document().writeCells(1, {{20, 20, 'b'}}, QStringLiteral("peinture"));
        setClipboardText(QStringLiteral("eee\n"));
        action(w, "mnuColler")->trigger();
        QVERIFY(w.mapEditor().pendingPaste().active());
        if (leaving == 0) {
            f.click(QStringLiteral("Map 2"));
        } else if (leaving == 1) {
            action(w, "mnuVueEnsemble")->trigger();
            f.click(QStringLiteral("Map 2"));
        } else {
            w.undoStep();
        }
        // All three ways out end on the map page of level 2, so the checks from here on are
        // shared.
        QCOMPARE(w.store().CurLevel, qint16(1));
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
        QVERIFY(!w.mapEditor().pendingPaste().active());
        QCOMPARE(w.mapEditor().mapPage()->preview().floatingCells(), std::nullopt);
        // The left button paints a wall again, free hand.
        clickAt(w.mapEditor().mapPage(), QPoint(8, 9));
        // A paste still under way would have put "eee" here; free hand paints the one cell
        // clicked.
        QCOMPARE(cellsOf(w.store(), 1, QRect(8, 9, 3, 1)), QByteArray("m  "));
        QVERIFY(!w.document().undoStack()->undoText().startsWith(QStringLiteral("coller")));
    }

    void keysActOnTheSelectionWhereverTheFocusIs()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        setUpRoom(f);
        w.document().setScenarioFlag(0, true);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.click(QStringLiteral("Map 1"));
        // The tree has the focus and receives the keys, so the map is reached only if they work as
        // shortcuts of the whole window.
        tree(w)->setFocus();
        QTest::keyClick(tree(w), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(action(w, "mnuFormeSelection")->isChecked());
        // Ctrl+A takes the whole grid of 32 by 24, outer wall included, and switches to the
        // selection tool.
        QCOMPARE(w.mapEditor().selection().cells(), std::optional<QRect>(QRect(0, 0, 32, 24)));
        QTest::keyClick(tree(w), Qt::Key_Escape);
        QCOMPARE(w.mapEditor().selection().cells(), std::nullopt);
        drag(w.mapEditor().mapPage(), QPoint(3, 2), QPoint(6, 4));
        QTest::keyClick(tree(w), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("mmmm\nm1bm\nm2 m\n"));
        QTest::keyClick(tree(w), Qt::Key_Delete);
        QCOMPARE(w.document().undoStack()->undoText(), QStringLiteral("effacer (niveau 1)"));
        // Coller answers to two shortcuts, Shift+Insert here and Ctrl+Shift+V below; Escape
        // between them ends the first paste so that the second is seen to start its own.
        QTest::keyClick(tree(w), Qt::Key_Insert, Qt::ShiftModifier);
        QVERIFY(w.mapEditor().pendingPaste().active());
        QTest::keyClick(tree(w), Qt::Key_Escape);
        QTest::keyClick(tree(w), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w.mapEditor().pendingPaste().active());
        QTest::keyClick(tree(w), Qt::Key_Escape);
        // Ctrl+V still chooses the vertical guards.
        QTest::keyClick(tree(w), Qt::Key_V, Qt::ControlModifier);
        // The brush has changed and no paste has started, so the two shortcuts on V do not get in
        // each other's way.
        QCOMPARE(w.store().Brush, 'g');
        QVERIFY(!w.mapEditor().pendingPaste().active());

        // In the scenario box the keys edit the text.
        f.click(QStringLiteral("Scenar 1"));
        QTextEdit *box = scenarioPage(w)->ScenarioBox;
        // With the focus in the text box, the same keys must go to the box before the window's
        // shortcuts can take them.
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        // Empty only if Ctrl+Shift+V left "abc" selected: had it pasted, the cursor would stand
        // after the text and Delete would have nothing to remove.
        QCOMPARE(box->toPlainText(), QString());
        // Neither did the shortcut switch to the map page, as Coller does from a level page.
        QCOMPARE(w.shownPage(), MainWindow::Page::Scenario);
        QVERIFY(!w.mapEditor().pendingPaste().active());
    }
};

QTEST_MAIN(TestCellClipboardWindow)
#include "tst_cellclipboard_window.moc"
