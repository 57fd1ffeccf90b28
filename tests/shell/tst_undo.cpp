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
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

using namespace Vortalis;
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
    f.window->mnuNiv[0]->trigger();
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
        QVERIFY(!w.mnuAnnuler->isEnabled());
        QVERIFY(!w.mnuRetablir->isEnabled());
        QCOMPARE(w.mnuAnnuler->text(), QStringLiteral("&Annuler"));
        QCOMPARE(w.mnuRetablir->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));

        w.MarkerNouvNiv();
        QVERIFY(w.mnuAnnuler->isEnabled());
        QCOMPARE(w.mnuAnnuler->text(), QStringLiteral("&Annuler : ajout d'un niveau"));
        w.mnuAnnuler->trigger();
        QCOMPARE(w.store().levelCount(), 1);
        QVERIFY(!w.mnuAnnuler->isEnabled());
        QCOMPARE(w.mnuRetablir->text(), QStringLiteral("&Rétablir : ajout d'un niveau"));
        w.mnuRetablir->trigger();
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
        w.mnuNiv[1]->trigger();
        QCOMPARE(f.treeKeys(), (QStringList{"Niv 1 [Map 1]", "Niv 2 [Map 2]"}));
        QCOMPARE(w.mnuAnnuler->text(), QStringLiteral("&Annuler : suppression d'un niveau"));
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
        w.cDecor->setCurrentIndex(4);
        QCOMPARE(f.prompter.messages.size(), 2); // the missing sheet, the fire warning
        w.cSenar->setChecked(true);
        QVERIFY(w.node(QStringLiteral("Scenar 1")).isValid());

        w.undoStep();
        QVERIFY(!w.cSenar->isChecked());
        QVERIFY(!w.node(QStringLiteral("Scenar 1")).isValid());
        w.undoStep();
        QCOMPARE(w.cDecor->currentIndex(), 0);
        QCOMPARE(w.store().levelDecor(0), quint8(0));
        w.redoStep();
        QCOMPARE(w.cDecor->currentIndex(), 4);
        QCOMPARE(f.prompter.messages.size(), 2);
        // The box's next change by the user is handled in full: no tag was left behind.
        w.undoStep();
        w.cSenar->setChecked(true);
        QCOMPARE(w.store().levelScenar(0), quint8(1));

        // The map page on show is drawn again in the decor the undo gives back.
        w.document().setDecor(0, 7);
        f.click(QStringLiteral("Map 1"));
        const QImage inDecor7 = w.mapPage->backImage();
        w.undoStep();
        QVERIFY(w.mapPage->backImage() != inDecor7);

        f.click(QStringLiteral("Map 2"));
        const int messages = f.prompter.messages.size();
        const QImage before = w.mapPage->backImage();
        w.Pict_MouseDown(2, 1, Qt::NoModifier, QPointF(105, 105));
        w.Pict_MouseMove(2, 1, Qt::NoModifier, QPointF(125, 105));
        w.Pict_MouseUp(2, 1, Qt::NoModifier, QPointF(125, 105));
        QCOMPARE(w.mnuAnnuler->text(), QStringLiteral("&Annuler : peinture"));
        QVERIFY(w.mapPage->backImage() != before);
        const int afterStroke = f.prompter.messages.size();
        w.undoStep();
        QCOMPARE(w.mapPage->backImage(), before);
        QCOMPARE(f.prompter.messages.size(), afterStroke);
        QVERIFY(afterStroke >= messages);
    }

    // A rectangle or a fill is one step, the wall repair of its release included: one undo
    // gives the level back as it was, one redo gives the repaired shape.
    void shapeIsOneStepWithItsWallRepair_data()
    {
        QTest::addColumn<int>("shape"); // index in mnuForme
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QString>("caption");
        // Over the top-left corner of the outer wall, which the repair puts back.
        QTest::newRow("rectangle")
                << 1 << QPointF(5, 5) << QPointF(85, 65) << QStringLiteral("&Annuler : rectangle");
        // The floor reaches the gap in the top wall, which the repair closes.
        QTest::newRow("fill") << 2 << QPointF(205, 205) << QPointF(205, 205)
                              << QStringLiteral("&Annuler : remplissage");
    }
    void shapeIsOneStepWithItsWallRepair()
    {
        QFETCH(int, shape);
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
        w.mnuObj[4]->trigger(); // Garde normal
        w.mnuForme[shape]->trigger();

        w.Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, from);
        w.Pict_MouseMove(2, Qt::LeftButton, Qt::NoModifier, to);
        w.Pict_MouseUp(2, Qt::LeftButton, Qt::NoModifier, to);
        const QList<QByteArray> after = rows();
        QCOMPARE(after[0].at(10), 'm');
        QCOMPARE(after[0].at(0), 'm');
        QCOMPARE(after[3].at(4), 'e');
        QCOMPARE(w.document().undoStack()->count(), 1);
        QCOMPARE(w.mnuAnnuler->text(), caption);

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
        w.cDecor->setCurrentIndex(7);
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
        QVERIFY(!w.mnuAnnuler->isEnabled());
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
        QTextEdit *box = w.scenarioPage->ScenarioBox;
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
        QTextEdit *box = w.scenarioPage->ScenarioBox;
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(QStringLiteral(" suite"));
        w.mnuAnnuler->trigger();
        QCOMPARE(box->toPlainText(), QStringLiteral("histoire"));
        QCOMPARE(w.store().levelDecor(1), quint8(5));
        QCOMPARE(w.mnuRetablir->text(), QStringLiteral("&Rétablir : texte du scénario"));
        w.mnuRetablir->trigger();
        QCOMPARE(box->toPlainText(), QStringLiteral("histoire suite"));
        QCOMPARE(w.store().scenarLine(1, 0), QByteArray(" 3,\"histoire suite\""));
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
