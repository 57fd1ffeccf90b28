#include "windowfixture.h"

#include "document/levelstore.h"
#include "editing/mappage.h"
#include "scriptedprompter.h"
#include "shell/dialogs/ajoutdialog.h"
#include "shell/pages/scenariopage.h"
#include "shell/window/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::cDecor;
using Vortalis::Testing::cSenar;
using Vortalis::Testing::menu;
using Vortalis::Testing::scenarioPage;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;

namespace {

// Three levels; level 2 has a scenario.
void threeLevels(MainWindow &window)
{
    WindowFixture::setUpDocument(window, [](LevelStore &store) {
        store.blankAll();
        store.setLevelCount(3);
        for (int level = 0; level < 3; ++level)
            store.setCell(level, 4, 4 + level, 'e');
        store.setLevelScenar(1, 1);
        store.setScenarLines(1, {" 3,\"histoire\""});
    });
}

void insertAtTheStart(WindowFixture &f)
{
    f.prompter.onDialog([](QDialog &dialog) {
        auto &ajout = dynamic_cast<AjoutDialog &>(dialog);
        ajout.Option1[1]->setChecked(true);
        ajout.Command1[0]->click();
        return ajout.result();
    });
    action(*f.window, "mnuNiv", 0)->trigger();
}

QString nbLevel(const MainWindow &window)
{
    return window.findChild<QLabel *>(QStringLiteral("NbLevel"))->text();
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void editMenuNamesTheStep()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        // What the editor starts with is no step.
        QVERIFY(!action(w, "mnuAnnuler")->isEnabled());
        QVERIFY(!action(w, "mnuRetablir")->isEnabled());
        QCOMPARE(action(w, "mnuAnnuler")->text(), QStringLiteral("&Annuler"));
        QCOMPARE(action(w, "mnuRetablir")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));

        w.MarkerNouvNiv();
        QVERIFY(action(w, "mnuAnnuler")->isEnabled());
        QCOMPARE(action(w, "mnuAnnuler")->text(),
                 QStringLiteral("&Annuler : ajout d'un niveau (niveau 2)"));
        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(w.store().levelCount(), 1);
        QVERIFY(!action(w, "mnuAnnuler")->isEnabled());
        QCOMPARE(action(w, "mnuRetablir")->text(),
                 QStringLiteral("&Rétablir : ajout d'un niveau (niveau 2)"));
        action(w, "mnuRetablir")->trigger();
        QCOMPARE(w.store().levelCount(), 2);
        QCOMPARE(f.prompter.messages.size(), 0);
    }

    // The tree and the level count shown list the former levels again, scenario nodes included.
    void treeFollowsUndoOfInsertionAndDeletion()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        threeLevels(w);
        const QStringList keys = f.treeKeys();
        QCOMPARE(keys, (QStringList{"Niv 1 [Map 1]", "Niv 2 [Map 2,Scenar 2]", "Niv 3 [Map 3]"}));

        insertAtTheStart(f);
        QCOMPARE(f.treeKeys()[2], QStringLiteral("Niv 3 [Map 3,Scenar 3]"));
        w.undoStep();
        QCOMPARE(f.treeKeys(), keys);
        QCOMPARE(nbLevel(w), QStringLiteral("3"));
        w.redoStep();
        QCOMPARE(f.treeKeys().size(), 4);
        QCOMPARE(nbLevel(w), QStringLiteral("4"));
        w.undoStep();

        f.click(QStringLiteral("Niv 2"));
        f.prompter.answer(Prompter::Answer::Ok);
        action(w, "mnuNiv", 1)->trigger();
        QCOMPARE(f.treeKeys(), (QStringList{"Niv 1 [Map 1]", "Niv 2 [Map 2]"}));
        QCOMPARE(action(w, "mnuAnnuler")->text(),
                 QStringLiteral("&Annuler : suppression d'un niveau (niveau 2)"));
        w.undoStep();
        QCOMPARE(f.treeKeys(), keys);
        QCOMPARE(nbLevel(w), QStringLiteral("3"));
        QCOMPARE(w.store().scenarLine(1, 0), QByteArray(" 3,\"histoire\""));
        QCOMPARE(f.prompter.messages.size(), 1); // the deletion question only
    }

    // Undo shows its result on the page on show: the level page's controls, the map page's
    // picture, without a message of any kind.
    void pageOnShowFollowsUndo()
    {
        // The built-in sheet, whose tiles differ from one another.
        WindowFixture f(WindowFixture::Tiles::Missing);
        MainWindow &w = *f.window;
        threeLevels(w);
        w.document().writeCells(0, {{6, 6, 'f'}}, QString()); // fire: any decor but one warns
        f.click(QStringLiteral("Niv 1"));
        cDecor(w)->setCurrentIndex(4);
        QCOMPARE(f.prompter.messages.size(), 2); // the missing sheet, the fire warning
        cSenar(w)->setChecked(true);
        QVERIFY(w.node(QStringLiteral("Scenar 1")).isValid());

        w.undoStep();
        QVERIFY(!cSenar(w)->isChecked());
        QVERIFY(!w.node(QStringLiteral("Scenar 1")).isValid());
        w.undoStep();
        QCOMPARE(cDecor(w)->currentIndex(), 0);
        QCOMPARE(w.store().levelDecor(0), quint8(0));
        w.redoStep();
        QCOMPARE(cDecor(w)->currentIndex(), 4);
        QCOMPARE(f.prompter.messages.size(), 2);
        // The box's next change by the user is handled in full: no tag was left behind.
        w.undoStep();
        cSenar(w)->setChecked(true);
        QCOMPARE(w.store().levelScenar(0), quint8(1));

        // The map page on show is drawn again in the decor the undo gives back.
        w.document().setDecor(0, 7);
        f.click(QStringLiteral("Map 1"));
        const QImage inDecor7 = w.mapEditor().mapPage()->backImage();
        w.undoStep();
        QVERIFY(w.mapEditor().mapPage()->backImage() != inDecor7);

        f.click(QStringLiteral("Map 2"));
        const int messages = f.prompter.messages.size();
        const QImage before = w.mapEditor().mapPage()->backImage();
        w.mapEditor().Pict_MouseDown(2, 1, Qt::NoModifier, QPointF(105, 105));
        w.mapEditor().Pict_MouseMove(2, 1, Qt::NoModifier, QPointF(125, 105));
        w.mapEditor().Pict_MouseUp(2, 1, Qt::NoModifier, QPointF(125, 105));
        QCOMPARE(action(w, "mnuAnnuler")->text(), QStringLiteral("&Annuler : peinture (niveau 2)"));
        QVERIFY(w.mapEditor().mapPage()->backImage() != before);
        const int afterStroke = f.prompter.messages.size();
        w.undoStep();
        QCOMPARE(w.mapEditor().mapPage()->backImage(), before);
        QCOMPARE(f.prompter.messages.size(), afterStroke);
        QVERIFY(afterStroke >= messages);
    }

    // A rectangle or a fill is one step, the wall repair of its release included: one undo
    // gives the level back as it was, one redo gives the repaired shape.
    void shapeIsOneStepWithItsWallRepair_data()
    {
        QTest::addColumn<QString>("shape"); // the objectName of its item
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QString>("caption");
        // Over the top-left corner of the outer wall, which the repair puts back.
        QTest::newRow("rectangle")
                << QStringLiteral("mnuFormeRectangle") << QPointF(5, 5) << QPointF(85, 65)
                << QStringLiteral("&Annuler : rectangle (niveau 1)");
        // The floor reaches the gap in the top wall, which the repair closes.
        QTest::newRow("fill") << QStringLiteral("mnuFormeRemplissage") << QPointF(205, 205)
                              << QPointF(205, 205)
                              << QStringLiteral("&Annuler : remplissage (niveau 1)");
    }
    void shapeIsOneStepWithItsWallRepair()
    {
        QFETCH(QString, shape);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QString, caption);
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::setUpDocument(w, [](LevelStore &store) { store.setCell(0, 0, 10, ' '); });
        f.click(QStringLiteral("Map 1"));
        // The gap was repaired by the map node's own step; the shape starts from that level.
        w.undoStep();
        f.click(QStringLiteral("Niv 1"));
        const auto rows = [&w] {
            QList<QByteArray> out;
            for (int row = 0; row < kRowCount; ++row)
                out << w.store().mapRow(0, row).toByteArray();
            return out;
        };
        const QList<QByteArray> before = rows();
        w.document().undoStack()->clear();
        w.showPage(MainWindow::Page::Map);
        action(w, "mnuObj", 4)->trigger(); // Garde normal
        action(w, shape)->trigger();

        w.mapEditor().Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, from);
        w.mapEditor().Pict_MouseMove(2, Qt::LeftButton, Qt::NoModifier, to);
        w.mapEditor().Pict_MouseUp(2, Qt::LeftButton, Qt::NoModifier, to);
        const QList<QByteArray> after = rows();
        QCOMPARE(after[0].at(10), 'm');
        QCOMPARE(after[0].at(0), 'm');
        QCOMPARE(after[3].at(4), 'e');
        QCOMPARE(w.document().undoStack()->count(), 1);
        QCOMPARE(action(w, "mnuAnnuler")->text(), caption);

        w.undoStep();
        QCOMPARE(rows(), before);
        w.redoStep();
        QCOMPARE(rows(), after);
    }

    // Saving after an undo writes what was saved before the step; the history knows that state.
    void undoComesBackToTheSavedBytes()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        threeLevels(w);
        w.document().setFileName(QStringLiteral("carte"));
        QCOMPARE(w.saveMap(false), MainWindow::SaveOutcome::Written);
        const QByteArray saved = WindowFixture::readFile(QStringLiteral("carte.map"));
        QVERIFY(w.document().undoStack()->isClean());

        f.click(QStringLiteral("Niv 3"));
        cDecor(w)->setCurrentIndex(7);
        QVERIFY(!w.document().undoStack()->isClean());
        w.undoStep();
        QVERIFY(w.document().undoStack()->isClean());
        QCOMPARE(w.saveMap(false), MainWindow::SaveOutcome::Written);
        QCOMPARE(WindowFixture::readFile(QStringLiteral("carte.map")), saved);

        // New starts a fresh history.
        w.redoStep();
        f.prompter.answer(Prompter::Answer::Ok);
        w.newMap();
        QCOMPARE(w.document().undoStack()->count(), 0);
        QVERIFY(!action(w, "mnuAnnuler")->isEnabled());
    }

    // In the scenario box, Ctrl+Z takes back the typing first, then the document's steps; never
    // both at once.
    void scenarioBoxUndoesItsTypingFirst()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        threeLevels(w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.document().setDecor(1, 5);
        f.click(QStringLiteral("Scenar 2"));
        QTextEdit *box = scenarioPage(w)->ScenarioBox;
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral("ab"));
        QCOMPARE(box->toPlainText(), QStringLiteral("histoireab"));

        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->toPlainText(), QStringLiteral("histoire"));
        QCOMPARE(w.store().levelDecor(1), quint8(5));
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(box->toPlainText(), QStringLiteral("histoireab"));
        QCOMPARE(w.document().undoStack()->count(), 1);

        // Typing taken back to the text loaded: the next Ctrl+Z is the document's.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!box->document()->isUndoAvailable());
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.store().levelDecor(1), quint8(0));
        QCOMPARE(box->toPlainText(), QStringLiteral("histoire"));
        QCOMPARE(w.store().scenarLine(1, 0), QByteArray(" 3,\"histoire\""));
    }

    void scenarioPageGoesWithItsNode()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        threeLevels(w);
        w.document().setScenarioFlag(2, true);
        f.click(QStringLiteral("Scenar 3"));
        w.undoStep();
        QVERIFY(!w.node(QStringLiteral("Scenar 3")).isValid());
        QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
        w.redoStep();
        QVERIFY(w.node(QStringLiteral("Scenar 3")).isValid());
    }

    // Typing not stored yet, undone from outside the box, is taken back as one step.
    void undoOutsideTheBoxTakesBackTheTyping()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        threeLevels(w);
        w.document().setDecor(1, 5);
        f.click(QStringLiteral("Scenar 2"));
        QTextEdit *box = scenarioPage(w)->ScenarioBox;
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(QStringLiteral(" suite"));
        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(box->toPlainText(), QStringLiteral("histoire"));
        QCOMPARE(w.store().levelDecor(1), quint8(5));
        QCOMPARE(action(w, "mnuRetablir")->text(),
                 QStringLiteral("&Rétablir : texte du scénario (niveau 2)"));
        action(w, "mnuRetablir")->trigger();
        QCOMPARE(box->toPlainText(), QStringLiteral("histoire suite"));
        QCOMPARE(w.store().scenarLine(1, 0), QByteArray(" 3,\"histoire suite\""));
    }

    // Typing on the page goes into the level before the level is deleted, so that undoing the
    // deletion gives it back with the typing.
    void deletionKeepsTheTypingForUndo()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        threeLevels(w);
        f.click(QStringLiteral("Scenar 2"));
        QTextEdit *box = scenarioPage(w)->ScenarioBox;
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(QStringLiteral(" PQR"));
        f.prompter.answer(Prompter::Answer::Ok);
        action(w, "mnuNiv", 1)->trigger();
        QCOMPARE(w.store().levelCount(), 2);
        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(w.store().levelCount(), 3);
        QCOMPARE(w.store().scenarLine(1, 0), QByteArray(" 3,\"histoire PQR\""));
        QCOMPARE(action(w, "mnuRetablir")->text(),
                 QStringLiteral("&Rétablir : suppression d'un niveau (niveau 2)"));
        f.click(QStringLiteral("Scenar 2"));
        QCOMPARE(box->toPlainText(), QStringLiteral("histoire PQR"));
        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(w.store().scenarLine(1, 0), QByteArray(" 3,\"histoire\""));
    }

    // The Edition menu always says what its items will do, typing not stored included.
    void editMenuDescribesPendingTyping()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        threeLevels(w);
        const auto menu = [&] {
            emit Vortalis::Testing::menu(w, "mnuEdition")->aboutToShow();
            return QStringList{action(w, "mnuAnnuler")->text()
                                       + (action(w, "mnuAnnuler")->isEnabled() ? "" : " -"),
                               action(w, "mnuRetablir")->text()
                                       + (action(w, "mnuRetablir")->isEnabled() ? "" : " -")};
        };
        f.click(QStringLiteral("Scenar 2"));
        QTextEdit *box = scenarioPage(w)->ScenarioBox;
        QCOMPARE(menu(), (QStringList{"&Annuler -", "&Rétablir -"}));
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(QStringLiteral("x"));
        // Right after Open, with nothing in the history yet.
        QVERIFY(action(w, "mnuAnnuler")->isEnabled());
        QCOMPARE(menu(), (QStringList{"&Annuler : texte du scénario (niveau 2)", "&Rétablir -"}));
        // Typing that gives back the stored text is nothing to take back.
        box->textCursor().deletePreviousChar();
        QCOMPARE(menu(), (QStringList{"&Annuler -", "&Rétablir -"}));

        w.document().writeCells(0, {{5, 5, 'v'}}, QStringLiteral("peinture"));
        QCOMPARE(menu(), (QStringList{"&Annuler : peinture (niveau 1)", "&Rétablir -"}));
        box->insertPlainText(QStringLiteral("y"));
        QCOMPARE(menu(), (QStringList{"&Annuler : texte du scénario (niveau 2)", "&Rétablir -"}));
        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(box->toPlainText(), QStringLiteral("histoire"));
        QCOMPARE(w.store().cell(0, 5, 5), 'v');
        QCOMPARE(menu(),
                 (QStringList{"&Annuler : peinture (niveau 1)",
                              "&Rétablir : texte du scénario (niveau 2)"}));
        // Typing taken back in the box leaves the menu as it was.
        box->insertPlainText(QStringLiteral("z"));
        QCOMPARE(menu(), (QStringList{"&Annuler : texte du scénario (niveau 2)", "&Rétablir -"}));
        box->undo();
        QCOMPARE(menu(),
                 (QStringList{"&Annuler : peinture (niveau 1)",
                              "&Rétablir : texte du scénario (niveau 2)"}));
        // Off the page, typing left in the hidden box is nobody's.
        box->insertPlainText(QStringLiteral("z"));
        f.click(QStringLiteral("Niv 1"));
        scenarioPage(w)->ScenarioBox->insertPlainText(QStringLiteral("w"));
        QCOMPARE(menu().first(), QStringLiteral("&Annuler : texte du scénario (niveau 2)"));
        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(w.store().scenarLine(1, 0), QByteArray(" 3,\"histoire\""));
    }

    // An undo or redo that changes a level out of sight shows that level, drawn as the step
    // left it: no wall repair (which would empty the redo history) and no rule box.
    void undoShowsTheLevelItChanges_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("shownFrom");
        QTest::addColumn<int>("page");
        QTest::newRow("cells, from another map") << "cells"
                                                 << "Map 3" << 2;
        QTest::newRow("cells, from the overview") << "cells"
                                                  << "" << 2;
        QTest::newRow("cells, from a scenario page") << "cells"
                                                     << "Scenar 2" << 2;
        QTest::newRow("decor, from another map") << "decor"
                                                 << "Map 3" << 1;
        QTest::newRow("scenario, from another level page") << "scenario"
                                                           << "Niv 2" << 1;
    }
    void undoShowsTheLevelItChanges()
    {
        QFETCH(QString, step);
        QFETCH(QString, shownFrom);
        QFETCH(int, page);
        WindowFixture f(WindowFixture::Tiles::Missing);
        MainWindow &w = *f.window;
        threeLevels(w);
        // The step breaks the outer wall of level 1, which a redraw would mend.
        if (step == QLatin1String("cells"))
            w.document().writeCells(0, {{0, 5, ' '}}, QStringLiteral("peinture"));
        else if (step == QLatin1String("decor"))
            w.document().setDecor(0, 6);
        else
            w.document().setScenarioFlag(0, true);
        if (!shownFrom.isEmpty())
            f.click(shownFrom);
        const int messages = f.prompter.messages.size();
        const int steps = w.document().undoStack()->count();

        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(int(w.shownPage()), page);
        QCOMPARE(w.store().CurLevel, 0);
        QCOMPARE(w.nodeKey(tree(w)->currentIndex()).section(' ', 1), QStringLiteral("1"));
        QCOMPARE(w.document().undoStack()->count(), steps);
        QVERIFY(action(w, "mnuRetablir")->isEnabled());
        if (page == 1)
            QCOMPARE(cDecor(w)->currentIndex(), 0);
        // Now on show, the level takes the redo where it is.
        action(w, "mnuRetablir")->trigger();
        QCOMPARE(int(w.shownPage()), page);
        if (step == QLatin1String("cells")) {
            QCOMPARE(w.store().cell(0, 0, 5), ' ');
            QCOMPARE(w.mapEditor().mapPage()->backImage().pixel(110, 10),
                     w.mapEditor().mapPage()->backImage().pixel(50, 50)); // floor, as inside
        }
        if (step == QLatin1String("decor"))
            QCOMPARE(cDecor(w)->currentIndex(), 6);
        if (step == QLatin1String("scenario"))
            QVERIFY(cSenar(w)->isChecked());
        QCOMPARE(f.prompter.messages.size(), messages);
    }

    // Undo on the level on show keeps its page, whatever the step.
    void undoOnTheLevelOnShowKeepsItsPage()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        threeLevels(w);
        w.document().setDecor(2, 3);
        f.click(QStringLiteral("Map 3"));
        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
        QCOMPARE(w.store().levelDecor(2), quint8(0));
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
