/*
 * Drives a real main window through its level menu and checks how inserting and deleting levels
 * moves everything that belongs to a level. Each test fills a document with recognisable levels,
 * queues an answer to the coming dialog or question, triggers the menu action, then compares the
 * store, the tree and the page on show. The answer has to be queued before the trigger, because
 * the prompt is served from inside it. Store indices start at 0 while tree keys and expected
 * scenario lists use level numbers from 1, so conversions by one run through all the tests.
 */
#include "dialogscripts.h"
#include "levelchecks.h"
#include "windowfixture.h"

#include "document/levelstore.h"
#include "scriptedprompter.h"
#include "shell/dialogs/ajoutdialog.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltreemodel.h"
#include "shell/window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <memory>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::cSenar;
using Vortalis::Testing::isBlank;
using Vortalis::Testing::scenarioPage;
using Vortalis::Testing::ScriptedPrompter;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;

namespace {

// Level index i of a test document carries the mark i + 1 in a cell, its decor (mod 10) and
// its first scenario line, so that a level can be followed as it moves.
void mark(LevelStore &store, int level, int mark)
{
    // The letter and the decor repeat, after 26 and 10 marks, so neither identifies a level in a
    // large document. The scenario line holds the whole number and is what markOf() reads back.
    store.setCell(level, 3, 3, char('A' + mark % 26));
    store.setLevelDecor(level, mark % 10);
    store.setScenarLine(level, 0, " 2,\"level " + QByteArray::number(mark) + '"');
}

// Inverse of the scenario line written by mark(). The prefix is 10 characters long and the closing
// quote is one more, hence size - 11: for mark 12 the line has 13 characters and mid(10, 2) gives
// "12". A line without the prefix gives 0, and so does one with further text before the quote,
// since toInt() fails on it.
int markOf(const LevelStore &store, int level)
{
    const QByteArray line = store.scenarLine(level, 0);
    return line.startsWith(" 2,\"level ") ? line.mid(10, line.size() - 11).toInt() : 0;
}

// Marks per level number, 0 for a blank level.
QList<int> marks(const MainWindow &window)
{
    // Stops at the level count, so the size of the list also shows how many levels the document
    // has. What lies beyond the count is checked separately with isBlank().
    QList<int> out;
    for (int level = 0; level < window.store().levelCount(); ++level)
        out << (isBlank(window.store(), level) ? 0 : markOf(window.store(), level));
    return out;
}

// Level numbers that have a scenario node, in tree order.
QList<int> scenarioNodes(const MainWindow &window)
{
    QList<int> out;
    const QAbstractItemModel *model = tree(window)->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex level = model->index(i, 0);
        for (int c = 0; c < model->rowCount(level); ++c) {
            // A level node can have several children, so the key decides which one is the scenario
            // node. The prefix is 7 characters long, and mid(7) leaves the number: "Scenar 12"
            // gives 12.
            const QString key = window.nodeKey(model->index(c, 0, level));
            if (key.startsWith(QLatin1String("Scenar ")))
                out << key.mid(7).toInt();
        }
    }
    return out;
}

// Flattens the two layers of the tree into one list, each level key followed by the keys of its
// children. Comparing two such lists shows added, lost, renumbered and reordered nodes at once.
QStringList levelKeys(const MainWindow &window)
{
    QStringList out;
    const QAbstractItemModel *model = tree(window)->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex level = model->index(i, 0);
        out << window.nodeKey(level);
        for (int c = 0; c < model->rowCount(level); ++c)
            out << window.nodeKey(model->index(c, 0, level));
    }
    return out;
}

// Every level node's page shows the check box as the tree has the scenario node.
void verifyCheckBoxesMatchTree(MainWindow &window)
{
    for (int number = 1; number <= window.store().levelCount(); ++number) {
        // The check box belongs to a page that shows one level at a time, so each level has to be
        // clicked first. This changes the current level and the page on show, so callers run this
        // check last.
        window.onNodeClicked(window.node(LevelTreeModel::keyOf(LevelTreeModel::Level, number)));
        const bool hasNode
                = window.node(LevelTreeModel::keyOf(LevelTreeModel::Scenario, number)).isValid();
        // A failed check returns from this helper but not from the calling test, which goes on
        // although it is already recorded as failed. The number in the message tells which level
        // disagreed.
        QVERIFY2(cSenar(window)->isChecked() == hasNode, qPrintable(QString::number(number)));
        // The tree and the check box could agree and both be wrong, so the flag in the store is
        // compared as well.
        QCOMPARE(window.store().levelScenar(number - 1) == 1, hasNode);
    }
}

// Answers the dialog Ajout: option 0, 1 or 2 (with the number text), then OK.
void scriptAjout(ScriptedPrompter &prompter, int option, const QString &number = QString())
{
    // The handler runs later, when the menu action opens the dialog, so it captures option and
    // number by value; references to the parameters would dangle by then. The cast to a reference
    // throws if another kind of dialog appears.
    prompter.onDialog([option, number](QDialog &dialog) {
        auto &ajout = dynamic_cast<AjoutDialog &>(dialog);
        ajout.Option1[size_t(option)]->setChecked(true);
        if (option == 2)
            ajout.Text1->setText(number);
        ajout.Command1[0]->click();
        return ajout.result();
    });
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, which Qt Test runs once per
// row with init() before and cleanup() after it.
class TestLevels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { mShared.enterFolder(Qt::gray); }

    void init()
    {
        // Tests compare absolute numbers of messages and read them by index from 0, so opening the
        // window must not have produced any.
        mShared.open();
        QCOMPARE(mPrompter->messages.size(), 0);
    }
    void cleanup() { mShared.close(); }

    void insert_data()
    {
        // All rows start from marks 1, 2, 3 with a scenario on level 2. An insertion in front of
        // that level pushes its node to number 3, one behind it leaves it at 2. The number 10
        // exceeds the count and is expected to act like an insertion at the end.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<QList<int>>("scenarios");
        QTest::newRow("after the last") << 0 << "" << QList<int>{1, 2, 3, 0} << QList<int>{2};
        QTest::newRow("at the start") << 1 << "" << QList<int>{0, 1, 2, 3} << QList<int>{3};
        QTest::newRow("after level 2") << 2 << "2" << QList<int>{1, 2, 0, 3} << QList<int>{2};
        QTest::newRow("after level 0") << 2 << "0" << QList<int>{0, 1, 2, 3} << QList<int>{3};
        QTest::newRow("after level 1") << 2 << "1" << QList<int>{1, 0, 2, 3} << QList<int>{3};
        QTest::newRow("beyond the count") << 2 << "10" << QList<int>{1, 2, 3, 0} << QList<int>{2};
    }
    void insert()
    {
        QFETCH(int, option);
        QFETCH(QString, number);
        QFETCH(QList<int>, marks);
        QFETCH(QList<int>, scenarios);
        makeDocument(3, {2});

        scriptAjout(*mPrompter, option, number);
        action(*mWindow, "mnuNiv", 0)->trigger();

        QCOMPARE(mPrompter->dialogsShown, 1);
        QCOMPARE(mPrompter->messages.size(), 0);
        QCOMPARE(mWindow->store().NbLevel(), QByteArray("4"));
        // The fetched column hides the helper of the same name inside this function, so the helper
        // needs the leading "::".
        QCOMPARE(::marks(*mWindow), marks);
        QCOMPARE(scenarioNodes(*mWindow), scenarios);
        // The keys must run from 1 without a gap or a duplicate, wherever the new level went in.
        QCOMPARE(levelKeys(*mWindow).filter(QStringLiteral("Map ")),
                 (QStringList{"Map 1", "Map 2", "Map 3", "Map 4"}));
        // Index 4 is the first one beyond the new count of 4: the shift must not leave a copy of a
        // level there.
        QVERIFY(isBlank(mWindow->store(), 4));
        QVERIFY(tree(*mWindow)->isExpanded(mWindow->node(QStringLiteral("Map 4")).parent()));
        verifyCheckBoxesMatchTree(*mWindow);
    }

    void insertAnswersThroughTheMenuTag()
    {
        makeDocument(3);
        scriptAjout(*mPrompter, 2, QStringLiteral(" 2 "));
        action(*mWindow, "mnuNiv", 0)->trigger();
        // The action's data carries the dialog's answer. The number typed with spaces around it
        // arrives there trimmed.
        QCOMPARE(action(*mWindow, "mnuNiv", 0)->data().toString(), QStringLiteral("2"));
    }

    void cancelledInsertChangesNothing_data() { Testing::addCancelAndCloseBoxRows(); }
    void cancelledInsertChangesNothing()
    {
        QFETCH(bool, closeBox);
        makeDocument(3, {2});
        const QStringList keys = levelKeys(*mWindow);
        // Option 1 is selected before leaving, so the test also shows that a choice already made
        // has no effect once the dialog is cancelled or closed.
        mPrompter->onDialog([closeBox](QDialog &dialog) {
            auto &ajout = dynamic_cast<AjoutDialog &>(dialog);
            ajout.Option1[1]->setChecked(true);
            if (closeBox)
                ajout.close();
            else
                ajout.Command1[1]->click();
            return ajout.result();
        });
        action(*mWindow, "mnuNiv", 0)->trigger();
        // A cancelled dialog leaves "no" in the action's data, where an accepted one leaves its
        // answer.
        QCOMPARE(action(*mWindow, "mnuNiv", 0)->data().toString(), QStringLiteral("no"));
        QCOMPARE(::marks(*mWindow), (QList<int>{1, 2, 3}));
        QCOMPARE(levelKeys(*mWindow), keys);
    }

    void insertIntoAFullDocumentIsRefused()
    {
        makeDocument(kLevelCapacity, {1000});
        // No dialog is scripted, since the refusal has to come before one opens: the count of
        // dialogs stays 0 and a single message names the limit.
        action(*mWindow, "mnuNiv", 0)->trigger();
        QCOMPARE(mPrompter->dialogsShown, 0);
        QCOMPARE(mPrompter->messages.size(), 1);
        QVERIFY(mPrompter->messages[0].text.contains(QLatin1String("1000")));
        QCOMPARE(mWindow->store().levelCount(), kLevelCapacity);
        // The last level sits at index 999 and would be the first one lost if the levels were
        // shifted in spite of the refusal.
        QCOMPARE(markOf(mWindow->store(), 999), 1000);
        QCOMPARE(tree(*mWindow)->model()->rowCount(), kLevelCapacity);
        QVERIFY(mWindow->node(QStringLiteral("Scenar 1000")).isValid());
    }

    void deleteLevelOfSeveral_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("withScenario");
        QTest::addColumn<int>("number");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<QList<int>>("scenarios");
        // Levels behind the deleted one move down by one and take their scenario nodes along: with
        // level 2 of 4 removed, mark 4 and its scenario end up at number 3. In the last two rows
        // the scenario belongs to the deleted level, and its node has to vanish with it.
        QTest::newRow("level 2 of 4")
                << 4 << QList<int>{4} << 2 << QList<int>{1, 3, 4} << QList<int>{3};
        QTest::newRow("level 1 of 3, scenario on 2")
                << 3 << QList<int>{2} << 1 << QList<int>{2, 3} << QList<int>{1};
        QTest::newRow("the last") << 3 << QList<int>{3} << 3 << QList<int>{1, 2} << QList<int>{};
        QTest::newRow("the only level") << 1 << QList<int>{1} << 1 << QList<int>{} << QList<int>{};
    }
    void deleteLevelOfSeveral()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, withScenario);
        QFETCH(int, number);
        QFETCH(QList<int>, marks);
        QFETCH(QList<int>, scenarios);
        makeDocument(count, withScenario);
        // The deletion takes the current level, which this click selects. The number in the
        // question is checked below to make sure that it is the clicked one.
        mWindow->onNodeClicked(mWindow->node(LevelTreeModel::keyOf(LevelTreeModel::Level, number)));

        mPrompter->answer(Prompter::Answer::Ok);
        action(*mWindow, "mnuNiv", 1)->trigger();

        QCOMPARE(mPrompter->texts(),
                 QStringList{QStringLiteral("Etes vous sur de vouloir supprimer le niveau %1")
                                     .arg(number)});
        const Prompter::Message &question = mPrompter->messages[0];
        QCOMPARE(question.buttons, Prompter::Buttons::OkCancel);
        QCOMPARE(question.icon, Prompter::Icon::Exclamation);
        QCOMPARE(question.defaultButton, 1);
        QCOMPARE(mWindow->store().levelCount(), count - 1);
        QCOMPARE(::marks(*mWindow), marks);
        QCOMPARE(scenarioNodes(*mWindow), scenarios);
        QCOMPARE(tree(*mWindow)->model()->rowCount(), count - 1);
        // After the renumbering the highest old number must be gone from the tree, whichever level
        // was deleted.
        QVERIFY(!mWindow->node(LevelTreeModel::keyOf(LevelTreeModel::Level, count)).isValid());
        QVERIFY(!mWindow->node(LevelTreeModel::keyOf(LevelTreeModel::Map, count)).isValid());
        // Index count - 1 was the last level and now lies just beyond the count. It must be blank,
        // or a later insertion at the end would bring back old content.
        QVERIFY(isBlank(mWindow->store(), count - 1));
        // The level page of the deleted level is not left on show for another one.
        QCOMPARE(mWindow->shownPage(), MainWindow::Page::Overview);
        verifyCheckBoxesMatchTree(*mWindow);
    }

    void deletionCancelledChangesNothing()
    {
        makeDocument(3, {2});
        mWindow->onNodeClicked(mWindow->node(QStringLiteral("Niv 2")));
        const QStringList keys = levelKeys(*mWindow);
        mPrompter->answer(Prompter::Answer::Cancel);
        action(*mWindow, "mnuNiv", 1)->trigger();
        QCOMPARE(mPrompter->messages.size(), 1);
        QCOMPARE(::marks(*mWindow), (QList<int>{1, 2, 3}));
        QCOMPARE(levelKeys(*mWindow), keys);
        QCOMPARE(mWindow->shownPage(), MainWindow::Page::Level);
    }

    void deletionWithoutALevelSaysWhy()
    {
        makeDocument(1);
        mPrompter->answer(Prompter::Answer::Ok);
        action(*mWindow, "mnuNiv", 1)->trigger();
        QCOMPARE(mWindow->store().levelCount(), 0);

        // Nothing left to delete: no question, no change, and a word why.
        action(*mWindow, "mnuNiv", 1)->trigger();
        // One message is the question of the first deletion, the other the explanation. A second
        // question would make the text comparison fail.
        QCOMPARE(mPrompter->messages.size(), 2);
        QCOMPARE(mPrompter->messages[1].text,
                 QStringLiteral("La carte ne contient aucun niveau à supprimer."));
        QCOMPARE(mWindow->store().levelCount(), 0);
        QCOMPARE(tree(*mWindow)->model()->rowCount(), 0);

        // The next insertion lists level 1 again, blank.
        scriptAjout(*mPrompter, 0);
        action(*mWindow, "mnuNiv", 0)->trigger();
        QCOMPARE(levelKeys(*mWindow), (QStringList{"Niv 1", "Map 1"}));
        QVERIFY(isBlank(mWindow->store(), 0));
    }

    void currentIndexBeyondTheCountShowsNoLevel()
    {
        makeDocument(3);
        mWindow->onNodeClicked(mWindow->node(QStringLiteral("Niv 3")));
        mPrompter->answer(Prompter::Answer::Ok);
        action(*mWindow, "mnuNiv", 1)->trigger();
        // Deleting the last level leaves the current index where it was: 2, while the valid
        // indices are now 0 and 1.
        QCOMPARE(mWindow->store().CurLevel, 2);
        QCOMPARE(mWindow->shownPage(), MainWindow::Page::Overview);

        // Index 2 lies beyond the count of 2: deleting again deletes nothing and says why.
        action(*mWindow, "mnuNiv", 1)->trigger();
        QCOMPARE(mPrompter->messages.size(), 2);
        // A message with a single OK button is a notice, not a question, so no answer is queued
        // for it.
        QCOMPARE(mPrompter->messages[1].buttons, Prompter::Buttons::Ok);
        QVERIFY(mPrompter->messages[1].text.contains(QStringLiteral("arbre")));
        QCOMPARE(::marks(*mWindow), (QList<int>{1, 2}));

        // An insertion at the end finds that level blank, as every level beyond the count.
        scriptAjout(*mPrompter, 0);
        action(*mWindow, "mnuNiv", 0)->trigger();
        QCOMPARE(::marks(*mWindow), (QList<int>{1, 2, 0}));
    }

    void deletionFromAFullDocumentLeavesTheLastIndexBlank()
    {
        makeDocument(kLevelCapacity);
        mWindow->onNodeClicked(mWindow->node(QStringLiteral("Niv 500")));
        mPrompter->answer(Prompter::Answer::Ok);
        action(*mWindow, "mnuNiv", 1)->trigger();
        QCOMPARE(mWindow->store().levelCount(), 999);
        // Level 500 is index 499. The index before it keeps its mark, index 499 receives mark 501
        // from its neighbour, and mark 1000 moves from index 999 to 998. Nothing lies behind index
        // 999 to move into it, so it has to be blanked explicitly.
        QCOMPARE(markOf(mWindow->store(), 498), 499);
        QCOMPARE(markOf(mWindow->store(), 499), 501);
        QCOMPARE(markOf(mWindow->store(), 998), 1000);
        QVERIFY(isBlank(mWindow->store(), 999));

        scriptAjout(*mPrompter, 0);
        action(*mWindow, "mnuNiv", 0)->trigger();
        QCOMPARE(mWindow->store().levelCount(), kLevelCapacity);
        QVERIFY(isBlank(mWindow->store(), 999));
    }

    // The scenario page stands for one level: after a change that gives the current index
    // another level, its text is neither stored into that level nor shown as its scenario. A
    // new level is shown at once, blank and so on its level page: the text typed goes into its
    // own level first.
    void scenarioPageFollowsItsLevel_data()
    {
        QTest::addColumn<int>("option"); // -1: delete
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("current"); // the level shown after, -1: none
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<int>("typedLevel"); // number of the level holding the typed text, 0: none
        // The text is typed on the page of level 2 in every row. "current" is an index but
        // "typedLevel" a number: inserting at the start shows index 0, while the typed text
        // belongs to what is now level 3.
        QTest::newRow("insert at the end") << 0 << "" << 3 << QList<int>{1, 2, 3, 0} << 2;
        QTest::newRow("insert after it") << 2 << "2" << 2 << QList<int>{1, 2, 0, 3} << 2;
        QTest::newRow("insert before it") << 1 << "" << 0 << QList<int>{0, 1, 2, 3} << 3;
        // The hardest case: the new level takes index 1, the very index whose scenario was being
        // edited. The current index is the same before and after, so it cannot tell that the text
        // belongs to another level.
        QTest::newRow("insert in its place") << 2 << "1" << 1 << QList<int>{1, 0, 2, 3} << 3;
        QTest::newRow("delete it") << -1 << "" << -1 << QList<int>{1, 3} << 0;
    }
    void scenarioPageFollowsItsLevel()
    {
        QFETCH(int, option);
        QFETCH(QString, number);
        QFETCH(int, current);
        QFETCH(QList<int>, marks);
        QFETCH(int, typedLevel);
        makeDocument(3, {1, 2, 3});
        mWindow->onNodeClicked(mWindow->node(QStringLiteral("Scenar 2")));
        QTextEdit *box = scenarioPage(*mWindow)->ScenarioBox;
        // The page shows the text without the leading number and the quotes that the stored line
        // has around it.
        QCOMPARE(box->toPlainText(), QStringLiteral("level 2"));
        // insertPlainText() writes at the cursor, so the cursor has to be at the end for the line
        // to become "level 2 typed".
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(QStringLiteral(" typed"));

        if (option < 0) {
            mPrompter->answer(Prompter::Answer::Ok);
            action(*mWindow, "mnuNiv", 1)->trigger();
        } else {
            scriptAjout(*mPrompter, option, number);
            action(*mWindow, "mnuNiv", 0)->trigger();
        }

        QCOMPARE(mWindow->shownPage(),
                 current >= 0 ? MainWindow::Page::Level : MainWindow::Page::Overview);
        if (current >= 0) {
            QCOMPARE(int(mWindow->store().CurLevel), current);
            QCOMPARE(mWindow->nodeKey(tree(*mWindow)->currentIndex()),
                     QStringLiteral("Niv %1").arg(current + 1));
        }
        // The lines are compared directly, because markOf() would give 0 for the one with the
        // typed text. For the insertion at the start, n = 3 has mark 2 and is the typed level, so
        // its line ends in "level 2 typed" and the closing quote.
        for (int n = 1; n <= mWindow->store().levelCount(); ++n) {
            const QByteArray expected = marks[n - 1] == 0
                    ? QByteArray()
                    : " 2,\"level " + QByteArray::number(marks[n - 1])
                            + (n == typedLevel ? " typed\"" : "\"");
            QCOMPARE(mWindow->store().scenarLine(n - 1, 0), expected);
        }

        // The next node click stores the text into its own level, and nowhere else.
        mWindow->onNodeClicked(mWindow->node(QStringLiteral("Niv 1")));
        for (int n = 1; n <= mWindow->store().levelCount(); ++n) {
            const QByteArray line = mWindow->store().scenarLine(n - 1, 0);
            QCOMPARE(line.contains("typed"), n == typedLevel);
        }
    }

    // In the scenario editor itself Ctrl+Ins copies; from the tree it inserts, the page on show.
    void ctrlInsInsertsWhileTheScenarioPageIsOnShow()
    {
        makeDocument(2, {1});
        mWindow->show();
        // Keyboard focus and shortcuts need an active window, so the test waits for it before it
        // sets the focus and sends the key.
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
        mWindow->onNodeClicked(mWindow->node(QStringLiteral("Scenar 1")));
        QTextEdit *box = scenarioPage(*mWindow)->ScenarioBox;
        // The scenario page stays on show while the focus moves to the tree. With the focus in the
        // editor the same keys would copy instead of insert.
        tree(*mWindow)->setFocus();
        QVERIFY(tree(*mWindow)->hasFocus());
        const QString before = box->toPlainText();

        scriptAjout(*mPrompter, 0);
        QTest::keyClick(tree(*mWindow), Qt::Key_Insert, Qt::ControlModifier);

        QCOMPARE(mPrompter->dialogsShown, 1);
        QCOMPARE(mWindow->store().levelCount(), 3);
        QCOMPARE(box->toPlainText(), before);
    }

    // Each scenario node of the rebuild is made visible, also one that a level keeps through the
    // shift: a level node that the user had collapsed is expanded again.
    void rebuiltScenarioNodesAreMadeVisible_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QList<int>>("scenarios");
        // Scenarios on levels 3 and 4 move to 4 and 5, or to 2 and 3. Number 4 in the first row
        // and number 3 in the second have a scenario both before and after the shift, which is the
        // case of a node that is kept.
        QTest::newRow("insertion at the start") << true << QList<int>{4, 5};
        QTest::newRow("deletion of level 1") << false << QList<int>{2, 3};
    }
    void rebuiltScenarioNodesAreMadeVisible()
    {
        QFETCH(bool, insert);
        QFETCH(QList<int>, scenarios);
        makeDocument(4, {3, 4});
        // All levels are collapsed first, so an expanded level node found afterwards was opened by
        // the insertion or deletion.
        for (int number = 1; number <= 4; ++number)
            tree(*mWindow)->setExpanded(
                    mWindow->node(LevelTreeModel::keyOf(LevelTreeModel::Level, number)), false);

        if (insert) {
            scriptAjout(*mPrompter, 1);
            action(*mWindow, "mnuNiv", 0)->trigger();
        } else {
            mWindow->onNodeClicked(mWindow->node(LevelTreeModel::keyOf(LevelTreeModel::Level, 1)));
            mPrompter->answer(Prompter::Answer::Ok);
            action(*mWindow, "mnuNiv", 1)->trigger();
        }

        QCOMPARE(scenarioNodes(*mWindow), scenarios);
        for (int number : scenarios) {
            QVERIFY2(tree(*mWindow)->isExpanded(
                             mWindow->node(LevelTreeModel::keyOf(LevelTreeModel::Level, number))),
                     qPrintable(QString::number(number)));
        }
    }

private:
    // "count" marked levels; the levels in "withScenario" (numbers) have the flag.
    void makeDocument(int count, const QList<int> &withScenario = {})
    {
        // The callback writes content and flags by index and sets the count last. The numbers in
        // withScenario start at 1, hence number - 1. Marks equal the original level numbers, which
        // lets the expected lists be read as "which old level is here now".
        WindowFixture::setUpDocument(*mWindow, [&](LevelStore &store) {
            for (int level = 0; level < count; ++level)
                mark(store, level, level + 1);
            for (int number : withScenario)
                store.setLevelScenar(number - 1, 1);
            store.setLevelCount(count);
        });
    }

    // Has to stay declared before the two references below, which are initialised from its
    // members. They refer to the smart pointers themselves, not to the objects, so they remain
    // usable when open() and close() change what the pointers hold.
    Testing::SharedFolderWindow mShared;
    std::unique_ptr<ScriptedPrompter> &mPrompter = mShared.prompter;
    std::unique_ptr<MainWindow> &mWindow = mShared.window;
};

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in this source file, so its generated moc code has to be included here at the end.
QTEST_MAIN(TestLevels)
#include "tst_levels.moc"
