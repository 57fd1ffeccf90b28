/*
 * Checks the in-memory level store through its public calls: what a new store holds, how rows and
 * cells are written, which indexes are refused, and how levels are copied, blanked and counted.
 * Each test builds its own LevelStore, so nothing passes from one to the next. The helpers compare
 * stores through the getters, and fill gives a level contents with gaps, so that a lost or
 * misplaced write shows up. A slot ending in _data supplies the rows that the slot of the same
 * name runs through.
 */
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "levelchecks.h"

#include <QtTest>

#include <functional>

using namespace Vortalis;
using Vortalis::Testing::isBlank;

// A QTest column holds its values as metatypes, so the function type is declared as one; the macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(std::function<bool(Vortalis::LevelStore &)>)

namespace {

bool sameLevel(const LevelStore &a, int la, const LevelStore &b, int lb)
{
    for (int row = 0; row < kRowCount; ++row) {
        if (a.mapRow(la, row) != b.mapRow(lb, row))
            return false;
    }
    if (a.levelDecor(la) != b.levelDecor(lb) || a.levelScenar(la) != b.levelScenar(lb)
        || a.scenarLineExtent(la) != b.scenarLineExtent(lb))
        return false;
    // The extents were found equal above, so the extent of a bounds both sides, and gaps are
    // compared as empty lines.
    for (int line = 0; line < a.scenarLineExtent(la); ++line) {
        if (a.scenarLine(la, line) != b.scenarLine(lb, line))
            return false;
    }
    return true;
}

// Goes through all the levels, used or not, since a stray write could land beyond the level count.
// CurLevel, the brush and Fichier are not compared.
bool sameStore(const LevelStore &a, const LevelStore &b)
{
    for (int level = 0; level < kLevelCapacity; ++level) {
        if (!sameLevel(a, level, b, level))
            return false;
    }
    return a.NbLevel() == b.NbLevel();
}

void fill(LevelStore &store, int level)
{
    store.setMapRow(level, 5, "eeeEEEttt");
    store.setLevelDecor(level, 7);
    store.setLevelScenar(level, 1);
    store.setScenarLine(level, 0, " 1,\"a\"");
    store.setScenarLine(level, 3, " 2,\"after gaps\"");
    store.setScenarLine(level, 999, " 3,\"last\"");
}

} // namespace

class TestLevelStore : public QObject
{
    Q_OBJECT
private slots:
    void freshStore();
    void rowsAreLeftJustified_data();
    void rowsAreLeftJustified();
    void rejectsOutOfBounds_data();
    void rejectsOutOfBounds();
    void copyLevel();
    void blankLevelAndCount();
    void scenarioLines();
};

void TestLevelStore::freshStore()
{
    const LevelStore store;
    QCOMPARE(store.NbLevel(), QByteArray("0")); // start-up lists the first level
    QCOMPARE(store.CurLevel, qint16(0));
    QCOMPARE(store.Brush, 'm');
    QCOMPARE(store.BrushDensity, quint8(8));
    QVERIFY(store.Fichier.isEmpty());
    for (int level = 0; level < kLevelCapacity; ++level)
        QVERIFY2(isBlank(store, level), qPrintable(QString::number(level)));
    QCOMPARE(store.mapRow(999, 0), QByteArrayView(QByteArray(32, 'm')));
    QCOMPARE(store.mapRow(999, 12), QByteArrayView("m" + QByteArray(30, ' ') + "m"));
    QCOMPARE(store.cell(0, 1, 1), ' '); // the start cell is floor
}

void TestLevelStore::rowsAreLeftJustified_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("row");
    // A text of 31 characters gets one space at the end, so the closing 'm' of a blank row does
    // not survive. One of 40 is cut after the 32nd, 'v' (ten digits and 22 letters).
    QTest::newRow("31 characters") << ("m" + QByteArray(30, ' ')) << ("m" + QByteArray(31, ' '));
    QTest::newRow("40 characters") << QByteArray("0123456789abcdefghijklmnopqrstuvwxyzABCD")
                                   << QByteArray("0123456789abcdefghijklmnopqrstuv");
    QTest::newRow("empty") << QByteArray() << QByteArray(32, ' ');
    QTest::newRow("exact") << QByteArray(32, 'e') << QByteArray(32, 'e');
}

void TestLevelStore::rowsAreLeftJustified()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, row);
    LevelStore store;
    QVERIFY(store.setMapRow(3, 7, text));
    QCOMPARE(store.mapRow(3, 7), QByteArrayView(row));
    // A text written past its 32 cells would spill into row 8.
    QCOMPARE(store.mapRow(3, 6), LevelStore::blankRow(6));
    QCOMPARE(store.mapRow(3, 8), LevelStore::blankRow(8));
    QVERIFY(store.setCell(3, 7, 31, 'k'));
    QCOMPARE(store.mapRow(3, 7).last(1), QByteArrayView("k"));
}

void TestLevelStore::rejectsOutOfBounds_data()
{
    using Access = std::function<bool(LevelStore &)>;
    QTest::addColumn<Access>("access");
    QTest::newRow("row -1") << Access([](LevelStore &s) { return s.setMapRow(0, -1, "x"); });
    QTest::newRow("row 24") << Access([](LevelStore &s) { return s.setMapRow(0, 24, "x"); });
    QTest::newRow("row of level 1000")
            << Access([](LevelStore &s) { return s.setMapRow(1000, 0, "x"); });
    QTest::newRow("cell column 32")
            << Access([](LevelStore &s) { return s.setCell(0, 0, 32, 'e'); });
    QTest::newRow("cell column -1")
            << Access([](LevelStore &s) { return s.setCell(0, 0, -1, 'e'); });
    QTest::newRow("cell row 24") << Access([](LevelStore &s) { return s.setCell(0, 24, 0, 'e'); });
    QTest::newRow("cell level -1")
            << Access([](LevelStore &s) { return s.setCell(-1, 0, 0, 'e'); });
    QTest::newRow("decor level 1000")
            << Access([](LevelStore &s) { return s.setLevelDecor(1000, 1); });
    QTest::newRow("decor 256") << Access([](LevelStore &s) { return s.setLevelDecor(0, 256); });
    QTest::newRow("decor -1") << Access([](LevelStore &s) { return s.setLevelDecor(0, -1); });
    QTest::newRow("flag level -1") << Access([](LevelStore &s) { return s.setLevelScenar(-1, 1); });
    QTest::newRow("line 1000") << Access(
            [](LevelStore &s) { return s.setScenarLine(0, 1000, "x"); });
    QTest::newRow("line -1") << Access([](LevelStore &s) { return s.setScenarLine(0, -1, "x"); });
    QTest::newRow("line of level 1000")
            << Access([](LevelStore &s) { return s.setScenarLine(1000, 0, "x"); });
    QTest::newRow("lines of level -1")
            << Access([](LevelStore &s) { return s.setScenarLines(-1, {"x"}); });
    QTest::newRow("copy from 1000") << Access([](LevelStore &s) { return s.CopyLevel(1000, 0); });
    QTest::newRow("copy onto -1") << Access([](LevelStore &s) { return s.CopyLevel(0, -1); });
    // The results of these two calls are not used, so the row rests on the comparison of the
    // stores alone.
    QTest::newRow("blank level 1000") << Access([](LevelStore &s) {
        s.BlankLevel(1000);
        s.blankRows(-1);
        return false;
    });
    // The answer is turned round: true means that some read did give something, and the test takes
    // that as a failure, like an accepted write.
    QTest::newRow("reads") << Access([](LevelStore &s) {
        // Reads out of range give nothing and do not touch the store either.
        return !s.mapRow(0, 24).isEmpty() || s.cell(0, 0, 32) != '\0' || s.levelDecor(1000) != 0
                || s.levelScenar(-1) != 0 || !s.scenarLine(0, 1000).isNull()
                || s.scenarLineExtent(1000) != 0;
    });
}

// Both ends of the store, 0 and 999, are filled because an index clamped into range would land
// there. The snapshot comes after that, so a call that returns false but has changed something
// fails as well.
void TestLevelStore::rejectsOutOfBounds()
{
    QFETCH(std::function<bool(LevelStore &)>, access);
    LevelStore store;
    store.setLevelCount(2);
    fill(store, 0);
    fill(store, 999);
    const LevelStore before = store;
    QVERIFY(!access(store));
    QVERIFY(sameStore(store, before));
}

void TestLevelStore::copyLevel()
{
    LevelStore store;
    fill(store, 4);
    // The snapshot is the reference for both levels, so a copy that damaged its own source is
    // noticed.
    const LevelStore before = store;
    QVERIFY(store.CopyLevel(4, 5));
    QVERIFY(sameLevel(store, 4, before, 4));
    QVERIFY(sameLevel(store, 5, before, 4));
    QCOMPARE(store.scenarLine(5, 3), QByteArray(" 2,\"after gaps\""));
    QCOMPARE(store.scenarLine(5, 999), QByteArray(" 3,\"last\""));

    // Later writes to the copy leave the source alone, and a blank source empties the target.
    store.setScenarLine(5, 3, " 9,\"changed\"");
    store.setCell(5, 5, 0, 'x');
    QVERIFY(sameLevel(store, 4, before, 4));
    // Level 6 was never written, so this copy has to remove the row, decor, flag and lines that
    // level 5 held.
    QVERIFY(store.CopyLevel(6, 5));
    QVERIFY(isBlank(store, 5));
    // A level copied onto itself counts as a success and must come out unchanged, not emptied.
    QVERIFY(store.CopyLevel(4, 4));
    QVERIFY(sameLevel(store, 4, before, 4));
}

void TestLevelStore::blankLevelAndCount()
{
    LevelStore store;
    fill(store, 2);
    store.BlankLevel(2);
    QVERIFY(isBlank(store, 2));

    // The start-up step writes rows only; the other tables stay.
    fill(store, 3);
    store.blankRows(3);
    QCOMPARE(store.mapRow(3, 5), LevelStore::blankRow(5));
    QCOMPARE(store.levelDecor(3), quint8(7));
    QCOMPARE(store.scenarLineExtent(3), 1000);

    fill(store, 10);
    fill(store, 999);
    // Level 3 still has its decor and lines here, so all three levels checked below hold something
    // to remove.
    store.blankAll();
    for (int level : {3, 10, 999})
        QVERIFY(isBlank(store, level));

    // The count is clamped to the range 0 to 1000: 1001 gives 1000 and -3 gives 0.
    for (const auto &[set, text] : std::vector<std::pair<int, QByteArray>>{
                 {0, "0"}, {1, "1"}, {27, "27"}, {1000, "1000"}, {1001, "1000"}, {-3, "0"}}) {
        store.setLevelCount(set);
        QCOMPARE(store.NbLevel(), text);
        QCOMPARE(store.levelCount(), text.toInt());
    }
}

void TestLevelStore::scenarioLines()
{
    LevelStore store;
    // A flag turned off keeps the text; the map file just leaves it out.
    fill(store, 0);
    store.setLevelScenar(0, 0);
    store.setLevelScenar(0, 1);
    QCOMPARE(store.scenarLine(0, 999), QByteArray(" 3,\"last\""));
    QCOMPARE(store.nonEmptyScenarLineCount(0), 3);

    // Storing a shorter text after a longer one empties every line beyond the new end.
    QVERIFY(store.setScenarLines(0, {" 1,\"x\"", "", " 1,\"y\""}));
    // The empty line in the middle counts: three entries give an extent of 3, though only two hold
    // text.
    QCOMPARE(store.scenarLineExtent(0), 3);
    QCOMPARE(store.scenarLine(0, 999), QByteArray());
    QVERIFY(store.setScenarLines(0, {}));
    QCOMPARE(store.scenarLineExtent(0), 0);

    // More than 1000 lines: only the first 1000 are kept.
    QVERIFY(store.setScenarLines(0, std::vector<QByteArray>(1200, " 1,\"z\"")));
    QCOMPARE(store.scenarLineExtent(0), 1000);

    // Lines changed in the middle keep their neighbours, also in a copy that shares them.
    store.setScenarLines(0, {"aa", "bbb", "", "dddd"});
    QVERIFY(store.CopyLevel(0, 1));
    QVERIFY(store.setScenarLine(0, 1, "a much longer text"));
    QVERIFY(store.setScenarLine(0, 2, "c"));
    QVERIFY(store.setScenarLine(0, 0, "x"));
    QVERIFY(store.setScenarLine(0, 6, "after a gap"));
    const QByteArrayList expected = {"x", "a much longer text", "c", "dddd", "", "", "after a gap"};
    QCOMPARE(store.scenarLineExtent(0), int(expected.size()));
    for (int line = 0; line < int(expected.size()); ++line)
        QCOMPARE(store.scenarLine(0, line), expected.at(line));
    QCOMPARE(store.scenarLine(1, 1), QByteArray("bbb"));
    QCOMPARE(store.scenarLine(1, 3), QByteArray("dddd"));
    QVERIFY(store.setScenarLine(0, 1, ""));
    QCOMPARE(store.scenarLine(0, 2), QByteArray("c"));
    QCOMPARE(store.nonEmptyScenarLineCount(0), 4);

    // Emptying the last line trims the extent back to the last used one.
    store.setScenarLines(0, {" 1,\"x\"", "", " 1,\"y\""});
    store.setScenarLine(0, 2, {});
    QCOMPARE(store.scenarLineExtent(0), 1);
}

// This main creates no GUI application, so no display is needed. The moc output is included after
// it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestLevelStore)
#include "tst_levelstore.moc"
