#include "document/levelshift.h"
#include "document/levelstore.h"
#include "levelchecks.h"

#include <QTest>

using namespace Vortalis;
using Vortalis::Testing::isBlank;

// Each level gets a tell-tale: its index in a cell, as decor and as its first scenario line.
static void markLevel(LevelStore &store, int level)
{
    store.setCell(level, 5, 5, char('A' + level % 26));
    store.setLevelDecor(level, level % 250 + 1);
    store.setLevelScenar(level, 1);
    store.setScenarLine(level, 0, " 3,\"L" + QByteArray::number(level) + '"');
}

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
};

QTEST_APPLESS_MAIN(TestLevelShift)
#include "tst_levelshift.moc"
