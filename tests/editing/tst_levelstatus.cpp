#include "document/levelshift.h"
#include "document/levelstore.h"
#include "editing/levelstatus.h"
#include "editing/rulecheck.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Vortalis;

namespace {

// A document of `count` blank levels.
LevelStore blankDocument(int count)
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(count);
    return store;
}

QStringList messages(const QList<int> &numbers)
{
    QStringList list;
    for (int number : numbers)
        list << RuleCheck::message(number - 1);
    return list;
}

std::vector<int> faulty(const LevelStatus &status)
{
    return status.faultyLevels();
}

} // namespace

class TestLevelStatus : public QObject
{
    Q_OBJECT
private slots:
    void agreesWithTheRuleCheck_data();
    void agreesWithTheRuleCheck();
    void followsChanges();
    void aBatchIsToldOnce();
    void ignoresLevelsOutsideTheDocument();
    void keepsCellsAndWarnings();
    void nextLevelToReview_data();
    void nextLevelToReview();
};

void TestLevelStatus::agreesWithTheRuleCheck_data()
{
    QTest::addColumn<int>("decor");
    QTest::addColumn<QByteArrayList>("rows"); // rows 0, 1, 2 ... of the level
    QTest::addColumn<QList<int>>("expected"); // message numbers, from 1

    const QByteArray blank = LevelStore::blankRow(2);
    QTest::newRow("blank") << 0 << QByteArrayList{} << QList<int>{};
    QTest::newRow("two bonuses") << 0
                                 << QByteArrayList{blank, blank, "m  b  b                        m"}
                                 << QList<int>{6};
    QTest::newRow("codes the catalogue does not list")
            << 0
            << QByteArrayList{blank, blank, QByteArray("m\x01\xff\x7fxyz0589Z#\"") + '\0' + "qQ"}
            << QList<int>{};
    QTest::newRow("objects on the ring only")
            << 0 << QByteArrayList{QByteArray(32, 'b'), "f", "1", "3"} << QList<int>{};
    QTest::newRow("fire in the volcano")
            << 2 << QByteArrayList{blank, blank, "m fff"} << QList<int>{};
    QTest::newRow("fire in decor 10") << 10 << QByteArrayList{blank, blank, "m f"} << QList<int>{7};
    QTest::newRow("decor 255 without fire")
            << 255 << QByteArrayList{blank, blank, "m 1 2"} << QList<int>{};
    QTest::newRow("full of fire in the volcano")
            << 2 << QByteArrayList(kRowCount, QByteArray(kColumnCount, 'f')) << QList<int>{2};
    QTest::newRow("fire over a key in decor 17")
            << 17 << QByteArrayList{blank, blank, "m f", "m c"} << QList<int>{1, 7};
}

void TestLevelStatus::agreesWithTheRuleCheck()
{
    QFETCH(int, decor);
    QFETCH(QByteArrayList, rows);
    QFETCH(QList<int>, expected);

    // The level lies between levels with problems of their own, which must not leak into it.
    LevelStore store = blankDocument(5);
    for (int level : {1, 3})
        store.setMapRow(level, 5, "m bb");
    const int level = 2;
    store.setLevelDecor(level, decor);
    for (int row = 0; row < rows.size(); ++row)
        store.setMapRow(level, row, rows.at(row));
    const LevelStore before = store;

    LevelStatus status(store);
    QCOMPARE(status.problems(level), RuleCheck::levelProblems(store, level));
    QCOMPARE(status.problems(level), messages(expected));
    QCOMPARE(status.hasProblems(level), !expected.isEmpty());
    QCOMPARE(status.faultyLevelCount(), expected.isEmpty() ? 2 : 3);
    // The status looks at a repaired copy: the document keeps its ring as it was.
    for (int row = 0; row < kRowCount; ++row)
        QCOMPARE(store.mapRow(level, row), before.mapRow(level, row));
}

void TestLevelStatus::followsChanges()
{
    LevelStore store = blankDocument(4);
    store.setMapRow(1, 5, "m bb");
    LevelStatus status(store);
    QSignalSpy rows(&status, &LevelStatus::levelsChanged);
    QSignalSpy changes(&status, &LevelStatus::statusChanged);
    QCOMPARE(faulty(status), std::vector<int>{1});

    // A stroke tells of every cell; only a cell that changes the status is told further.
    store.setCell(0, 5, 5, 'b');
    status.levelCellsChanged(0);
    QCOMPARE(changes.size(), 0);
    store.setCell(0, 6, 6, 'b');
    status.levelCellsChanged(0);
    QCOMPARE(rows.takeFirst(), (QVariantList{0, 0}));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(faulty(status), (std::vector<int>{0, 1}));
    store.setLevelDecor(0, 2);
    store.setCell(0, 6, 6, ' ');
    store.setCell(0, 6, 5, 'f'); // under the bonus
    status.levelCellsChanged(0);
    QCOMPARE(status.problems(0), messages({1}));
    rows.clear();

    // Inserting moves the later levels up: the rows that now show another status are told of.
    LevelShift::insertBlankLevel(store, 1);
    store.setLevelCount(5);
    status.levelInserted(1);
    QCOMPARE(rows.takeFirst(), (QVariantList{1, 2}));
    QVERIFY(rows.isEmpty());
    QCOMPARE(status.levelCount(), 5);
    QCOMPARE(faulty(status), (std::vector<int>{0, 2}));

    // Moved levels keep the status they had: a change nobody told of is not seen until the level
    // or the whole document is told of.
    store.setMapRow(4, 7, "m bb");
    LevelShift::removeLevel(store, 0);
    store.setLevelCount(4);
    status.levelRemoved(0);
    QCOMPARE(rows.takeFirst(), (QVariantList{0, 2}));
    QCOMPARE(faulty(status), std::vector<int>{1});
    QCOMPARE(status.problems(1), messages({6}));
    status.documentReplaced();
    QCOMPARE(rows.takeFirst(), (QVariantList{3, 3}));
    QCOMPARE(faulty(status), (std::vector<int>{1, 3}));

    // Removing the last level changes no row that stays, but the count of faulty levels.
    changes.clear();
    store.setLevelCount(3);
    status.levelRemoved(3);
    QVERIFY(rows.isEmpty());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(status.faultyLevelCount(), 1);

    // A move takes the level's status with it; nothing is checked again, and only the rows
    // between the two places can show another status.
    store.setMapRow(2, 7, "m bb"); // told of by nobody: a move does not see it
    LevelShift::moveLevel(store, 1, 0);
    status.levelMoved(1, 0);
    QCOMPARE(rows.takeFirst(), (QVariantList{0, 1}));
    QVERIFY(rows.isEmpty());
    QCOMPARE(faulty(status), std::vector<int>{0});
    QCOMPARE(status.problems(0), messages({6}));
    status.levelMoved(0, 3); // not a level of the document
    QVERIFY(rows.isEmpty());
}

// A step over several levels is told once at its end, against the status before it: the
// views list its rows once, and a row told of mid-way could name a level no longer there.
void TestLevelStatus::aBatchIsToldOnce()
{
    LevelStore store = blankDocument(5);
    store.setMapRow(1, 5, "m bb");
    store.setMapRow(3, 5, "m bb");
    LevelStatus status(store);
    QSignalSpy rows(&status, &LevelStatus::levelsChanged);
    QSignalSpy changes(&status, &LevelStatus::statusChanged);
    QSignalSpy findings(&status, &LevelStatus::findingsChanged);

    status.beginBatch();
    status.beginBatch(); // a step within the step
    LevelShift::removeLevel(store, 1);
    store.setLevelCount(4);
    status.levelRemoved(1);
    store.setMapRow(3, 5, "m bb");
    status.levelCellsChanged(3);
    status.endBatch();
    QCOMPARE(changes.size(), 0);
    QCOMPARE(faulty(status), (std::vector<int>{2, 3}));
    // The cells of a problem are told as they change, for the map on show.
    QCOMPARE(findings.size(), 1);
    status.endBatch();
    QCOMPARE(changes.size(), 1);
    // Before: 1 and 3 faulty of five; after: 2 and 3 of four.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.takeFirst(), (QVariantList{1, 2}));

    // A batch whose rows all show what they showed tells no row, but that it is over.
    status.beginBatch();
    status.levelMoved(0, 1);
    status.endBatch();
    QVERIFY(rows.isEmpty());
    QCOMPARE(changes.size(), 2);
}

void TestLevelStatus::ignoresLevelsOutsideTheDocument()
{
    LevelStore store = blankDocument(2);
    store.setMapRow(5, 5, "m bb"); // beyond the count
    LevelStatus status(store);
    QSignalSpy spy(&status, &LevelStatus::statusChanged);
    status.levelCellsChanged(-1);
    status.levelCellsChanged(5);
    status.levelRemoved(2);
    status.levelInserted(3);
    status.levelMoved(0, 2);
    status.levelMoved(1, 1);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(status.levelCount(), 2);
    QVERIFY(status.problems(5).isEmpty());
    QVERIFY(status.problems(-1).isEmpty());

    // A full document takes no further level.
    store.setLevelCount(kLevelCapacity);
    status.documentReplaced();
    QCOMPARE(faulty(status), std::vector<int>{5});
    status.levelInserted(0);
    QCOMPARE(status.levelCount(), kLevelCapacity);
    QCOMPARE(faulty(status), std::vector<int>{5});
}

// The cells of a finding follow every cell painted, even when its message stays; warnings are
// counted apart from problems and can be turned off.
void TestLevelStatus::keepsCellsAndWarnings()
{
    LevelStore store = blankDocument(3);
    store.setCell(1, 4, 4, 'c'); // a key without a door
    LevelStatus status(store);
    QSignalSpy rows(&status, &LevelStatus::levelsChanged);
    QSignalSpy findings(&status, &LevelStatus::findingsChanged);
    QCOMPARE(status.warnings(1), QStringList{QStringLiteral("Clé sans porte")});
    QCOMPARE(status.warnedLevelCount(), 1);
    QCOMPARE(status.faultyLevelCount(), 0);
    QVERIFY(!status.hasProblems(1));
    QVERIFY(status.needsReview(1));

    store.setCell(0, 5, 5, '1');
    status.levelCellsChanged(0);
    QCOMPARE(rows.takeFirst(), (QVariantList{0, 0}));
    QCOMPARE(findings.takeFirst(), QVariantList{0});
    QCOMPARE(status.problemFindings(0).at(0).cells, (std::vector<LevelCell>{{5, 5}}));
    // The point moved: the same message, another cell.
    store.setCell(0, 6, 7, '1');
    store.setCell(0, 5, 5, ' ');
    status.levelCellsChanged(0);
    QVERIFY(rows.isEmpty());
    QCOMPARE(findings.size(), 1);
    QCOMPARE(status.problemFindings(0).at(0).cells, (std::vector<LevelCell>{{6, 7}}));
    // A cell that changes no finding is not told of.
    store.setCell(0, 10, 10, 'e');
    status.levelCellsChanged(0);
    QCOMPARE(findings.size(), 1);

    status.setWarningsReported(false);
    QCOMPARE(rows.takeFirst(), (QVariantList{1, 1}));
    QVERIFY(status.warnings(1).isEmpty());
    QVERIFY(!status.needsReview(1));
    QCOMPARE(status.warnedLevelCount(), 0);
    status.setWarningsReported(true);
    QCOMPARE(status.warningFindings(1).at(0).cells, (std::vector<LevelCell>{{4, 4}}));

    // Warnings move with their levels.
    LevelShift::moveLevel(store, 1, 2);
    status.levelMoved(1, 2);
    QCOMPARE(status.warnings(2), QStringList{QStringLiteral("Clé sans porte")});
    QVERIFY(status.warnings(1).isEmpty());
}

void TestLevelStatus::nextLevelToReview_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("expected");

    // Levels 3, 40 and 999 (indexes 2, 39, 998) want review, level 40 only for a warning.
    QTest::newRow("forwards") << 2 << 1 << 39;
    QTest::newRow("to the warning's level") << 10 << 1 << 39;
    QTest::newRow("past the last, round to the first") << 998 << 1 << 2;
    QTest::newRow("from the very last level") << 999 << 1 << 2;
    QTest::newRow("backwards") << 39 << -1 << 2;
    QTest::newRow("backwards, round to the last") << 2 << -1 << 998;
    QTest::newRow("no level current, forwards") << -1 << 1 << 2;
    QTest::newRow("no level current, backwards") << -1 << -1 << 998;
}

void TestLevelStatus::nextLevelToReview()
{
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, expected);

    LevelStore store = blankDocument(kLevelCapacity);
    store.setMapRow(2, 5, "m bb");
    store.setCell(39, 5, 5, 'p');
    store.setMapRow(998, 5, "m 1");
    LevelStatus status(store);
    QCOMPARE(status.nextLevelToReview(from, step), expected);

    // The current level comes last; with nothing to review there is nothing to go to.
    LevelStore one = blankDocument(kLevelCapacity);
    one.setMapRow(7, 5, "m bb");
    LevelStatus alone(one);
    QCOMPARE(alone.nextLevelToReview(7, step), 7);
    LevelStatus none(blankDocument(3));
    QCOMPARE(none.nextLevelToReview(0, step), -1);
}

QTEST_GUILESS_MAIN(TestLevelStatus)
#include "tst_levelstatus.moc"
