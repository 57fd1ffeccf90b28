/*
 * Checks a tree model that lists levels with a map row and, for some, a scenario row beneath them,
 * and that finds its rows by text keys. The tests first set the level count and add scenario
 * nodes, then look at keys, row signals and the indexes views hold. Moves come in two kinds: one
 * call really moves a level's rows, while drops and moveRows just send a request with two level
 * numbers and leave the rows alone. Level numbers start at 1 and row numbers at 0, so most
 * expected values differ from the rows by one. The last test sends real drag events to a tree view
 * to reach the same request.
 */
#include "shell/tree/leveltreemodel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Vortalis;

namespace {

// Six levels, with scenario nodes under levels 2 and 5.
void listSixLevels(LevelTreeModel &model)
{
    // The count has to be set first: a scenario node is refused for a number beyond it.
    model.setLevelCount(6);
    model.addScenarioNode(2);
    model.addScenarioNode(5);
}

// The caller owns the drag data, as with QAbstractItemModel::mimeData in general. The result is
// null for a row that cannot be dragged, such as a map row.
std::unique_ptr<QMimeData> dragOf(const LevelTreeModel &model, const QString &key)
{
    return std::unique_ptr<QMimeData>(model.mimeData({model.indexOf(key)}));
}

} // namespace

class TestLevelTreeModel : public QObject
{
    Q_OBJECT

private slots:
    // A key is a prefix and a number without padding. The shown text differs from it: level and
    // map numbers are padded to three digits, scenario numbers are not.
    void lookupByKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text"); // empty: not listed
        QTest::addColumn<QString>("parentKey");
        QTest::newRow("level") << "Niv 1"
                               << "Niveau 001"
                               << "";
        QTest::newRow("map") << "Map 12"
                             << "Carte 012"
                             << "Niv 12";
        QTest::newRow("scenario, not padded") << "Scenar 12"
                                              << "Scenario 12"
                                              << "Niv 12";
        QTest::newRow("four digits") << "Niv 1000"
                                     << "Niveau 1000"
                                     << "";
        // The test adds a scenario node to level 12 alone, so the key is well formed but names no
        // row.
        QTest::newRow("scenario of a level without one") << "Scenar 5"
                                                         << ""
                                                         << "";
        QTest::newRow("beyond the count") << "Niv 1001"
                                          << ""
                                          << "";
        QTest::newRow("level 0") << "Map 0"
                                 << ""
                                 << "";
        // Each row has a single spelling of its key; a padded number is not taken for the same
        // level.
        QTest::newRow("padded number") << "Niv 07"
                                       << ""
                                       << "";
        QTest::newRow("unknown prefix") << "Carte 1"
                                        << ""
                                        << "";
        QTest::newRow("no number") << "Niv"
                                   << ""
                                   << "";
    }
    void lookupByKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, parentKey);
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // One thousand levels make "Niv 1000" the last valid level key and "Niv 1001" the first
        // one beyond the list.
        model.setLevelCount(1000);
        QVERIFY(model.addScenarioNode(12));

        const QModelIndex index = model.indexOf(key);
        // A key that names no row has to give an invalid index, and the checks after this need a
        // valid one.
        QCOMPARE(index.isValid(), !text.isEmpty());
        if (!index.isValid())
            return;
        QCOMPARE(model.keyOf(index), key);
        QCOMPARE(index.data().toString(), text);
        QVERIFY(!index.data(Qt::DecorationRole).value<QIcon>().isNull());
        // For a level row the parent is invalid and its key is empty, which is what the data
        // expects at the top level.
        QCOMPARE(model.keyOf(index.parent()), parentKey);
        // The index of the row is the index of the key.
        QCOMPARE(model.index(index.row(), 0, index.parent()), index);
    }

    void scenarioNodesComeAndGoOnce()
    {
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLevelCount(3);
        // The spies start after the levels are listed, so they count scenario rows and nothing
        // else.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        // Refused calls return false and send no signal: 4 is beyond the three levels, 0 is below
        // the first number, and the second call for level 2 finds its node already there.
        QVERIFY(!model.addScenarioNode(4));
        QVERIFY(!model.addScenarioNode(0));
        QVERIFY(model.addScenarioNode(2));
        QVERIFY(!model.addScenarioNode(2));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted[0][0].value<QModelIndex>(), model.indexOf(QStringLiteral("Niv 2")));
        // The map row is row 0 under its level, so the scenario node comes in as row 1.
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(model.rowCount(model.indexOf(QStringLiteral("Niv 2"))), 2);

        QVERIFY(!model.removeScenarioNode(1));
        QVERIFY(model.removeScenarioNode(2));
        QVERIFY(!model.removeScenarioNode(2));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model.rowCount(model.indexOf(QStringLiteral("Niv 2"))), 1);
    }

    // The levels beyond the count come and go in one step, and a level listed again has lost
    // the scenario node it had.
    void levelCountChangesInOneStep()
    {
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Here the spies are set before the first count, so the listing of the first five levels
        // is the first entry.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setLevelCount(5);
        QVERIFY(model.addScenarioNode(5));
        model.setLevelCount(3);
        // Setting the same count again sends no signal, which the number of entries below
        // confirms.
        model.setLevelCount(3);
        model.setLevelCount(5);

        QCOMPARE(inserted.size(), 3); // two level listings and the scenario node
        // Growing from 3 to 5 adds rows 3 and 4 in one signal. Shrinking took the same two rows in
        // one signal, with no separate one for the scenario node under level 5.
        QCOMPARE(inserted[2][1].toInt(), 3);
        QCOMPARE(inserted[2][2].toInt(), 4);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][1].toInt(), 3);
        QCOMPARE(removed[0][2].toInt(), 4);
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(!model.hasScenarioNode(5));
    }

    void resetListsTheFlags()
    {
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLevelCount(7);
        // The list gives both the count and the nodes: four entries leave four of the seven
        // levels, and a 1 at index 1 or 3 gives level 2 or 4 a scenario node.
        model.resetLevels({0, 1, 0, 1});
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(model.indexOf(QStringLiteral("Scenar 2")).isValid());
        QVERIFY(!model.indexOf(QStringLiteral("Scenar 3")).isValid());
        QVERIFY(model.indexOf(QStringLiteral("Scenar 4")).isValid());
        QVERIFY(!model.indexOf(QStringLiteral("Niv 5")).isValid());
    }

    // The rows follow the level: its scenario node goes with it, and whatever a view holds on
    // to (current node, expanded rows) names the same level at its new number.
    void movedLevelTakesItsRowsWithIt()
    {
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        listSixLevels(model);
        QTreeView view;
        view.setModel(&model);
        view.expandAll();
        // Level 6 is left collapsed and the others expanded, so the checks after the move can tell
        // whether the expanded state went with the right level.
        view.collapse(model.nodeIndex(LevelTreeModel::Level, 6));
        view.setCurrentIndex(model.indexOf(QStringLiteral("Map 2")));
        const QPersistentModelIndex scenario = model.indexOf(QStringLiteral("Scenar 5"));

        // The old levels now stand in the order 1, 3, 4, 5, 2, 6. Old level 5 is number 4 and old
        // level 2 is number 5, so the scenario nodes are found at 4 and 5.
        model.moveLevel(2, 5);
        QCOMPARE(model.levelCount(), 6);
        QList<int> withScenario;
        for (int number = 1; number <= 6; ++number) {
            if (model.hasScenarioNode(number))
                withScenario << number;
        }
        QCOMPARE(withScenario, (QList<int>{4, 5}));
        // The current row was the map of old level 2. It is the same row still, but its key now
        // gives the new number.
        QCOMPARE(model.keyOf(view.currentIndex()), QStringLiteral("Map 5"));
        QCOMPARE(model.keyOf(scenario), QStringLiteral("Scenar 4"));
        QCOMPARE(view.currentIndex().parent().data().toString(), QStringLiteral("Niveau 005"));
        QVERIFY(view.isExpanded(model.nodeIndex(LevelTreeModel::Level, 5)));
        QVERIFY(!view.isExpanded(model.nodeIndex(LevelTreeModel::Level, 6)));

        // Back again; a move outside the list changes nothing.
        model.moveLevel(5, 2);
        QCOMPARE(model.keyOf(view.currentIndex()), QStringLiteral("Map 2"));
        QCOMPARE(model.keyOf(scenario), QStringLiteral("Scenar 5"));
        QVERIFY(model.hasScenarioNode(2));
        // The target 7 lies beyond the six levels and the source 0 below the first; both calls
        // have to leave the rows as they are.
        model.moveLevel(1, 7);
        model.moveLevel(0, 1);
        QCOMPARE(model.keyOf(view.currentIndex()), QStringLiteral("Map 2"));
    }

    void onlyLevelRowsTravel()
    {
        LevelTreeModel model;
        listSixLevels(model);
        QVERIFY(model.flags(model.indexOf(QStringLiteral("Niv 3"))) & Qt::ItemIsDragEnabled);
        QVERIFY(model.flags(model.indexOf(QStringLiteral("Niv 3"))) & Qt::ItemIsDropEnabled);
        // The rows under a level can neither be dragged nor take a drop, and asking for their drag
        // data gives null instead of empty data.
        for (const char *key : {"Map 3", "Scenar 2"}) {
            const Qt::ItemFlags flags = model.flags(model.indexOf(QString::fromLatin1(key)));
            QVERIFY(!(flags & (Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled)));
            QVERIFY(!dragOf(model, QString::fromLatin1(key)));
        }
        const auto drag = dragOf(model, QStringLiteral("Niv 3"));
        QVERIFY(drag);
        // The drag offers just the formats the model declares, which is how a view decides whether
        // a drop can be taken.
        QCOMPARE(drag->formats(), model.mimeTypes());
        QCOMPARE(model.supportedDropActions(), Qt::MoveAction);
    }

    // Where a drop as a view reports it takes the level; 0: refused, nothing asked.
    void drops_data()
    {
        QTest::addColumn<QString>("dragged");
        // As in Qt, -1 means dropped on the parent itself; any other value is the row of the
        // parent that the drop goes before.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("parent"); // a key; empty: the top level
        // The number the level will have after the move, which can differ from the gap it was
        // dropped in.
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("action");
        const int move = Qt::MoveAction;
        QTest::newRow("level 1 on level 4") << "Niv 1" << -1 << "Niv 4" << 4 << move;
        QTest::newRow("level 5 on level 2") << "Niv 5" << -1 << "Niv 2" << 2 << move;
        QTest::newRow("on itself") << "Niv 3" << -1 << "Niv 3" << 0 << move;
        QTest::newRow("on a map row") << "Niv 1" << -1 << "Map 4" << 0 << move;
        QTest::newRow("on a scenario row") << "Niv 1" << -1 << "Scenar 5" << 0 << move;
        // Row 1 under a level lies after its map row, and levels have no place there.
        QTest::newRow("between a level's own rows") << "Niv 1" << 1 << "Niv 4" << 0 << move;
        // No parent and row -1 is the empty space of the view, which stands for the end of the
        // list: number 6.
        QTest::newRow("below the last row") << "Niv 2" << -1 << "" << 6 << move;
        QTest::newRow("the last, below the last row") << "Niv 6" << -1 << "" << 0 << move;
        // Gap 3 lies between levels 3 and 4. Level 1 leaves a place above it, so it ends as number
        // 3; level 6 comes from below and ends as number 4.
        QTest::newRow("between rows 3 and 4, from above") << "Niv 1" << 3 << "" << 3 << move;
        QTest::newRow("between rows 3 and 4, from below") << "Niv 6" << 3 << "" << 4 << move;
        // Level 2 is row 1, and gap 2 is right behind it, so nothing would move and the drop is
        // refused.
        QTest::newRow("right after itself") << "Niv 2" << 2 << "" << 0 << move;
        QTest::newRow("as a copy") << "Niv 1" << -1 << "Niv 4" << 0 << int(Qt::CopyAction);
        QTest::newRow("no level row") << "Map 1" << -1 << "Niv 4" << 0 << move;
    }
    void drops()
    {
        QFETCH(QString, dragged);
        QFETCH(int, row);
        QFETCH(QString, parent);
        QFETCH(int, to);
        QFETCH(int, action);
        LevelTreeModel model;
        listSixLevels(model);
        QSignalSpy asked(&model, &LevelTreeModel::levelMoveRequested);
        // A map row carries no level: the drag is a level row's, as a view would make it.
        std::unique_ptr<QMimeData> drag = dragOf(model, dragged);
        if (!drag) {
            drag = std::make_unique<QMimeData>();
            // The type is the one the model takes, and the same target is accepted in the first
            // data row, so the refusal has to come from the content.
            drag->setData(LevelTreeModel::levelRowMimeType(), "0");
        }
        const QModelIndex at = parent.isEmpty() ? QModelIndex() : model.indexOf(parent);
        const auto dropAction = Qt::DropAction(action);
        // The question and the drop itself have to agree, or a view would show a drop as possible
        // and then lose it.
        QCOMPARE(model.canDropMimeData(drag.get(), dropAction, row, 0, at), to != 0);
        QCOMPARE(model.dropMimeData(drag.get(), dropAction, row, 0, at), to != 0);
        // A refused drop sends no request at all, and an accepted one sends a single request with
        // the level's present number and its new one.
        QCOMPARE(asked.count(), to != 0 ? 1 : 0);
        if (to != 0)
            QCOMPARE(asked[0], (QVariantList{model.indexOf(dragged).row() + 1, to}));
        // The model asks; the rows stay until the document has moved the level.
        QVERIFY(model.hasScenarioNode(2));
    }

    void moveRowsAsksForTheMove_data()
    {
        QTest::addColumn<int>("sourceRow");
        // Rows count from 0 and the destination is the row to go before, counted before the move;
        // to is a level number.
        QTest::addColumn<int>("destinationChild");
        QTest::addColumn<int>("to"); // 0: refused
        // Before row 5 means before the last level: with row 0 gone from above, the level becomes
        // number 5. Destination 6 is one past the last row and gives number 6.
        QTest::newRow("first before the last") << 0 << 5 << 5;
        QTest::newRow("first after the last") << 0 << 6 << 6;
        QTest::newRow("last to the front") << 5 << 0 << 1;
        QTest::newRow("before itself") << 2 << 2 << 0;
        // Going before the next row leaves the level where it is, just like going before itself,
        // so both are refused.
        QTest::newRow("before the next") << 2 << 3 << 0;
        QTest::newRow("beyond the end") << 2 << 7 << 0;
    }
    void moveRowsAsksForTheMove()
    {
        QFETCH(int, sourceRow);
        QFETCH(int, destinationChild);
        QFETCH(int, to);
        LevelTreeModel model;
        listSixLevels(model);
        QSignalSpy asked(&model, &LevelTreeModel::levelMoveRequested);
        // True means that the move was asked for, not that rows have moved.
        QCOMPARE(model.moveRows({}, sourceRow, 1, {}, destinationChild), to != 0);
        QCOMPARE(asked.count(), to != 0 ? 1 : 0);
        if (to != 0)
            QCOMPARE(asked[0], (QVariantList{sourceRow + 1, to}));
        // Only one level row at a time, and only at the top level.
        QVERIFY(!model.moveRows({}, 0, 2, {}, 5));
        QVERIFY(!model.moveRows(model.indexOf(QStringLiteral("Niv 2")), 0, 1, {}, 5));
        // The two refused calls added no request to the count.
        QCOMPARE(asked.count(), to != 0 ? 1 : 0);
    }

    // The drop as a plain tree view computes it from the pointer: on a level row, on a map row,
    // below the last row.
    void dropInAPlainTreeView_data()
    {
        QTest::addColumn<QString>("target"); // empty: below the last row
        QTest::addColumn<int>("to"); // 0: refused
        QTest::newRow("on level 4") << "Niv 4" << 4;
        QTest::newRow("on the map row of level 4") << "Map 4" << 0;
        QTest::newRow("below the last row") << "" << 6;
    }
    void dropInAPlainTreeView()
    {
        QFETCH(QString, target);
        QFETCH(int, to);
        LevelTreeModel model;
        listSixLevels(model);
        QTreeView view;
        view.setModel(&model);
        // A tree view takes no drops by default, so the events below would be ignored without
        // this.
        view.setDragDropMode(QAbstractItemView::DragDrop);
        // Tall enough for the fourteen rows of the expanded tree with empty space beneath them,
        // which the third case needs.
        view.resize(200, 800);
        view.expandAll();
        view.show();
        // Row positions are read after this, once the window is shown and laid out at its real
        // size.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy asked(&model, &LevelTreeModel::levelMoveRequested);
        // Level 6 has no scenario node, so its map row is the lowest row of the expanded tree.
        const QRect last = view.visualRect(model.indexOf(QStringLiteral("Map 6")));
        QVERIFY(last.bottom() + 10 < view.viewport()->height());
        const QPoint at = target.isEmpty() ? QPoint(20, last.bottom() + 10)
                                           : view.visualRect(model.indexOf(target)).center();
        // The events just point to the drag data, so it has to live until the last of them has
        // been sent.
        const auto drag = dragOf(model, QStringLiteral("Niv 1"));
        // Sent in the order of a real drag: enter, move, drop. They go to the viewport, where a
        // scrolling view gets its pointer events and whose coordinates visualRect uses.
        QDragEnterEvent enter(at, Qt::MoveAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent over(at, Qt::MoveAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &over);
        QCOMPARE(over.isAccepted(), to != 0);
        QDropEvent drop(at, Qt::MoveAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
        // The drop is sent even where the move was refused, so the refusal has to hold here too
        // and no request may come out.
        QCoreApplication::sendEvent(view.viewport(), &drop);
        QCOMPARE(asked.count(), to != 0 ? 1 : 0);
        if (to != 0)
            QCOMPARE(asked[0], (QVariantList{1, to}));
    }
};

// The application object made here is needed for the QTreeView of two of the tests.
QTEST_MAIN(TestLevelTreeModel)
#include "tst_leveltreemodel.moc"
