/*
 * Checks the rules a level must meet before it can be run, the French messages that report a
 * breach, the repair of the outer wall, and the counts shown on the level page. Levels are built
 * from short text recipes, then judged in two ways that must agree: directly as stored, and after
 * the ring and start cell have been repaired. The table of recipes pins each limit from both
 * sides, and a run over random levels compares the two ways on far more mixtures.
 */
#include "document/levelstore.h"
#include "editing/levelcounts.h"
#include "editing/rulecheck.h"

#include <QtTest>

#include <set>

using namespace Vortalis;

namespace {

// The messages in the order the user is told of them, numbered from 1.
const char *const kMessages[] = {
        ("Les boules de feu ne peuvent pas etre placées sur la meme colonne que : des vies, des "
         "tireurs d'élite, des clés, des portes, des pieges, des bonus, des mines et des "
         "téléproteurs"),
        "Le nombre d'enemi est trop important veuiller vous limiter à 50.",
        ("Le nombre de points de vision de tireur l'élite est trop important veuiller vous "
         "limiter à 100."),
        "Le nombre de pieges est trop important veuiller vous limiter à 50.",
        "Le nombre de mines est trop important veuiller vous limiter à 100.",
        "Un seul niveau bonus est autorisé",
        "Le feu n'est permis que dans les niveaux le volcan",
        "Un seul teleporteur de chaque type est autorisé",
        "Point de sortie du teleporteur A requis.",
        "Point de sortie du teleporteur B requis.",
};

// Messages count from 1 and the array from 0, so number must lie in 1 to 10. The texts hold
// accented letters, hence the decoding from UTF-8.
QString message(int number)
{
    return QString::fromUtf8(kMessages[number - 1]);
}

// Fills a level from a small recipe: "e*51" puts 51 "e" in the next free inner cells, row by
// row from row 2; "f@5,3" puts "f" at row 5, column 3.
void place(LevelStore &store, int level, const QStringList &recipe)
{
    // Cells filled so far, so that a later "*" item flows around them. An "@" item does not look
    // here and overwrites what it lands on, so fixed positions belong before the crowds in a
    // recipe.
    std::set<std::pair<int, int>> used;
    for (const QString &item : recipe) {
        const char code = item.at(0).toLatin1();
        if (item.at(1) == QLatin1Char('@')) {
            const QStringList rc = item.mid(2).split(QLatin1Char(','));
            const int row = rc.at(0).toInt();
            const int column = rc.at(1).toInt();
            store.setCell(level, row, column, code);
            used.insert({row, column});
            continue;
        }
        int left = item.mid(2).toInt();
        // Row 1 is left out because its first inner cell is the start cell, which the repair
        // clears. Rows 2 to 22 and columns 1 to 30 give 630 places. Each item scans again from row
        // 2, so "e*10" takes columns 1 to 10 and a following "E*10" columns 11 to 20.
        for (int row = 2; row < kRowCount - 1 && left > 0; ++row) {
            for (int column = 1; column < kColumnCount - 1 && left > 0; ++column) {
                if (used.count({row, column}))
                    continue;
                store.setCell(level, row, column, code);
                used.insert({row, column});
                --left;
            }
        }
        // A recipe too large for the level would quietly test a smaller count, so it fails here.
        // The macro returns from this helper only; the calling test carries on with the failure
        // recorded.
        QVERIFY2(left == 0, qPrintable(item));
    }
}

} // namespace

class TestRuleCheck : public QObject
{
    Q_OBJECT
private slots:
    void problems_data();
    void problems();
    void combinedReport();
    void noProblemNoReport();
    void repairOuterWall();
    void repairLeavesOtherLevelsAlone();
    void levelCheckAgreesWithCountsOfTheRepairedCopy();
    void countTexts();
};

void TestRuleCheck::problems_data()
{
    QTest::addColumn<int>("decor");
    QTest::addColumn<QStringList>("recipe");
    // Message numbers in ascending order; the comparison is between lists, so the order in which
    // problems are told is tested too.
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("blank level") << 0 << QStringList{} << QList<int>{};
    QTest::newRow("50 enemies of every kind")
            << 2 << QStringList{"e*10", "E*10", "G*10", "g*10", "f*10"} << QList<int>{};
    // Fireballs count as enemies as well: four kinds at 10 each plus 11 fireballs make 51. Decor 2
    // permits fire, so message 7 stays out of this row.
    QTest::newRow("51 enemies") << 2 << QStringList{"e*10", "E*10", "G*10", "g*10", "f*11"}
                                << QList<int>{2};
    QTest::newRow("50 fireballs in the volcano") << 2 << QStringList{"f*50"} << QList<int>{};
    // The 50 fireballs are within the enemy limit, so the decor alone brings message 7. They
    // spread over all 30 inner columns, yet message 1 needs another object in a fire column.
    QTest::newRow("50 fireballs in the castle") << 0 << QStringList{"f*50"} << QList<int>{7};
    QTest::newRow("one fireball in the desert") << 9 << QStringList{"f*1"} << QList<int>{7};
    QTest::newRow("100 vision points") << 0 << QStringList{"t*100"} << QList<int>{};
    QTest::newRow("101 vision points") << 0 << QStringList{"t*101"} << QList<int>{3};
    QTest::newRow("50 traps") << 0 << QStringList{"k*50"} << QList<int>{};
    QTest::newRow("51 traps") << 0 << QStringList{"k*51"} << QList<int>{4};
    QTest::newRow("100 mines") << 0 << QStringList{"-*100"} << QList<int>{};
    QTest::newRow("101 mines") << 0 << QStringList{"-*101"} << QList<int>{5};
    QTest::newRow("one bonus") << 0 << QStringList{"b*1"} << QList<int>{};
    QTest::newRow("two bonuses") << 0 << QStringList{"b*2"} << QList<int>{6};
    QTest::newRow("snipers and lives are no enemies")
            << 0 << QStringList{"T*200", "v*200"} << QList<int>{};
    QTest::newRow("unknown codes count for nothing")
            << 0 << QStringList{"x*100", "Z*100", "0*100", "5*100"} << QList<int>{};

    QTest::newRow("fire and life in one column")
            << 2 << QStringList{"f@5,3", "v@9,3"} << QList<int>{1};
    QTest::newRow("fire and life in two columns")
            << 2 << QStringList{"f@5,3", "v@9,4"} << QList<int>{};
    QTest::newRow("fire and sniper in one column")
            << 2 << QStringList{"f@5,7", "T@20,7"} << QList<int>{1};
    QTest::newRow("fire and trap in one column")
            << 2 << QStringList{"f@5,30", "k@2,30"} << QList<int>{1};
    QTest::newRow("fire and mine in one column")
            << 2 << QStringList{"f@5,12", "-@6,12"} << QList<int>{1};
    // Guards and vision points may share a column with fire; only the objects named in message 1
    // clash with it.
    QTest::newRow("fire and a guard in one column")
            << 2 << QStringList{"f@5,12", "e@6,12", "t@7,12"} << QList<int>{};
    QTest::newRow("many clashing columns give one message")
            << 2 << QStringList{"f@5,3", "c@6,3", "f@5,8", "p@9,8", "f@5,9", "b@10,9"}
            << QList<int>{1};
    QTest::newRow("fire next to a key in the castle")
            << 0 << QStringList{"f@5,3", "c@6,3"} << QList<int>{1, 7};

    QTest::newRow("teleporter A paired") << 0 << QStringList{"1*1", "2*1"} << QList<int>{};
    QTest::newRow("both teleporters paired")
            << 0 << QStringList{"1*1", "2*1", "3*1", "4*1"} << QList<int>{};
    // Message 8 goes with a repeated point, messages 9 and 10 with unequal numbers of the pair's
    // two codes. Two of each are repeated but equal, so 8 stands alone; one "3" against two "4"
    // gives both 8 and 10.
    QTest::newRow("two of each A point") << 0 << QStringList{"1*2", "2*2"} << QList<int>{8};
    QTest::newRow("A entry alone") << 0 << QStringList{"1*1"} << QList<int>{9};
    QTest::newRow("A exit alone") << 0 << QStringList{"2*1"} << QList<int>{9};
    QTest::newRow("B exit alone") << 0 << QStringList{"4*1"} << QList<int>{10};
    QTest::newRow("one B entry, two B exits")
            << 0 << QStringList{"3*1", "4*2"} << QList<int>{8, 10};
    QTest::newRow("three of 1, one of 3") << 0 << QStringList{"1*3", "3*1"} << QList<int>{8, 9, 10};
    QTest::newRow("fire on a teleporter column outside the volcano")
            << 0 << QStringList{"f@4,4", "1@8,4"} << QList<int>{1, 7, 9};
    // Whatever stands on the ring or the start cell is gone once the wall is repaired.
    QTest::newRow("objects on the ring and the start cell")
            << 0 << QStringList{"b@0,5", "b@23,5", "1@5,0", "3@6,31", "f@1,1"} << QList<int>{};
    QTest::newRow("fire in a decor that only a file brings")
            << 12 << QStringList{"f@5,3"} << QList<int>{7};
    // Each breach has its own source: the life under the fire in column 1 gives 1, the fireball
    // plus 50 guards makes 51 enemies for 2, and decor 0 turns the same fireball into 7. The
    // doubled "1" without a "2" gives 8 and 9, and the lone "3" gives 10.
    QTest::newRow("everything at once")
            << 0
            << QStringList{"f@2,1", "v@3,1", "e*50", "t*101", "k*51", "-*101", "b*2", "1*2", "3*1"}
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

void TestRuleCheck::problems()
{
    QFETCH(int, decor);
    QFETCH(QStringList, recipe);
    QFETCH(QList<int>, expected);

    LevelStore store;
    store.blankAll();
    const int level = 4;
    store.setLevelDecor(level, decor);
    place(store, level, recipe);
    QStringList wanted;
    for (int number : expected)
        wanted << message(number);

    // Asked of the level as it is, the check works on a repaired copy and changes nothing.
    const LevelStore before = store;
    QCOMPARE(RuleCheck::levelProblems(store, level), wanted);

    // The counts the level page shows mark exactly what the messages tell.
    const LevelCounts counts = LevelCounts::ofLevel(store, level);
    using Item = LevelCounts::Item;
    // Message 1 has no entry because it concerns shared columns, not an amount that one counter
    // could show.
    const std::pair<Item, int> byMessage[] = {
            {LevelCounts::Enemies, 2}, {LevelCounts::VisionPoints, 3}, {LevelCounts::Traps, 4},
            {LevelCounts::Mines, 5},   {LevelCounts::Bonus, 6},        {LevelCounts::Fireballs, 7}};
    for (const auto &[item, number] : byMessage)
        QVERIFY2(counts.isOver(item) == expected.contains(number),
                 qPrintable(LevelCounts::label(item)));
    // Message 8 is told once for both teleporters.
    const bool a = counts.isOver(LevelCounts::TeleporterA);
    const bool b = counts.isOver(LevelCounts::TeleporterB);
    // Message 8 does not say which teleporter it means, so it can only be tied to either counter
    // being over. Messages 9 and 10 name theirs, and the next two lines tie each to its own
    // counter.
    QCOMPARE(a || b, expected.contains(8) || expected.contains(9) || expected.contains(10));
    QVERIFY(!expected.contains(9) || a);
    QVERIFY(!expected.contains(10) || b);

    for (int row = 0; row < kRowCount; ++row)
        QCOMPARE(store.mapRow(level, row), before.mapRow(level, row));

    // From here the store itself is repaired. problems() must then give the list that
    // levelProblems() gave for the unrepaired level, which shows that both judge the same state.
    QVERIFY(RuleCheck::repairOuterWall(store, level));
    QCOMPARE(RuleCheck::problems(store, level), wanted);
}

void TestRuleCheck::combinedReport()
{
    LevelStore store;
    store.blankAll();
    place(store, 0, {"e*51", "b*2"});
    // Each problem ends with its own line break, one more leaves an empty line, and the closing
    // sentence has no break after it. problemText() gives the first part alone.
    const QString expected = message(2) + "\r\n" + message(6) + "\r\n\r\n"
            + QString::fromUtf8("La carte ne peut pas etre executée tant que le(s) probleme(s) "
                                "ne sera pas resolu");
    QCOMPARE(RuleCheck::report(RuleCheck::problems(store, 0)), expected);
    QCOMPARE(RuleCheck::problemText(RuleCheck::problems(store, 0)),
             message(2) + "\r\n" + message(6) + "\r\n");
}

void TestRuleCheck::noProblemNoReport()
{
    LevelStore store;
    store.blankAll();
    // With no problems the report is empty altogether, without the closing sentence that would say
    // the map cannot be run.
    QCOMPARE(RuleCheck::report(RuleCheck::problems(store, 0)), QString());
    // Out of the store: nothing to tell and nothing changed.
    QVERIFY(RuleCheck::problems(store, -1).isEmpty());
    QVERIFY(RuleCheck::problems(store, kLevelCapacity).isEmpty());
    QVERIFY(RuleCheck::levelProblems(store, -1).isEmpty());
    QVERIFY(!RuleCheck::repairOuterWall(store, kLevelCapacity));
}

void TestRuleCheck::repairOuterWall()
{
    LevelStore store;
    const int level = 7;
    for (int row = 0; row < kRowCount; ++row)
        store.setMapRow(level, row, QByteArray(kColumnCount, 'v'));
    // A wall on the start cell shows that the repair turns this cell into floor, not merely that
    // it removes lives.
    store.setCell(level, 1, 1, 'm');

    QVERIFY(RuleCheck::repairOuterWall(store, level));
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            const bool ring
                    = row == 0 || row == kRowCount - 1 || column == 0 || column == kColumnCount - 1;
            const char expected = ring ? 'm' : (row == 1 && column == 1 ? ' ' : 'v');
            QVERIFY2(store.cell(level, row, column) == expected,
                     qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
        }
    }
    // The lives that stood on the ring are gone from the count too.
    QCOMPARE(RuleCheck::count(store, level).objectColumns.count(), size_t(30));

    // Counts as large as a level allows stay apart.
    RuleCheck::Cells fire;
    fire.fill('f');
    const RuleCheck::Counts all = RuleCheck::count(fire);
    QCOMPARE(all.enemies, kRowCount * kColumnCount);
    QCOMPARE(all.fireballs, kRowCount * kColumnCount);
    QCOMPARE(all.visionPoints + all.traps + all.mines + all.bonuses, 0);
    QCOMPARE(all.fireColumns.count(), size_t(kColumnCount));
}

void TestRuleCheck::repairLeavesOtherLevelsAlone()
{
    LevelStore store;
    store.setMapRow(2, 0, "eeee");
    store.setMapRow(3, 0, "eeee");
    // Level 2 lies just before the repaired one, so a write that starts too early would show
    // there. Its first four cells are enough to tell, as the repair would have made them wall.
    RuleCheck::repairOuterWall(store, 3);
    QCOMPARE(store.mapRow(2, 0).toByteArray().left(4), QByteArray("eeee"));
    QCOMPARE(store.mapRow(3, 0), QByteArrayView(QByteArray(kColumnCount, 'm')));
}

// The check of a stored level reads only its inside, in place, and adds the repaired ring's share;
// the counts of a repaired copy go through every cell. Random levels from empty to full, of every
// code and of bytes the catalogue does not list, must give both the same answer.
void TestRuleCheck::levelCheckAgreesWithCountsOfTheRepairedCopy()
{
    const QByteArray codes = QByteArrayLiteral(" mveETcptkGbf-1234g") + "xZ\x80\xff\0";
    // The fixed seed gives the same levels on each run, so the level and density in a failure
    // message are enough to find the case again.
    QRandomGenerator random(20261220);
    LevelStore store;
    store.blankAll();
    for (int level = 0; level < kLevelCapacity; ++level) {
        // A few objects in most levels, crowds in some.
        const int density = level % 4 == 0 ? random.bounded(1, 101) : random.bounded(1, 8);
        RuleCheck::Cells cells;
        for (char &cell : cells) {
            const bool object = random.bounded(100) < density;
            // Cells without an object are wall or floor at random, on the ring and the start cell
            // too, so the repair has something to change in both directions.
            cell = object ? codes.at(random.bounded(int(codes.size())))
                          : (random.bounded(2) ? ' ' : 'm');
        }
        for (int row = 0; row < kRowCount; ++row)
            store.setMapRow(level, row,
                            QByteArrayView(cells.data() + row * kColumnCount, kColumnCount));
        const int decor = random.bounded(16);
        store.setLevelDecor(level, decor);

        // The array is repaired only after its rows were stored. The store keeps the raw level for
        // the in-place check, while the array becomes the repaired copy to compare with; repairing
        // earlier would make both sides start from the same clean ring.
        RuleCheck::repairOuterWall(cells);
        const RuleCheck::ProblemSet expected
                = RuleCheck::problemSet(RuleCheck::count(cells), decor);
        const QString where = QStringLiteral("level %1, density %2").arg(level).arg(density);
        QVERIFY2(RuleCheck::levelProblemSet(store, level) == expected, qPrintable(where));
        QVERIFY2(LevelCounts::ofLevel(store, level) == LevelCounts(RuleCheck::count(cells), decor),
                 qPrintable(where));
    }
}

// What the level page reads, each count against its limit; teleporter points are every cell of
// the pair, a repeated one included.
void TestRuleCheck::countTexts()
{
    LevelStore store;
    store.blankAll();
    // The bonus in row 0 and the mine in row 23 stand on the ring, so both must read as 0. Two "1"
    // codes count as two points of teleporter A although neither has an exit.
    place(store, 0, {"e*48", "t*3", "1*2", "3*1", "b@0,4", "-@23,9"});
    const LevelCounts counts = LevelCounts::ofLevel(store, 0);
    QStringList texts;
    QList<bool> over;
    for (int item = 0; item < LevelCounts::kItemCount; ++item) {
        texts << counts.text(LevelCounts::Item(item));
        over << counts.isOver(LevelCounts::Item(item));
    }
    QCOMPARE(texts,
             QStringList({"Ennemis : 48 / 50", "Points de vision : 3 / 100", "Pièges : 0 / 50",
                          "Mines : 0 / 100", "Bonus : 0 / 1", "Téléporteur A : 2 points",
                          "Téléporteur B : 1 point", "Boules de feu : 0 (Volcan seulement)"}));
    // Both teleporters are over: A has a repeated entry and no exit, B an entry without an exit.
    // Having no fireballs is within the rules even though the decor forbids them.
    QCOMPARE(over, (QList<bool>{false, false, false, false, false, true, true, false}));
    // A level outside the store gives counts of zero, and the French text takes the singular for 0
    // as it does for 1.
    QCOMPARE(LevelCounts::ofLevel(store, kLevelCapacity).text(LevelCounts::TeleporterB),
             QStringLiteral("Téléporteur B : 0 point"));
}

// Nothing here needs widgets or an event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestRuleCheck)
#include "tst_rulecheck.moc"
