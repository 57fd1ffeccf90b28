/*
 * Checks a custom tree view for levels against the stock QTreeView and against the model it shows.
 * One test gives both views the same model, delegate, folds, current row and scroll value and
 * compares their viewports pixel by pixel. Another applies random edits and folds and compares the
 * rows on show with a list that the test works out for itself. The remaining tests drive the view
 * by mouse, keyboard, scrolling and accessibility actions, then read the outcome back from the
 * view. Each test builds its own model and view, so no state passes from one to the next.
 */
#include "shell/leveltreemodel.h"
#include "shell/leveltreeview.h"
#include "shell/treeicons.h"
#include "shell/treerowdelegate.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <vector>

using namespace Vortalis;

namespace {

// One size for both views: the grabbed pictures can only be compared pixel by pixel, and the
// scroll ranges only number by number, if the viewports are equally large.
constexpr QSize kViewSize(129, 300);

// What a tree view shows of the model, top to bottom, with the levels of `folded` closed.
std::vector<QModelIndex> walkOf(const LevelTreeModel &model, const std::vector<char> &folded)
{
    std::vector<QModelIndex> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex level = model.index(row, 0);
        rows.push_back(level);
        // A level past the end of `folded` counts as open. With two levels and `folded` {1, 0},
        // the walk gives level 1, level 2 and then the children of level 2.
        if (size_t(row) < folded.size() && folded[size_t(row)])
            continue;
        for (int child = 0; child < model.rowCount(level); ++child)
            rows.push_back(model.index(child, 0, level));
    }
    return rows;
}

// A template, because the two views are set up by the same calls without the helper naming a
// common base class. The delegate is made a child of the view, since setItemDelegate does not take
// ownership.
template<typename View>
void setUpView(View &view, LevelTreeModel &model)
{
    view.setModel(&model);
    view.setItemDelegate(new TreeRowDelegate(&view));
    view.setIconSize(QSize(TreeIcons::kSize, TreeIcons::kSize));
    view.setIndentation(12);
    view.resize(kViewSize);
}

// The same rows, choice and focus in both views: the picture of the viewport, taken while the
// view's window is the active one.
template<typename View>
QImage pictureOf(View &view, const std::vector<char> &folded, const QModelIndex &current,
                 bool focused, int scroll)
{
    // The cast holds because setUpView gave the view a LevelTreeModel; a view with another model
    // must not be passed here.
    auto *model = static_cast<LevelTreeModel *>(view.model());
    // Sets the state of each level outright, open or closed, so the picture does not depend on how
    // a view first shows its levels.
    for (int row = 0; row < model->rowCount(); ++row)
        view.setExpanded(model->index(row, 0),
                         !(size_t(row) < folded.size() && folded[size_t(row)]));
    // Done before the window is shown, since activating the window could otherwise hand the view
    // the focus. The policy is not put back, so a view pictured without focus should not be reused
    // for a picture with it.
    if (!focused)
        view.setFocusPolicy(Qt::NoFocus);
    view.show();
    view.activateWindow();
    // A null picture stands for a window that did not become active in time. The caller has to
    // test for it before comparing anything.
    if (!QTest::qWaitForWindowActive(&view))
        return {};
    if (focused) {
        view.setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([&view] { return view.hasFocus(); }))
            return {};
    }
    // Making a row current can scroll the view to it, so the scroll value is set afterwards; the
    // other way round the wanted position could be lost.
    if (current.isValid())
        view.setCurrentIndex(current);
    view.verticalScrollBar()->setValue(scroll);
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    // Only the viewport is grabbed, leaving out frame and scroll bar, which are not what the test
    // compares. The common format keeps a difference in pixel layout from counting as a difference
    // in the picture.
    QImage picture = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Out of the way before the next view is shown and has to become the active window.
    view.hide();
    return picture;
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared. The slot ending in
// _data is no test of its own: it fills the table from which paintsAsATreeView takes its rows.
class TestLevelTreeView : public QObject
{
    Q_OBJECT

private slots:
    void paintsAsATreeView_data();
    void paintsAsATreeView();
    void listsTheRowsOfTheModel();
    void foldsWithTheMouseAndTheKeys();
    void clicksOnlyOnRows();
    void scrollsToANodeAndOpensItsLevel();
    void tellsAssistiveToolsTheRowsOnShow();
};

// Folded levels are given by number, counted from 1. A key must name a node that the document of
// the test contains: "Scenar 12" works because level 12 is given a scenario there.
void TestLevelTreeView::paintsAsATreeView_data()
{
    QTest::addColumn<QString>("currentKey");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QList<int>>("foldedLevels");
    QTest::addColumn<int>("scroll");

    QTest::newRow("nothing chosen") << QString() << false << QList<int>{} << 0;
    QTest::newRow("nothing chosen, with the focus") << QString() << true << QList<int>{} << 0;
    QTest::newRow("a map chosen, with the focus") << "Map 2" << true << QList<int>{} << 0;
    QTest::newRow("a level chosen, without the focus") << "Niv 3" << false << QList<int>{} << 0;
    QTest::newRow("folded levels") << "Niv 4" << true << QList<int>{1, 4, 5} << 0;
    QTest::newRow("scrolled") << "Scenar 12" << true << QList<int>{2} << 7;
}

void TestLevelTreeView::paintsAsATreeView()
{
    QFETCH(QString, currentKey);
    QFETCH(bool, focused);
    QFETCH(QList<int>, foldedLevels);
    QFETCH(int, scroll);

    LevelTreeModel model;
    // With 40 levels, 40 maps and 6 scenarios a fully open tree has 86 rows. Folding levels 1, 4
    // and 5 hides one, one and two children, which leaves 82.
    std::vector<char> flags(40, 0);
    for (int number : {2, 3, 5, 12, 13, 40})
        flags[size_t(number - 1)] = 1;
    model.resetLevels(flags);
    std::vector<char> folded(40, 0);
    for (int number : foldedLevels)
        folded[size_t(number - 1)] = 1;

    QTreeView tree;
    // LevelTreeView is set up without any header, so the tree view must hide its own; otherwise
    // its rows would start lower and its viewport would be shorter.
    tree.setHeaderHidden(true);
    tree.setUniformRowHeights(true);
    setUpView(tree, model);
    LevelTreeView view;
    setUpView(view, model);

    // One index serves both views because they share the model. An index also compares by its
    // model, so the currentIndex check below would fail with two separate models.
    const QModelIndex current = model.indexOf(currentKey);
    const QImage expected = pictureOf(tree, folded, current, focused, scroll);
    const QImage actual = pictureOf(view, folded, current, focused, scroll);
    // Must come before the comparisons: two null pictures count as equal, and the test would pass
    // without having painted anything.
    QVERIFY(!expected.isNull() && !actual.isNull());
    // Current row, scroll range and size are compared first, so that a difference there is
    // reported by itself and not merely as differing pixels.
    QCOMPARE(view.currentIndex(), tree.currentIndex());
    QCOMPARE(view.verticalScrollBar()->maximum(), tree.verticalScrollBar()->maximum());
    QCOMPARE(actual.size(), expected.size());
    if (actual != expected) {
        // Both pictures go into the working directory under the name of the data row with dashes
        // for spaces, as in expected-folded-levels.png, so that rows do not overwrite each other's
        // files.
        expected.save(QStringLiteral("expected-%1.png")
                              .arg(QString::fromLatin1(QTest::currentDataTag())
                                           .replace(QLatin1Char(' '), QLatin1Char('-'))));
        actual.save(QStringLiteral("actual-%1.png")
                            .arg(QString::fromLatin1(QTest::currentDataTag())
                                         .replace(QLatin1Char(' '), QLatin1Char('-'))));
        QFAIL("the view paints its rows otherwise than a tree view (see the two pictures)");
    }
}

void TestLevelTreeView::listsTheRowsOfTheModel()
{
    // Levels inserted, removed and reset, scenario nodes added and removed, levels folded: the
    // rows on show stay those a tree view would show.
    LevelTreeModel model;
    // The view is never shown and gets no delegate or size: this test is about which rows are
    // listed, not where they lie.
    LevelTreeView view;
    view.setModel(&model);
    // The test's own record of the folds, one entry per level, 1 for closed. Each step that
    // changes the number of levels must resize it as well, or walkOf would read the wrong levels.
    std::vector<char> folded;
    // The fixed seed repeats the same 400 steps in each run, so a failure can be reproduced.
    QRandomGenerator random(14);
    for (int step = 0; step < 400; ++step) {
        const int count = model.levelCount();
        // Between 1 and the level count. With no levels it is still 1, so the scenario calls below
        // are also tried for a level that does not exist.
        const int number = 1 + int(random.bounded(qMax(count, 1)));
        switch (random.bounded(6)) {
        case 0:
            model.setLevelCount(count + 1 + int(random.bounded(5)));
            folded.resize(size_t(model.levelCount()), 1); // new levels come folded
            break;
        case 1:
            // Takes away 0 to 3 levels. The count asked for can fall below zero, as with 1 - 3 =
            // -2, which is why `folded` follows the count the model reports and not the one
            // requested.
            model.setLevelCount(count - int(random.bounded(4)));
            folded.resize(size_t(model.levelCount()));
            break;
        case 2:
            model.addScenarioNode(number);
            break;
        case 3:
            model.removeScenarioNode(number);
            break;
        case 4:
            // Needed for the empty model, where `number` is 1 but `folded` has no entry to write
            // to.
            if (number <= count) {
                const bool fold = random.bounded(2) == 0;
                view.setExpanded(model.nodeIndex(LevelTreeModel::Level, number), !fold);
                folded[size_t(number - 1)] = fold ? 1 : 0;
            }
            break;
        default:
            // A reset comes on one in twenty of these draws, themselves one step in six: about
            // three times in 400 steps. More resets would keep wiping out the mix of folds and
            // scenarios that the other steps build up.
            if (random.bounded(20) == 0) {
                std::vector<char> flags(size_t(random.bounded(30)), 0);
                for (char &flag : flags)
                    flag = random.bounded(2) ? 1 : 0;
                model.resetLevels(flags);
                folded.assign(flags.size(), 1);
            }
            break;
        }
        const std::vector<QModelIndex> expected = walkOf(model, folded);
        QCOMPARE(view.shownRowCount(), int(expected.size()));
        // Both directions are checked after each step, row to index and index to row, since they
        // have to stay inverse to each other.
        for (int row = 0; row < int(expected.size()); ++row) {
            QCOMPARE(view.shownIndex(row), expected[size_t(row)]);
            QCOMPARE(view.shownRow(expected[size_t(row)]), row);
        }
    }
    // A node of a folded level is not on show.
    model.resetLevels({1, 0});
    // Levels come folded after a reset, so they are opened first; level 1 is then the one folded
    // level.
    view.expandAll();
    view.collapse(model.nodeIndex(LevelTreeModel::Level, 1));
    QCOMPARE(view.shownRow(model.nodeIndex(LevelTreeModel::Scenario, 1)), -1);
    QVERIFY(view.visualRect(model.nodeIndex(LevelTreeModel::Map, 1)).isNull());
    // Rows count from 0, so the row count itself is one past the end and has to give an invalid
    // index.
    QCOMPARE(view.shownIndex(view.shownRowCount()), QModelIndex());
}

void TestLevelTreeView::foldsWithTheMouseAndTheKeys()
{
    LevelTreeModel model;
    // Fully open this makes seven rows: level 1 with map and scenario, then levels 2 and 3 with a
    // map each. The key steps below are counted on that order.
    model.resetLevels({1, 0, 0});
    LevelTreeView view;
    setUpView(view, model);
    view.expandAll();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    const QModelIndex level1 = model.nodeIndex(LevelTreeModel::Level, 1);
    const QModelIndex level2 = model.nodeIndex(LevelTreeModel::Level, 2);
    // Can be taken once and used for the clicks that follow: level 1 is the top row, and folding
    // it moves only the rows beneath.
    const QRect row1 = view.visualRect(level1);

    // The button left of a level's picture.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(view.indentation() / 2, row1.center().y()));
    QVERIFY(!view.isExpanded(level1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(view.indentation() / 2, row1.center().y()));
    QVERIFY(view.isExpanded(level1));

    // A double click on the row.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, row1.center());
    QVERIFY(!view.isExpanded(level1));

    // Left folds an open level, then goes from a child to its level; Right unfolds, then goes
    // into the level; minus and plus fold and unfold.
    view.setCurrentIndex(model.nodeIndex(LevelTreeModel::Scenario, 1));
    // The double click left the level folded, so making one of its children current must have
    // opened it.
    QVERIFY(view.isExpanded(level1));
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(view.currentIndex(), level1);
    QVERIFY(view.isExpanded(level1));
    QTest::keyClick(&view, Qt::Key_Left);
    QVERIFY(!view.isExpanded(level1));
    QTest::keyClick(&view, Qt::Key_Right);
    QVERIFY(view.isExpanded(level1));
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.currentIndex(), model.nodeIndex(LevelTreeModel::Map, 1));
    // From map 1 the two steps pass scenario 1 and arrive at level 2.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.currentIndex(), level2);
    QTest::keyClick(&view, Qt::Key_Minus);
    QVERIFY(!view.isExpanded(level2));
    QTest::keyClick(&view, Qt::Key_Plus);
    QVERIFY(view.isExpanded(level2));
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.currentIndex(), model.nodeIndex(LevelTreeModel::Map, 3));
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.currentIndex(), level1);
    // Typing finds the row whose text begins so; a key typed alone goes on to the next such row.
    QTest::keyClicks(&view, QStringLiteral("carte 002"));
    QCOMPARE(view.currentIndex(), model.nodeIndex(LevelTreeModel::Map, 2));
    // Waits until the typed text has lapsed. Sent earlier, the C would be added to "carte 002" and
    // match no row.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClick(&view, Qt::Key_C);
    QCOMPARE(view.currentIndex(), model.nodeIndex(LevelTreeModel::Map, 3));
    // Follows the first C at once, yet counts as the same letter again and not as the text "cc".
    // Map 3 is the last row, so the search also has to wrap round to the top.
    QTest::keyClick(&view, Qt::Key_C);
    QCOMPARE(view.currentIndex(), model.nodeIndex(LevelTreeModel::Map, 1));

    // Folding the level of the current node leaves the keys working from the level.
    view.setCurrentIndex(model.nodeIndex(LevelTreeModel::Map, 2));
    view.collapse(level2);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.currentIndex(), model.nodeIndex(LevelTreeModel::Level, 3));
}

void TestLevelTreeView::clicksOnlyOnRows()
{
    LevelTreeModel model;
    model.resetLevels({0, 0});
    LevelTreeView view;
    setUpView(view, model);
    view.expandAll();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The spy counts over the whole test, so a count that stays at 2 shows that the later presses
    // sent no click.
    QSignalSpy clicked(&view, &QAbstractItemView::clicked);

    const QModelIndex map2 = model.nodeIndex(LevelTreeModel::Map, 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(map2).center());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toModelIndex(), map2);
    QCOMPARE(view.currentIndex(), map2);
    // Clicking the chosen node clicks it again.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(map2).center());
    QCOMPARE(clicked.size(), 2);

    // A level's button folds it without choosing or clicking anything, even where the last
    // press fell on the same row.
    const QRect row1 = view.visualRect(model.nodeIndex(LevelTreeModel::Level, 1));
    // x = 2 lies within the indentation of 12, where the level has its button.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(2, row1.center().y()));
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(view.currentIndex(), map2);
    // Below the last row.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(40, view.viewport()->height() - 2));
    // Two open levels make four rows, which leaves the bottom of the viewport without one.
    QCOMPARE(clicked.size(), 2);
}

void TestLevelTreeView::scrollsToANodeAndOpensItsLevel()
{
    LevelTreeModel model;
    std::vector<char> flags(1000, 0);
    flags.back() = 1;
    model.resetLevels(flags);
    LevelTreeView view;
    setUpView(view, model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int fit = view.viewport()->height() / view.rowHeight();
    // The levels are all folded, so there are 1000 rows, and the scroll bar counts in rows: its
    // maximum is the count less the rows that fit whole.
    QCOMPARE(view.verticalScrollBar()->maximum(), 1000 - fit);

    const QModelIndex last = model.nodeIndex(LevelTreeModel::Scenario, 1000);
    view.scrollTo(last);
    // The scenario node was hidden in a folded level, so scrolling to it has to open that level.
    // It is then the last row, which puts the bar at its new maximum.
    QVERIFY(view.isExpanded(model.nodeIndex(LevelTreeModel::Level, 1000)));
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    const QRect rect = view.visualRect(last);
    QVERIFY(view.viewport()->rect().contains(rect));
    QCOMPARE(view.indexAt(rect.center()), last);

    view.scrollTo(model.nodeIndex(LevelTreeModel::Level, 500), QAbstractItemView::PositionAtTop);
    // The 499 levels above are still folded and take one row each, so level 500 is row 499,
    // counted from 0.
    QCOMPARE(view.verticalScrollBar()->value(), 499);
    QCOMPARE(view.indexAt(QPoint(40, 1)), model.nodeIndex(LevelTreeModel::Level, 500));

    // Another delegate, with taller rows, lays the rows out again.
    struct TallRows : QStyledItemDelegate
    {
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
        {
            return {40, 40};
        }
    };
    // Owned by the view as its parent, since the view does not take over a delegate it is given.
    view.setItemDelegate(new TallRows(&view));
    QCoreApplication::processEvents();
    QCOMPARE(view.rowHeight(), 40);
    // Level 1000 is open now, so 1002 rows are on show. With a viewport 298 high, 7 rows of 40 fit
    // and the maximum is 995.
    QCOMPARE(view.verticalScrollBar()->maximum(),
             view.shownRowCount() - view.viewport()->height() / 40);
}

void TestLevelTreeView::tellsAssistiveToolsTheRowsOnShow()
{
    LevelTreeModel model;
    model.resetLevels({1, 0});
    LevelTreeView view;
    setUpView(view, model);
    view.expandAll();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(tree);
    QCOMPARE(tree->role(), QAccessible::Tree);
    QCOMPARE(tree->childCount(), 5);
    QStringList names;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *row = tree->child(i);
        QCOMPARE(row->role(), QAccessible::TreeItem);
        // Interfaces are compared by address here and in the childAt check, so asking twice for
        // the same row must give the same object.
        QCOMPARE(row->parent(), tree);
        QCOMPARE(tree->indexOfChild(row), i);
        names << row->text(QAccessible::Name);
    }
    QCOMPARE(names,
             (QStringList{QStringLiteral("Niveau 001"), QStringLiteral("Carte 001"),
                          QStringLiteral("Scenario 1"), QStringLiteral("Niveau 002"),
                          QStringLiteral("Carte 002")}));
    QAccessibleInterface *level1 = tree->child(0);
    QVERIFY(level1->state().expandable);
    QVERIFY(level1->state().expanded);
    QVERIFY(!tree->child(1)->state().expandable);
    const QRect rect = level1->rect();
    // Both rect() and childAt() work in screen coordinates, so the centre can be passed on without
    // mapping.
    QCOMPARE(tree->childAt(rect.center().x(), rect.center().y()), level1);

    // Its actions: choose the node as a click does, fold the level.
    QSignalSpy clicked(&view, &QAbstractItemView::clicked);
    QAccessibleActionInterface *actions = tree->child(1)->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(view.currentIndex(), model.nodeIndex(LevelTreeModel::Map, 1));
    QVERIFY(tree->child(1)->state().selected);
    level1->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!view.isExpanded(model.nodeIndex(LevelTreeModel::Level, 1)));
    // Folding takes map 1 and scenario 1 off the list, 5 - 2 = 3, and the rows behind them move
    // up. Child 1 is therefore asked for again below: it was map 1 and is now level 2.
    QCOMPARE(tree->childCount(), 3);
    QCOMPARE(tree->child(1)->text(QAccessible::Name), QStringLiteral("Niveau 002"));
    QVERIFY(tree->child(0)->state().collapsed);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLevelTreeView)
#include "tst_leveltreeview.moc"
