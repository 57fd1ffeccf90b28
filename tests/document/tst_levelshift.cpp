/*
 * Checks that LevelShift moves whole levels inside the table of a LevelStore without losing or
 * mixing their contents. markLevel() stamps levels with their own index, an operation shifts them,
 * and holdsMarkOf() then tells which original level stands at an index. Most checks cover the full
 * capacity, so a wrong step at either end of the table shows up. Refused calls are checked for
 * leaving the marked levels as they were.
 */
#include "document/levelshift.h"
#include "document/levelstore.h"
#include "levelchecks.h"

#include <QTest>

#include <numeric>

using namespace Vortalis;
using Vortalis::Testing::isBlank;

// Each level gets a tell-tale: its index in a cell, as decor and as its first scenario line.
static void markLevel(LevelStore &store, int level)
{
    // The cell repeats every 26 levels and the decor every 250, so the pair repeats only after
    // 3250, beyond the table. Levels 0 and 250 share decor 1 but hold A and Q. The decor stays
    // within 1 to 250, which fits a byte and is not zero, and the scenario line holds the index in
    // full.
    store.setCell(level, 5, 5, char('A' + level % 26));
    store.setLevelDecor(level, level % 250 + 1);
    store.setLevelScenar(level, 1);
    store.setScenarLine(level, 0, " 3,\"L" + QByteArray::number(level) + '"');
}

// level is where to look, mark the index the content had when it was stamped. All three kinds of
// content must have travelled together.
static bool holdsMarkOf(const LevelStore &store, int level, int mark)
{
    return store.cell(level, 5, 5) == char('A' + mark % 26)
            && store.levelDecor(level) == mark % 250 + 1 && store.levelScenar(level) == 1
            && store.scenarLine(level, 0) == " 3,\"L" + QByteArray::number(mark) + '"';
}

class TestLevelShift : public QObject
{
    Q_OBJECT

private slots:
    void insertMovesTheTailUp_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("start") << 0;
        QTest::newRow("middle") << 2;
        // The highest index that insertion accepts: old level 998 moves to 999, and old level 999
        // drops out.
        QTest::newRow("last place") << 998;
    }
    void insertMovesTheTailUp()
    {
        QFETCH(int, index);
        LevelStore store;
        for (int level = 0; level < kLevelCapacity; ++level)
            markLevel(store, level);

        QVERIFY(LevelShift::insertBlankLevel(store, index));

        for (int level = 0; level < index; ++level)
            QVERIFY2(holdsMarkOf(store, level, level), qPrintable(QString::number(level)));
        QVERIFY(isBlank(store, index));
        // Level 999's former content is pushed out of the table.
        for (int level = index + 1; level < kLevelCapacity; ++level)
            QVERIFY2(holdsMarkOf(store, level, level - 1), qPrintable(QString::number(level)));
    }

    void insertRefusesIndexesWithoutRoom()
    {
        LevelStore store;
        markLevel(store, 998);
        markLevel(store, 999);
        // Nothing lies above 999 for its level to move to, so this is refused instead of
        // overwriting it.
        QVERIFY(!LevelShift::insertBlankLevel(store, 999));
        QVERIFY(!LevelShift::insertBlankLevel(store, -1));
        QVERIFY(holdsMarkOf(store, 998, 998));
        QVERIFY(holdsMarkOf(store, 999, 999));
    }

    void removeMovesTheTailDown_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 500;
        // Here no level moves down: the second loop of the test is empty, and the last level just
        // becomes blank.
        QTest::newRow("last") << 999;
    }
    void removeMovesTheTailDown()
    {
        QFETCH(int, index);
        LevelStore store;
        for (int level = 0; level < kLevelCapacity; ++level)
            markLevel(store, level);

        QVERIFY(LevelShift::removeLevel(store, index));

        for (int level = 0; level < index; ++level)
            QVERIFY(holdsMarkOf(store, level, level));
        for (int level = index; level < kLevelCapacity - 1; ++level)
            QVERIFY2(holdsMarkOf(store, level, level + 1), qPrintable(QString::number(level)));
        // A full document must leave no stale copy beyond its new count.
        QVERIFY(isBlank(store, kLevelCapacity - 1));
    }

    void removeRefusesIndexesOutsideTheTable()
    {
        LevelStore store;
        markLevel(store, 0);
        QVERIFY(!LevelShift::removeLevel(store, -1));
        QVERIFY(!LevelShift::removeLevel(store, kLevelCapacity));
        QVERIFY(holdsMarkOf(store, 0, 0));
    }

    // Chosen levels anywhere in a full table: taken out in one pass, the others close up and
    // the last indexes become blank; put back, everything is where it was. A block move
    // gives the order its single moves give one after another.
    void levelSetsOfAFullTable_data()
    {
        QTest::addColumn<QList<int>>("levels");
        // The index the first chosen level has after the move, with the others right behind it. It
        // can be at most 1000 less the size of the set: three levels sent to 997 fill 997 to 999.
        QTest::addColumn<int>("to");
        QTest::newRow("first and last") << QList<int>{0, 999} << 500;
        QTest::newRow("a run at the end") << QList<int>{997, 998, 999} << 0;
        QTest::newRow("scattered, closing up within") << QList<int>{3, 40, 41, 700} << 40;
        QTest::newRow("scattered, to the end") << QList<int>{1, 5, 9} << 997;
        QList<int> every;
        for (int level = 0; level < kLevelCapacity; level += 2)
            every << level;
        QTest::newRow("every other") << every << 250;
    }
    void levelSetsOfAFullTable()
    {
        QFETCH(QList<int>, levels);
        QFETCH(int, to);
        const std::vector<int> chosen(levels.begin(), levels.end());
        LevelStore store;
        for (int level = 0; level < kLevelCapacity; ++level)
            markLevel(store, level);
        // The levels that stay, in rising order, are what the table must hold from index 0 once
        // the chosen ones are out.
        std::vector<int> others;
        for (int level = 0; level < kLevelCapacity; ++level) {
            if (!levels.contains(level))
                others.push_back(level);
        }

        auto removed = LevelShift::removeLevelSet(store, chosen);
        QCOMPARE(removed.size(), chosen.size());
        for (size_t k = 0; k < others.size(); ++k)
            QVERIFY2(holdsMarkOf(store, int(k), others[k]), qPrintable(QString::number(k)));
        for (int level = int(others.size()); level < kLevelCapacity; ++level)
            QVERIFY(isBlank(store, level));
        // The indexes are those the levels have in the finished table, so the set that was taken
        // out also serves to put it back. The contents are handed over, and removed is not used
        // after this.
        QVERIFY(LevelShift::insertLevelSet(store, chosen, std::move(removed)));
        for (int level = 0; level < kLevelCapacity; ++level)
            QVERIFY2(holdsMarkOf(store, level, level), qPrintable(QString::number(level)));

        QVERIFY(LevelShift::moveLevelSet(store, chosen, to));
        std::vector<int> order(static_cast<size_t>(kLevelCapacity));
        std::iota(order.begin(), order.end(), 0);
        // Replays the single moves on a list of indexes. The level is taken out before target is
        // applied, so target is its final place: in 0 1 2 3, from 0 to 2 gives 1 2 0 3.
        for (const auto &[from, target] : LevelShift::levelSetMoves(chosen, to)) {
            const int moving = order[size_t(from)];
            order.erase(order.begin() + from);
            order.insert(order.begin() + target, moving);
        }
        for (int level = 0; level < kLevelCapacity; ++level)
            QVERIFY2(holdsMarkOf(store, level, order[size_t(level)]),
                     qPrintable(QString::number(level)));
        for (size_t k = 0; k < chosen.size(); ++k)
            QCOMPARE(order[size_t(to) + k], chosen[k]);
    }

    void levelSetsRefused()
    {
        LevelStore store;
        markLevel(store, 3);
        // An empty answer means refusal. Indexes must rise strictly and stay in the table, which
        // rules out {3, 3}, {5, 3} and {3, 1000}.
        QVERIFY(LevelShift::removeLevelSet(store, {3, 3}).empty());
        QVERIFY(LevelShift::removeLevelSet(store, {5, 3}).empty());
        QVERIFY(LevelShift::removeLevelSet(store, {3, 1000}).empty());
        // Two levels from 999 would need index 1000. The insertion below fails because it has one
        // index and no content for it.
        QVERIFY(!LevelShift::moveLevelSet(store, {3, 4}, 999));
        QVERIFY(!LevelShift::insertLevelSet(store, {3}, {}));
        QVERIFY(holdsMarkOf(store, 3, 3));
    }
};

QTEST_APPLESS_MAIN(TestLevelShift)
#include "tst_levelshift.moc"
