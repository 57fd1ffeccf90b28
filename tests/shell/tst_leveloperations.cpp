#include "menus.h"
#include "windowfixture.h"

#include "document/levelstore.h"
#include "document/mapfile.h"
#include "scriptedprompter.h"
#include "shell/dialogs/ajoutdialog.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltreemodel.h"
#include "shell/window/levelclipboard.h"
#include "shell/window/mainwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QUndoStack>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::cDecor;
using Vortalis::Testing::scenarioPage;
using Vortalis::Testing::ScriptedPrompter;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;

namespace {

// Level i of a test document holds decor (i + 1) % 10 and the mark i + 1 in a cell, so that a
// level can be followed as it moves; the levels listed (numbers) have a scenario.
void makeDocument(MainWindow &window, int count, const QList<int> &withScenario = {})
{
    WindowFixture::setUpDocument(window, [&](LevelStore &store) {
        store.blankAll();
        store.setLevelCount(count);
        for (int level = 0; level < count; ++level) {
            store.setLevelDecor(level, (level + 1) % 10);
            store.setCell(level, 2, 2, char('A' + (level + 1) % 26));
        }
        for (const int number : withScenario) {
            store.setLevelScenar(number - 1, 1);
            store.setScenarLines(number - 1, {" 4,\"histoire " + QByteArray::number(number) + '"'});
        }
    });
}

// The marks of the levels in their order: where each level now stands.
QList<int> marks(const MainWindow &window)
{
    QList<int> out;
    for (int level = 0; level < window.store().levelCount(); ++level)
        out << window.store().cell(level, 2, 2) - 'A';
    return out;
}

QList<int> scenarioNodes(const MainWindow &window)
{
    QList<int> out;
    for (int number = 1; number <= window.store().levelCount(); ++number) {
        if (window.node(LevelTreeModel::keyOf(LevelTreeModel::Scenario, number)).isValid())
            out << number;
    }
    return out;
}

// The level rows of the tree that are not expanded: after any change, none should be, as after
// an Open.
QList<int> collapsedLevels(const MainWindow &window)
{
    QList<int> out;
    for (int number = 1; number <= window.store().levelCount(); ++number) {
        if (!tree(window)->isExpanded(
                    window.node(LevelTreeModel::keyOf(LevelTreeModel::Level, number))))
            out << number;
    }
    return out;
}

QString currentKey(const MainWindow &window)
{
    return window.nodeKey(tree(window)->currentIndex());
}

void choose(MainWindow &window, const QString &key)
{
    tree(window)->setCurrentIndex(window.node(key));
    window.onNodeClicked(key);
}

} // namespace

class TestLevelOperations : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    // Up is greyed on the first level, down on the last; a duplicate or a move keeps them right.
    void itemsGreyAtTheEnds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("first") << "Niv 1" << false << true;
        QTest::newRow("middle") << "Map 2" << true << true;
        QTest::newRow("last") << "Scenar 3" << true << false;
    }
    void itemsGreyAtTheEnds()
    {
        QFETCH(QString, key);
        QFETCH(bool, up);
        QFETCH(bool, down);
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 3, {3});
        choose(w, key);
        QCOMPARE(action(w, "mnuMonter")->isEnabled(), up);
        QCOMPARE(action(w, "mnuDescendre")->isEnabled(), down);
        QVERIFY(action(w, "mnuDupliquer")->isEnabled());
        Testing::aboutToShowMenusOf(action(w, "mnuCollerNiveaux"));
        QVERIFY(!action(w, "mnuCollerNiveaux")->isEnabled()); // nothing on the clipboard

        // Moved to either end, the chosen level greys the item of that end.
        w.moveLevel(w.store().CurLevel, 0);
        QVERIFY(!action(w, "mnuMonter")->isEnabled());
        QVERIFY(action(w, "mnuDescendre")->isEnabled());
        w.moveLevel(0, 2);
        QVERIFY(action(w, "mnuMonter")->isEnabled());
        QVERIFY(!action(w, "mnuDescendre")->isEnabled());
    }

    void duplicateShowsTheCopy()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 3, {2});
        choose(w, QStringLiteral("Map 2"));
        action(w, "mnuDupliquer")->trigger();
        QCOMPARE(marks(w), (QList<int>{1, 2, 2, 3}));
        QCOMPARE(w.store().scenarLine(2, 0), QByteArray(" 4,\"histoire 2\""));
        QCOMPARE(scenarioNodes(w), (QList<int>{2, 3}));
        QCOMPARE(int(w.store().CurLevel), 2);
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
        QCOMPARE(currentKey(w), QStringLiteral("Map 3"));
        QCOMPARE(action(w, "mnuAnnuler")->text(),
                 QStringLiteral("&Annuler : duplication (niveau 2)"));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // The first level a command makes becomes current, highlighted in the tree, on the kind
    // of page that was on show: the map page stays the map page. A kind the new level lacks
    // (a scenario) gives its level page, and the overview gives its map.
    void newLevelIsShown_data()
    {
        QTest::addColumn<int>("command"); // 0: Nouveau at the end, 1: Nouveau at the start,
                                          // 2: Dupliquer, 3: Coller les niveaux
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("Nouveau at the end, from a map") << 0 << "Map 2"
                                                        << "Map 4";
        QTest::newRow("Nouveau at the start, from a level page") << 1 << "Niv 2"
                                                                 << "Niv 1";
        QTest::newRow("Dupliquer, from a level page") << 2 << "Niv 2"
                                                      << "Niv 3";
        QTest::newRow("Dupliquer, from its scenario") << 2 << "Scenar 2"
                                                      << "Scenar 3";
        QTest::newRow("Dupliquer, from the overview") << 2 << ""
                                                      << "Map 3";
        QTest::newRow("Coller les niveaux, from a map") << 3 << "Map 3"
                                                        << "Map 4";
        QTest::newRow("Coller les niveaux, from a scenario") << 3 << "Scenar 2"
                                                             << "Niv 3";
    }
    void newLevelIsShown()
    {
        QFETCH(int, command);
        QFETCH(QString, before);
        QFETCH(QString, after);
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 3, {2});
        choose(w, QStringLiteral("Niv 1"));
        action(w, "mnuCopierNiveau")->trigger(); // level 1 has no scenario
        if (before.isEmpty()) {
            choose(w, QStringLiteral("Niv 2"));
            action(w, "mnuVueEnsemble")->trigger();
        } else {
            choose(w, before);
        }
        if (command <= 1) {
            f.prompter.onDialog([command](QDialog &dialog) {
                auto &ajout = dynamic_cast<AjoutDialog &>(dialog);
                ajout.Option1[size_t(command)]->setChecked(true);
                ajout.Command1[0]->click();
                return ajout.result();
            });
            action(w, "mnuNiv", 0)->trigger();
        } else {
            action(w, command == 2 ? "mnuDupliquer" : "mnuCollerNiveaux")->trigger();
        }
        QCOMPARE(w.store().levelCount(), 4);
        QCOMPARE(currentKey(w), after);
        const QModelIndex shown = w.node(after);
        QCOMPARE(int(w.store().CurLevel), shown.data(LevelTreeModel::NumberRole).toInt() - 1);
        QVERIFY(tree(w)->selectionModel()->isSelected(shown));
        const auto kind = LevelTreeModel::Kind(shown.data(LevelTreeModel::KindRole).toInt());
        QCOMPARE(int(w.shownPage()), int(kind) + 1); // Level, Map, Scenario are pages 1 to 3
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void fullMapTakesNoCopy()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, kLevelCapacity);
        choose(w, QStringLiteral("Niv 10"));
        const QByteArray before = MapFile::serialize(w.store());
        f.prompter.answer(Prompter::Answer::Ok);
        action(w, "mnuDupliquer")->trigger();
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages[0].text.contains(QStringLiteral("1000")));
        QCOMPARE(MapFile::serialize(w.store()), before);
        QCOMPARE(w.document().undoStack()->count(), 0);
    }

    // The moved level stays current with its page; the tree's numbers, scenario nodes and
    // warning signs follow the levels.
    void moveKeepsTheLevelCurrent()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 5, {4});
        // Level 4 breaks a rule: two bonuses.
        w.document().writeCells(3, {{5, 5, 'b'}, {6, 6, 'b'}}, QStringLiteral("forme"));
        choose(w, QStringLiteral("Map 4"));
        action(w, "mnuMonter")->trigger();
        action(w, "mnuMonter")->trigger();
        QCOMPARE(marks(w), (QList<int>{1, 4, 2, 3, 5}));
        QCOMPARE(int(w.store().CurLevel), 1);
        QCOMPARE(currentKey(w), QStringLiteral("Map 2"));
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
        QCOMPARE(scenarioNodes(w), (QList<int>{2}));
        QCOMPARE(w.levelStatus().faultyLevels(), std::vector<int>{1});
        const QModelIndex level2 = w.node(QStringLiteral("Niv 2"));
        QVERIFY(!level2.data(Qt::ToolTipRole).toString().isEmpty());
        QVERIFY(w.node(QStringLiteral("Niv 4")).data(Qt::ToolTipRole).isNull());
        QCOMPARE(action(w, "mnuAnnuler")->text(),
                 QStringLiteral("&Annuler : déplacement du niveau (3 → 2)"));

        w.undoStep();
        w.undoStep();
        QCOMPARE(marks(w), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(int(w.store().CurLevel), 3);
        QCOMPARE(currentKey(w), QStringLiteral("Map 4"));
        QCOMPARE(scenarioNodes(w), (QList<int>{4}));
        QCOMPARE(w.levelStatus().faultyLevels(), std::vector<int>{3});
    }

    // A drag makes its row current at the press; after the move, and after its undo and redo,
    // the tree highlights the level on show, which is the one painting and Ctrl+D act on.
    void treeHighlightsTheLevelOnShowAfterAMove_data()
    {
        QTest::addColumn<bool>("byMenu"); // "&Monter" on the level on show, else a drag
        QTest::addColumn<int>("steps"); // 0: the move, 1: then its undo, 2: then its redo
        QTest::addColumn<bool>("byKeys"); // the undo and redo by Ctrl+Z and Ctrl+Y
        QTest::addColumn<QString>("key");
        QTest::newRow("drag") << false << 0 << false << "Map 5";
        QTest::newRow("undo of the drag") << false << 1 << false << "Map 4";
        QTest::newRow("redo of the drag") << false << 2 << false << "Map 5";
        QTest::newRow("Ctrl+Z of the drag") << false << 1 << true << "Map 4";
        QTest::newRow("Ctrl+Y of the drag") << false << 2 << true << "Map 5";
        QTest::newRow("Monter") << true << 0 << false << "Map 3";
        QTest::newRow("undo of Monter") << true << 1 << false << "Map 4";
        QTest::newRow("Ctrl+Z of Monter") << true << 1 << true << "Map 4";
        QTest::newRow("Ctrl+Y of Monter") << true << 2 << true << "Map 3";
    }
    void treeHighlightsTheLevelOnShowAfterAMove()
    {
        QFETCH(bool, byMenu);
        QFETCH(int, steps);
        QFETCH(bool, byKeys);
        QFETCH(QString, key);
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 6);
        choose(w, QStringLiteral("Map 4"));
        if (byMenu) {
            action(w, "mnuMonter")->trigger();
        } else {
            auto *model = static_cast<LevelTreeModel *>(tree(w)->model());
            const QModelIndex dragged = w.node(QStringLiteral("Niv 6"));
            tree(w)->setCurrentIndex(dragged); // as the press that starts the drag does
            std::unique_ptr<QMimeData> drag(model->mimeData({dragged}));
            QVERIFY(model->dropMimeData(drag.get(), Qt::MoveAction, -1, 0,
                                        w.node(QStringLiteral("Niv 2"))));
        }
        if (byKeys) {
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            tree(w)->setFocus();
        }
        // Ctrl still held as the tree follows: the row is chosen, not toggled.
        if (steps >= 1 && byKeys)
            QTest::keyClick(tree(w), Qt::Key_Z, Qt::ControlModifier);
        else if (steps >= 1)
            action(w, "mnuAnnuler")->trigger();
        if (steps >= 2 && byKeys)
            QTest::keyClick(tree(w), Qt::Key_Y, Qt::ControlModifier);
        else if (steps >= 2)
            action(w, "mnuRetablir")->trigger();
        if (byKeys)
            QTest::keyRelease(tree(w), Qt::Key_Control); // no key held into the next case
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
        QCOMPARE(currentKey(w), key);
        // Highlighted, not only current: the user sees which row it is.
        QCOMPARE(tree(w)->selectionModel()->selectedIndexes(), QModelIndexList{w.node(key)});
        QCOMPARE(int(w.store().CurLevel) + 1, w.node(key).data(LevelTreeModel::NumberRole).toInt());
        QCOMPARE(marks(w).value(w.store().CurLevel), 4);
        // Ctrl+D copies the level on show.
        action(w, "mnuDupliquer")->trigger();
        QCOMPARE(marks(w).value(w.store().CurLevel), 4);
    }

    // Alt+Down and Alt+Up are how the keyboard opens the decor list: with the list focused
    // they open it, and the level stays where it is.
    void decorListKeepsItsAltArrows()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 3);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        choose(w, QStringLiteral("Niv 2"));
        QComboBox *decor = cDecor(w);
        decor->setFocus();
        QTest::keyClick(decor, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(marks(w), (QList<int>{1, 2, 3}));
        QTRY_VERIFY(decor->view()->isVisible());
        decor->hidePopup();
        QTest::keyClick(decor, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(marks(w), (QList<int>{1, 2, 3}));
        decor->hidePopup();
        // Elsewhere they move the level.
        tree(w)->setFocus();
        QTest::keyClick(tree(w), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(marks(w), (QList<int>{1, 3, 2}));
    }

    // Ctrl+D typed in the scenario box duplicates the level with the text typed so far, and
    // the level's own text keeps it too.
    void duplicateFromTheScenarioBoxTakesTheTyping()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 2, {1});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        choose(w, QStringLiteral("Scenar 1"));
        QTextEdit *box = scenarioPage(w)->ScenarioBox;
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral(" suite"));
        QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(marks(w), (QList<int>{1, 1, 2}));
        QCOMPARE(w.store().scenarLine(0, 0), QByteArray(" 4,\"histoire 1 suite\""));
        QCOMPARE(w.store().scenarLine(1, 0), w.store().scenarLine(0, 0));
        w.undoStep();
        QCOMPARE(marks(w), (QList<int>{1, 2}));
        QCOMPARE(w.store().scenarLine(0, 0), QByteArray(" 4,\"histoire 1 suite\""));
    }

    // Text typed on the scenario page goes with its level, and what is typed after the move
    // is stored into the same level at its new place.
    void scenarioPageGoesWithItsLevel()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 3, {3});
        choose(w, QStringLiteral("Scenar 3"));
        scenarioPage(w)->ScenarioBox->setPlainText(QStringLiteral("avant"));
        scenarioPage(w)->ScenarioBox->document()->setModified(true); // as typing leaves it
        action(w, "mnuMonter")->trigger();
        QCOMPARE(w.shownPage(), MainWindow::Page::Scenario);
        QVERIFY(w.store().scenarLine(1, 0).contains("avant"));
        scenarioPage(w)->ScenarioBox->setPlainText(QStringLiteral("après"));
        scenarioPage(w)->ScenarioBox->document()->setModified(true); // as typing leaves it
        choose(w, QStringLiteral("Niv 1"));
        QVERIFY(w.store().scenarLine(1, 0).contains("apr"));
        QVERIFY(w.store().scenarLine(2, 0).isEmpty());
        QCOMPARE(marks(w), (QList<int>{1, 3, 2}));
    }

    // A drop in the tree moves the level as the model asks; the level keeps its page.
    void dropInTheTreeMovesTheLevel()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 6, {1});
        choose(w, QStringLiteral("Niv 1"));
        QCOMPARE(tree(w)->dragDropMode(), QAbstractItemView::InternalMove);
        QVERIFY(tree(w)->showDropIndicator());
        auto *model = static_cast<LevelTreeModel *>(tree(w)->model());
        std::unique_ptr<QMimeData> drag(model->mimeData({w.node(QStringLiteral("Niv 1"))}));
        QVERIFY(model->dropMimeData(drag.get(), Qt::MoveAction, -1, 0,
                                    w.node(QStringLiteral("Niv 4"))));
        QCOMPARE(marks(w), (QList<int>{2, 3, 4, 1, 5, 6}));
        QCOMPARE(scenarioNodes(w), (QList<int>{4}));
        QCOMPARE(currentKey(w), QStringLiteral("Niv 4"));
        QCOMPARE(w.shownPage(), MainWindow::Page::Level);
        QCOMPARE(w.document().undoStack()->count(), 1);
    }

    // Copy puts the level on the clipboard in both forms; Paste inserts after the current level
    // what either form holds, as one step.
    void copyAndPaste()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, 3, {2});
        choose(w, QStringLiteral("Niv 2"));
        action(w, "mnuCopierNiveau")->trigger();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->data(LevelClipboard::mimeType()), MapFile::serializeLevels(w.store(), 1, 1));
        QVERIFY(data->text().startsWith(QStringLiteral("LVL  1\r\nTYP  2\r\nLDS  4,")));
        QVERIFY(action(w, "mnuCollerNiveaux")->isEnabled());

        choose(w, QStringLiteral("Niv 3"));
        action(w, "mnuCollerNiveaux")->trigger();
        QCOMPARE(marks(w), (QList<int>{1, 2, 3, 2}));
        QCOMPARE(scenarioNodes(w), (QList<int>{2, 4}));
        QCOMPARE(action(w, "mnuAnnuler")->text(),
                 QStringLiteral("&Annuler : collage de niveaux (niveau 4)"));

        // Plain text, as a text editor gives it: two levels, after the current one.
        QByteArray text = MapFile::serializeLevels(w.store(), 0, 2);
        text.replace("\r\n", "\n");
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        choose(w, QStringLiteral("Map 1"));
        action(w, "mnuCollerNiveaux")->trigger();
        QCOMPARE(marks(w), (QList<int>{1, 1, 2, 2, 3, 2}));
        QVERIFY(w.document().undo());
        QCOMPARE(marks(w), (QList<int>{1, 2, 3, 2}));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // Every level row stays expanded whatever brought the levels in or moved them, several
    // levels pasted at once included.
    void levelRowsStayExpanded_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("paste three in the middle") << "paste"
                                                   << "Niv 2" << QList<int>{1, 2, 1, 2, 3, 3, 4};
        QTest::newRow("paste three at the end") << "paste"
                                                << "Niv 4" << QList<int>{1, 2, 3, 4, 1, 2, 3};
        QTest::newRow("paste, undo, redo") << "paste undo redo"
                                           << "Niv 1" << QList<int>{1, 1, 2, 3, 2, 3, 4};
        QTest::newRow("duplicate") << "duplicate"
                                   << "Niv 2" << QList<int>{1, 2, 2, 3, 4};
        QTest::newRow("move") << "move"
                              << "Niv 1" << QList<int>{2, 3, 4, 1};
    }
    void levelRowsStayExpanded()
    {
        QFETCH(QString, operation);
        QFETCH(QString, current);
        QFETCH(QList<int>, after);
        WindowFixture f;
        MainWindow &w = *f.window;
        // The levels pasted have no scenario: a scenario node would expand its level anyway.
        makeDocument(w, 4, {4});
        QCOMPARE(collapsedLevels(w), QList<int>{});
        choose(w, current);
        if (operation.startsWith(QLatin1String("paste"))) {
            QGuiApplication::clipboard()->setText(
                    QString::fromLatin1(MapFile::serializeLevels(w.store(), 0, 3)));
            action(w, "mnuCollerNiveaux")->trigger();
            if (operation.contains(QLatin1String("undo"))) {
                QVERIFY(w.document().undo());
                QCOMPARE(w.store().levelCount(), 4);
                QVERIFY(w.document().redo());
            }
        } else if (operation == QLatin1String("duplicate")) {
            action(w, "mnuDupliquer")->trigger();
        } else {
            w.moveLevel(0, 3);
        }
        QCOMPARE(marks(w), after);
        QCOMPARE(collapsedLevels(w), QList<int>{});
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // A paste that cannot be done says why and changes nothing.
    void pasteRefusals_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString levels
                = QStringLiteral("LVL  0\r\nTYP  1\r\nRNL\r\n\r\nLVL  1\r\nTYP  2\r\n");
        QTest::newRow("prose") << 3 << "Bonjour" << QString::fromUtf8(MapFile::kNotAMapMessage);
        QTest::newRow("two levels into 999") << 999 << levels << "1000";
        QTest::newRow("two levels into 998, which fit") << 998 << levels << "";
    }
    void pasteRefusals()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(QString, message);
        WindowFixture f;
        MainWindow &w = *f.window;
        makeDocument(w, count);
        choose(w, QStringLiteral("Niv 2"));
        QGuiApplication::clipboard()->setText(text);
        const QByteArray before = MapFile::serialize(w.store());
        if (!message.isEmpty())
            f.prompter.answer(Prompter::Answer::Ok);
        action(w, "mnuCollerNiveaux")->trigger();
        if (message.isEmpty()) {
            QCOMPARE(w.store().levelCount(), count + 2);
            QCOMPARE(f.prompter.messages.size(), 0);
            return;
        }
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.messages[0].text.contains(message),
                 qPrintable(f.prompter.messages[0].text));
        QCOMPARE(MapFile::serialize(w.store()), before);
        QCOMPARE(w.document().undoStack()->count(), 0);
    }
};

QTEST_MAIN(TestLevelOperations)
#include "tst_leveloperations.moc"
