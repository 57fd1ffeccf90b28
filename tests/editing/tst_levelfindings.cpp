/*
 * Checks what is reported about one level, both the rules it breaks and the warnings about what
 * the player cannot reach. Each table row describes a level as short text items that place()
 * writes into a store; describe() and expand() then bring the result and the expectation to one
 * common text. Two randomised tests go further, one comparing the rules with RuleCheck, the other
 * comparing the warnings with ReferenceReach, a breadth-first search of the test's own. The levels
 * under test sit at index 0 of a store local to each test, so the tests share no state.
 */
#include "document/levelstore.h"
#include "editing/levelfindings.h"
#include "editing/rulecheck.h"

#include <QRandomGenerator>
#include <QtTest>

#include <deque>

using namespace Vortalis;

namespace {

// Indexed directly by the kind of a finding in describe(), so the order must follow that
// enumeration and a new kind needs its label at the same place.
const char *const kKindNames[] = {
        "fire-column", "enemies", "vision", "traps", "mines",    "bonus", "fire",
        "tele-repeat", "tele-a",  "tele-b", "exit",  "enclosed", "door",  "key",
};

// Cells written "r,c", "r,c1-c2" (a run along a row) or "r1-r2,c" (down a column).
std::vector<LevelCell> cellsOf(const QString &text)
{
    // Without a dash the split gives one element, both first and last, so a single number is a
    // range of one. Both parts may be ranges at once: "2-4,1-30" gives 3 rows of 30, 90 cells.
    // Each item needs its comma, since rc.at(1) is read unchecked.
    std::vector<LevelCell> cells;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList rc = item.split(QLatin1Char(','));
        const QStringList rows = rc.at(0).split(QLatin1Char('-'));
        const QStringList columns = rc.at(1).split(QLatin1Char('-'));
        for (int row = rows.first().toInt(); row <= rows.last().toInt(); ++row) {
            for (int column = columns.first().toInt(); column <= columns.last().toInt(); ++column)
                cells.push_back({qint8(row), qint8(column)});
        }
    }
    return cells;
}

// Each item is a code and its cells: "m@1-22,15", "b@4,4".
void place(LevelStore &store, const QStringList &items)
{
    // A later item overwrites an earlier one, which the tables use to cut openings: "m@1-22,15"
    // followed by "e@3,15" leaves a wall with a guard standing in it at row 3.
    for (const QString &item : items) {
        const char code = item.at(0).toLatin1();
        // The code and the '@' take one character each, so the cells start at index 2. This also
        // keeps the mine code '-' apart from the dash of a range, as in "-@2-4,1-30".
        for (const LevelCell &cell : cellsOf(item.mid(2)))
            store.setCell(0, cell.row, cell.column, code);
    }
}

// Order counts in this text, that of the findings and that of the cells in each, so a comparison
// also fails when the right cells come in the wrong order.
QString describe(const std::vector<Finding> &findings)
{
    QStringList parts;
    for (const Finding &finding : findings) {
        QStringList cells;
        for (const LevelCell &cell : finding.cells)
            cells << QStringLiteral("%1,%2").arg(cell.row).arg(cell.column);
        parts << QStringLiteral("%1: %2").arg(kKindNames[finding.kind], cells.join(' '));
    }
    return parts.join(QStringLiteral("; "));
}

// The same form from the cells written as place() takes them.
QString expand(const QString &expected)
{
    // Ranges are unrolled: "enclosed: 5-6,20" becomes "enclosed: 5,20 6,20", as describe() writes
    // it. Nothing is sorted, so the tables must list cells in the order the findings do.
    QStringList parts;
    for (const QString &part : expected.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        QStringList cells;
        for (const LevelCell &cell : cellsOf(part.mid(colon + 1)))
            cells << QStringLiteral("%1,%2").arg(cell.row).arg(cell.column);
        parts << QStringLiteral("%1: %2").arg(part.left(colon), cells.join(' '));
    }
    return parts.join(QStringLiteral("; "));
}

// Blanking has to come before the decor and the items, which it would otherwise wipe.
LevelStore levelOf(int decor, const QStringList &items)
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(1);
    store.setLevelDecor(0, decor);
    place(store, items);
    return store;
}

// Where the player can go, found the plain way, cell by cell, for the warnings.
struct ReferenceReach
{
    bool reached[kRowCount][kColumnCount]{};

    explicit ReferenceReach(const LevelStore &store)
    {
        // Reads the level as it stands after the wall repair, with the ring closed and the start
        // cell free whatever the store holds there. The search would otherwise leave through a
        // hole in the ring.
        auto code = [&](int row, int column) {
            return RuleCheck::repairedCode(row, column, store.cell(0, row, column));
        };
        // Returns every point with the code, so when a teleporter code is repeated, all its points
        // count as destinations.
        auto cellsWith = [&](char wanted) {
            std::vector<std::pair<int, int>> cells;
            for (int row = 0; row < kRowCount; ++row)
                for (int column = 0; column < kColumnCount; ++column)
                    if (code(row, column) == wanted)
                        cells.push_back({row, column});
            return cells;
        };
        const char partner[2][2] = {{'1', '2'}, {'3', '4'}};
        std::deque<std::pair<int, int>> queue{{1, 1}};
        // Marked by hand because only visit() marks cells; otherwise the first neighbour would
        // queue the start again.
        reached[1][1] = true;
        auto visit = [&](int row, int column) {
            if (row < 0 || row >= kRowCount || column < 0 || column >= kColumnCount)
                return;
            // Only walls stop the player; guards, traps, mines and doors are passed like floor.
            // Testing for reached cells keeps a cell from being queued twice, which is what ends
            // the search when teleporters lead back.
            if (reached[row][column] || code(row, column) == 'm')
                return;
            reached[row][column] = true;
            queue.push_back({row, column});
        };
        while (!queue.empty()) {
            // A copy, not a reference: pop_front() destroys the element while row and column are
            // still needed.
            const auto [row, column] = queue.front();
            queue.pop_front();
            visit(row - 1, column);
            visit(row + 1, column);
            visit(row, column - 1);
            visit(row, column + 1);
            // Stepping on a point leads to all points of the partner code, in both directions:
            // side 0 goes from '1' to '2', side 1 from '2' to '1'. With no partner on the level,
            // cellsWith() is empty and nothing is added.
            for (const auto &pair : partner) {
                for (int side = 0; side < 2; ++side) {
                    if (code(row, column) != pair[side])
                        continue;
                    for (const auto &[r, c] : cellsWith(pair[1 - side]))
                        visit(r, c);
                }
            }
        }
    }
};

} // namespace

class TestLevelFindings : public QObject
{
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void messages();
    void agreesWithTheRuleCheck();
    void reachMatchesAPlainSearch();
};

// The expected text gives the broken rules first, then the warnings, as findings() joins them.
// Decor 2 is used where a row needs a fire without the "fire" finding that decor 0 brings.
void TestLevelFindings::findings_data()
{
    QTest::addColumn<int>("decor");
    QTest::addColumn<QStringList>("level");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blank") << 0 << QStringList{} << QString();

    // The rules, each with the cells it is about.
    QTest::newRow("fire sharing two columns")
            << 2 << QStringList{"f@5,3", "v@9,3", "T@2,10", "f@12,10", "f@6,8", "v@2,9"}
            << "fire-column: 2,10 5,3 9,3 12,10";
    // 30 + 20 + 1 = 51, so e, G and f all count. The fire shares column 5 with an e and a G, yet
    // no fire-column is expected, unlike with the v and the T of the row above.
    QTest::newRow("51 enemies") << 2 << QStringList{"e@2,1-30", "G@3,1-20", "f@20,5"}
                                << "enemies: 2,1-30 3,1-20 20,5";
    QTest::newRow("101 vision points")
            << 0 << QStringList{"t@2-4,1-30", "t@5,1-11"} << "vision: 2-4,1-30 5,1-11";
    QTest::newRow("51 traps") << 0 << QStringList{"k@2,1-30", "k@3,1-21"} << "traps: 2,1-30 3,1-21";
    QTest::newRow("101 mines") << 0 << QStringList{"-@2-4,1-30", "-@5,1-11"}
                               << "mines: 2-4,1-30 5,1-11";
    // Placed in reverse to show that cells are listed by position in the level, not by order of
    // placing.
    QTest::newRow("two bonuses") << 0 << QStringList{"b@20,20", "b@4,4"} << "bonus: 4,4 20,20";
    QTest::newRow("fire in the castle") << 0 << QStringList{"f@3,3", "f@4,10"} << "fire: 3,3 4,10";
    QTest::newRow("two points of each A code")
            << 0 << QStringList{"1@3,3", "1@3,5", "2@10,10", "2@10,12", "3@12,3", "4@12,4"}
            << "tele-repeat: 3,3 3,5 10,10 10,12";
    // The single 4 at 7,7 is listed along with the two 3s: the repeat finding takes in both codes
    // of the pair. Two 3s against one 4 also leave the pair unmatched, hence tele-b.
    QTest::newRow("a B point twice")
            << 0 << QStringList{"1@3,3", "2@4,4", "3@5,5", "3@6,6", "4@7,7"}
            << "tele-repeat: 5,5 6,6 7,7; tele-b: 5,5 6,6 7,7";
    QTest::newRow("A entry without its exit") << 0 << QStringList{"1@3,3"} << "tele-a: 3,3";
    QTest::newRow("B exit without its entry") << 0 << QStringList{"4@12,12"} << "tele-b: 12,12";
    // Whatever stands on the ring or the start cell is gone once the wall is repaired.
    QTest::newRow("objects on the ring and the start cell")
            << 0 << QStringList{"b@0,5", "b@23,5", "1@5,0", "3@6,31", "f@1,1", "m@1,1"}
            << QString();

    // The warnings.
    QTest::newRow("start cell enclosed")
            << 0 << QStringList{"m@1,2", "m@2,1-2", "v@10,10"} << "exit: 22,30; enclosed: 10,10";
    // Walls at 21,30 and 22,29 close the two inner sides of 22,30; the ring closes the other two.
    QTest::newRow("exit walled off") << 0 << QStringList{"m@21,29-30", "m@22,29"} << "exit: 22,30";
    QTest::newRow("exit cell a wall") << 0 << QStringList{"m@22,30"} << "exit: 22,30";
    // The wall in column 15 covers rows 1 to 22, the full inner height, so only a teleporter leads
    // to the columns beyond it.
    QTest::newRow("exit through a teleporter pair")
            << 0 << QStringList{"m@1-22,15", "1@5,5", "2@5,20", "v@9,25"} << QString();
    QTest::newRow("the pair works both ways")
            << 0 << QStringList{"m@1-22,15", "2@5,5", "1@5,20", "v@9,25"} << QString();
    QTest::newRow("B pair leads across, A stays on one side")
            << 0 << QStringList{"m@1-22,15", "1@5,5", "2@6,5", "3@7,5", "4@5,20"} << QString();
    QTest::newRow("a pair with one point missing")
            << 0 << QStringList{"m@1-22,15", "1@5,5", "v@9,25"}
            << "tele-a: 5,5; exit: 22,30; enclosed: 9,25";
    // The T and the e are shut in as well but not listed. One c and one p together raise neither
    // the door nor the key warning.
    QTest::newRow("three objects boxed in")
            << 0 << QStringList{"m@9,9-13", "m@13,9-13", "m@10-12,9", "m@10-12,13", "c@10,10",
                                "v@11,11",  "p@12,12",   "T@11,10",   "e@10,12"}
            << "enclosed: 10,10 11,11 12,12";
    QTest::newRow("a corner does not let through")
            << 0 << QStringList{"m@9,10", "m@11,10", "m@10,9", "m@10,11", "b@10,10"}
            << "enclosed: 10,10";
    // Columns 16 to 24 hold the nine codes watched, the same as in reachMatchesAPlainSearch(); the
    // T at 25 and the k at 26 are enclosed but not reported.
    QTest::newRow("every watched object enclosed")
            << 0 << QStringList{"m@1-22,15", "v@2,16", "c@2,17", "p@2,18", "b@2,19", "1@2,20",
                                "2@2,21",    "3@2,22", "4@2,23", "t@2,24", "T@2,25", "k@2,26"}
            << "exit: 22,30; enclosed: 2,16-24";
    // Four full walls, each with one cell overwritten by e, k, - or p. The key at 2,2 keeps the
    // door from raising a warning of its own.
    QTest::newRow("guards, traps, mines and doors let through")
            << 0 << QStringList{"m@1-22,15", "e@3,15",    "m@1-22,20", "k@4,20", "m@1-22,25",
                                "-@5,25",    "m@1-22,28", "p@6,28",    "c@2,2"}
            << QString();
    QTest::newRow("doors without a key") << 0 << QStringList{"p@6,6", "p@5,5"} << "door: 5,5 6,6";
    QTest::newRow("a key without a door") << 0 << QStringList{"c@7,7"} << "key: 7,7";
    QTest::newRow("a rule and warnings together")
            << 0 << QStringList{"m@1-22,15", "1@5,20", "1@6,20", "p@2,2"}
            << "tele-repeat: 5,20 6,20; tele-a: 5,20 6,20; exit: 22,30; enclosed: 5-6,20; "
               "door: 2,2";
}

void TestLevelFindings::findings()
{
    QFETCH(int, decor);
    QFETCH(QStringList, level);
    QFETCH(QString, expected);

    const LevelStore store = levelOf(decor, level);
    const LevelFindings findings = LevelFindings::ofLevel(store, 0);
    std::vector<Finding> all = findings.problems;
    all.insert(all.end(), findings.warnings.begin(), findings.warnings.end());
    QCOMPARE(describe(all), expand(expected));
    // The joined text cannot show which list a finding came from, so the split is checked
    // separately.
    for (const Finding &problem : findings.problems)
        QVERIFY(!problem.isWarning());
    for (const Finding &warning : findings.warnings)
        QVERIFY(warning.isWarning());
    // Warnings are never rules broken.
    QCOMPARE(findings.problemSet(), RuleCheck::levelProblemSet(store, 0));
}

void TestLevelFindings::messages()
{
    // The wall encloses the v and the c at 2,17, hence 2 objects; the c at 5,5 stays reachable.
    // Two keys without a door still give one message.
    const LevelStore store
            = levelOf(0, {"m@1-22,15", "v@2,16", "c@2,17", "1@3,3", "f@4,4", "c@5,5", "m@22,30"});
    const LevelFindings findings = LevelFindings::ofLevel(store, 0);
    QCOMPARE(findings.problemMessages(), RuleCheck::levelProblems(store, 0));
    QCOMPARE(findings.warningMessages(),
             (QStringList{QStringLiteral("La sortie ne peut pas être atteinte depuis l'entrée"),
                          QStringLiteral("2 objets ne peuvent pas être atteints"),
                          QStringLiteral("Clé sans porte")}));
    QCOMPARE(LevelFindings::objectsUnreachableMessage(1),
             QStringLiteral("1 objet ne peut pas être atteint"));
    QCOMPARE(LevelFindings::doorWithoutKeyMessage(), QStringLiteral("Porte sans clé"));
    QVERIFY(LevelFindings::ofLevel(store, kLevelCapacity).isEmpty());
    QVERIFY(LevelFindings::ofLevel(store, -1).isEmpty());
}

// The findings count the cells themselves; on any level their rules are the rule check's.
void TestLevelFindings::agreesWithTheRuleCheck()
{
    // The fixed seed gives the same levels on each run, so a failing round can be reproduced.
    QRandomGenerator random(33);
    static const char kCodes[] = " mvveETcpktGbf-1234gx\0\xff";
    // The length is passed because the codes include a zero byte, where a plain conversion would
    // stop; minus one drops the terminator.
    const QByteArray codes(kCodes, sizeof kCodes - 1);
    LevelStore store;
    store.blankAll();
    store.setLevelCount(1);
    for (int round = 0; round < 400; ++round) {
        // Sparse and dense levels alike, so that limits are crossed both ways.
        const int density = int(random.bounded(100));
        for (int row = 0; row < kRowCount; ++row) {
            for (int column = 0; column < kColumnCount; ++column) {
                const bool object = int(random.bounded(100)) < density;
                store.setCell(0, row, column,
                              object ? codes.at(random.bounded(int(codes.size()))) : ' ');
            }
        }
        store.setLevelDecor(0, int(random.bounded(4)));
        const LevelFindings findings = LevelFindings::ofLevel(store, 0);
        QCOMPARE(findings.problemSet(), RuleCheck::levelProblemSet(store, 0));
    }
}

// Walls and teleporters at random: the exit warning and the enclosed objects are what a plain
// search from the start cell finds.
void TestLevelFindings::reachMatchesAPlainSearch()
{
    QRandomGenerator random(1033);
    const QByteArray objects("vcpb1234t");
    LevelStore store;
    store.blankAll();
    store.setLevelCount(1);
    for (int round = 0; round < 300; ++round) {
        const int walls = 20 + int(random.bounded(45));
        for (int row = 0; row < kRowCount; ++row) {
            for (int column = 0; column < kColumnCount; ++column) {
                const int roll = int(random.bounded(100));
                char code = ' ';
                // One roll decides: with walls at 30, 0 to 29 gives a wall, 30 to 33 an object and
                // the rest floor.
                if (roll < walls)
                    code = 'm';
                else if (roll < walls + 4)
                    code = objects.at(random.bounded(int(objects.size())));
                store.setCell(0, row, column, code);
            }
        }
        const ReferenceReach reference(store);
        std::vector<LevelCell> enclosed;
        // The ring is skipped because the repair makes it wall. Going row by row matters, as the
        // two lists are compared element by element.
        for (int row = 1; row < kRowCount - 1; ++row) {
            for (int column = 1; column < kColumnCount - 1; ++column) {
                const char code = RuleCheck::repairedCode(row, column, store.cell(0, row, column));
                if (objects.contains(code) && !reference.reached[row][column])
                    enclosed.push_back({qint8(row), qint8(column)});
            }
        }
        const LevelFindings findings = LevelFindings::ofLevel(store, 0);
        bool exitWarned = false;
        std::vector<LevelCell> warned;
        for (const Finding &warning : findings.warnings) {
            // The assignment below relies on a single finding holding all the enclosed cells; a
            // second one would replace the first.
            exitWarned = exitWarned || warning.kind == Finding::ExitUnreachable;
            if (warning.kind == Finding::ObjectsUnreachable)
                warned = warning.cells;
        }
        QCOMPARE(exitWarned, !reference.reached[kRowCount - 2][kColumnCount - 2]);
        QVERIFY2(warned == enclosed, qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

QTEST_GUILESS_MAIN(TestLevelFindings)
#include "tst_levelfindings.moc"
