/*
 * Builds maps from strings of words and checks what LevelDiff and LevelMerge report about them.
 * mapOf() turns each word into a level through fillLevel(), whose cells depend on the word and not
 * on the index, so equal words give equal levels in different maps. The diff tests compare two
 * such maps and write the records as short texts with summary(). The merge tests build a base and
 * two changed maps, then check the merged map against a fourth and the conflicts against a list of
 * texts. Two tests go to about a thousand levels, for the search and for the capacity.
 */
#include "document/leveldiff.h"
#include "document/levelmatch.h"
#include "document/levelmerge.h"
#include "document/levelstore.h"

#include <QTest>

#include <memory>

using namespace Vortalis;

namespace {

// Levels written as words: a number names a level with cells of its own (so that two numbers
// are two levels that share little), letters after it change it: c and x put two different
// codes in one cell, e another cell, d and D two other decors, s another scenario. "n", "o"
// and "p" are levels found in no base.
void fillLevel(LevelStore &store, int level, const QString &word)
{
    // A letter word takes a fixed seed, and zero means that the word starts with a number. Reading
    // at(0) needs a word that is not empty, which mapOf() ensures.
    const int seed = word.at(0) == 'n' ? 101
            : word.at(0) == 'o'        ? 102
            : word.at(0) == 'p'        ? 103
                                       : 0;
    // For "12ce" the digits are stripped one by one until "ce" is left, and the number is the
    // first 4 - 2 = 2 characters, 12. For "nc" just the n is dropped, and the seed serves as the
    // number.
    QString changes = seed ? word.mid(1) : word;
    while (!seed && !changes.isEmpty() && changes.at(0).isDigit())
        changes.remove(0, 1);
    const int number = seed ? seed : word.left(word.size() - changes.size()).toInt();
    static const char kCodes[] = "   m  v e k";
    // The start value comes from the number and not from the level index, so a level keeps its
    // cells when a test puts it elsewhere. The unsigned arithmetic wraps at 32 bits, so each run
    // draws the same cells.
    quint32 state = quint32(number) * 2654435761u + 1;
    // The outermost rows and columns are left as blankAll() made them.
    for (int row = 1; row < kRowCount - 1; ++row) {
        for (int column = 1; column < kColumnCount - 1; ++column) {
            state = state * 1664525u + 1013904223u;
            // The remainder runs from 0 to 10 and so covers the 11 codes without reaching the
            // terminating null. A change in the length of kCodes needs the 11 changed too.
            store.setCell(level, row, column, kCodes[(state >> 16) % 11]);
        }
    }
    store.setLevelDecor(level, number % 10);
    // The letters are applied from left to right, so if a word held both c and x the later one
    // would win. A letter without a case changes nothing.
    for (const QChar change : changes) {
        switch (change.unicode()) {
        // This is a change only if the generator did not already draw v here, and the same goes
        // for x and k. Check that before using either letter with a new number.
        case 'c':
            store.setCell(level, 5, 7, 'v');
            break;
        case 'x':
            store.setCell(level, 5, 7, 'k');
            break;
        // T is not among kCodes, so this letter changes the cell whatever the number is.
        case 'e':
            store.setCell(level, 10, 12, 'T');
            break;
        // Number 1 has decor 1, d gives it 2 and D gives it 3. The remainder keeps the three apart
        // at the end of the range too: 9, 0 and 1 for number 9.
        case 'd':
            store.setLevelDecor(level, (number + 1) % 10);
            break;
        case 'D':
            store.setLevelDecor(level, (number + 2) % 10);
            break;
        // The text does not depend on the number, so two sides that both put s on a level hold the
        // same scenario.
        case 's':
            store.setLevelScenar(level, 1);
            store.setScenarLines(level, {" 4,\"Autre\"", "-1,\"\"", " 2,\"texte\""});
            break;
        }
    }
}

std::unique_ptr<LevelStore> mapOf(const QString &words)
{
    auto store = std::make_unique<LevelStore>();
    // fillLevel() leaves the border cells alone, and the scenario too when the word has no s. They
    // must start blank for equal words to give equal levels.
    store->blankAll();
    const QStringList list = words.split(' ', Qt::SkipEmptyParts);
    store->setLevelCount(int(list.size()));
    for (int level = 0; level < list.size(); ++level)
        fillLevel(*store, level, list.at(level));
    return store;
}

// "+2" inserted as level 2, "-2" old level 2 deleted, "1>4" old level 1 now level 4, and
// "2=3:c1ds" old level 2, now 3, with 1 cell, its decor and its scenario changed.
QStringList summary(const LevelDiff &diff)
{
    QStringList out;
    // An inserted level has a negative before and a deleted one a negative after, so both are
    // sorted out before a text uses the two indexes together. A moved level shows its two places
    // only: changes to its contents would not appear. The order of the records is kept, so the
    // expected lists check it as well.
    for (const LevelDiff::Record &r : diff.records()) {
        if (r.before < 0)
            out << QStringLiteral("+%1").arg(r.after + 1);
        else if (r.after < 0)
            out << QStringLiteral("-%1").arg(r.before + 1);
        else if (r.moved)
            out << QStringLiteral("%1>%2").arg(r.before + 1).arg(r.after + 1);
        else
            out << QStringLiteral("%1=%2:%3%4%5")
                            .arg(r.before + 1)
                            .arg(r.after + 1)
                            .arg(r.cells.empty() ? QString()
                                                 : "c" + QString::number(r.cells.size()))
                            .arg(r.decor ? "d" : "")
                            .arg(r.scenarioChanged() ? "s" : "");
    }
    return out;
}

// Maps count as equal when their fingerprints are, so merge() needs no comparison cell by cell.
bool sameLevels(const LevelStore &a, const LevelStore &b)
{
    return LevelMatch::fingerprints(a) == LevelMatch::fingerprints(b);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table first,
// and the slot of the same name without the ending then runs once per row.
class TestLevelMatch : public QObject
{
    Q_OBJECT

private slots:
    // A level that merely shifts because another was inserted, deleted or moved gives no record.
    // In "insert", old levels 2 and 3 become 3 and 4, yet "+2" is the whole answer.
    void diff_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("equal") << "1 2 3"
                               << "1 2 3" << QStringList();
        QTest::newRow("one cell") << "1 2 3"
                                  << "1 2c 3" << QStringList{"2=2:c1"};
        QTest::newRow("decor") << "1 2 3"
                               << "1 2d 3" << QStringList{"2=2:d"};
        QTest::newRow("scenario") << "1 2 3"
                                  << "1 2 3s" << QStringList{"3=3:s"};
        QTest::newRow("insert") << "1 2 3"
                                << "1 n 2 3" << QStringList{"+2"};
        QTest::newRow("delete") << "1 2 3"
                                << "1 3" << QStringList{"-2"};
        // Levels 2, 3 and 4 each go down one place, but the shortest account is that level 1
        // moved.
        QTest::newRow("move to the end") << "1 2 3 4"
                                         << "2 3 4 1" << QStringList{"1>4"};
        QTest::newRow("move forward") << "1 2 3 4 5"
                                      << "1 4 2 3 5" << QStringList{"4>2"};
        // Old level 2 must be paired with new level 3 although n now stands at its old index.
        QTest::newRow("insert and change in one place")
                << "1 2 3"
                << "1 n 2c 3" << QStringList{"+2", "2=3:c1"};
        QTest::newRow("delete then insert elsewhere") << "1 2 3 4"
                                                      << "1 3 4 n" << QStringList{"-2", "+4"};
        // n shares too little with level 2 to pass for a change of it, so a deletion and an
        // insertion are expected, in that order.
        QTest::newRow("level redrawn whole") << "1 2 3"
                                             << "1 n 3" << QStringList{"-2", "+2"};
        QTest::newRow("every level changed")
                << "1 2 3"
                << "1c 2d 3s" << QStringList{"1=1:c1", "2=2:d", "3=3:s"};
        // Old level 1 also equals the untouched last level. Pairing those two would report a move,
        // so the expected text asks for the pairs that keep their places.
        QTest::newRow("first of two equal levels changed") << "1 2 1"
                                                           << "1c 2 1" << QStringList{"1=1:c1"};
        QTest::newRow("last of two equal levels changed") << "1 2 1"
                                                          << "1 2 1c" << QStringList{"3=3:c1"};
        QTest::newRow("equal levels side by side") << "1 1 1"
                                                   << "1 1 1" << QStringList();
        // The contents cannot tell which copy went, so the rule is that the first ones stay paired
        // and the last is deleted.
        QTest::newRow("one of three equal levels deleted") << "1 1 1"
                                                           << "1 1" << QStringList{"-3"};
        QTest::newRow("a copy of a level inserted") << "1 2"
                                                    << "1 2 1" << QStringList{"+3"};
        QTest::newRow("from nothing") << ""
                                      << "1 2" << QStringList{"+1", "+2"};
        QTest::newRow("to nothing") << "1 2"
                                    << "" << QStringList{"-1", "-2"};
    }
    void diff()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        // Both maps are temporaries that end with this statement, so the checks below work on what
        // the diff itself holds.
        const LevelDiff diff(*mapOf(before), *mapOf(after));
        QCOMPARE(summary(diff), expected);
        QCOMPARE(diff.same(), expected.isEmpty());
    }

    void changedCellsAreListed()
    {
        const LevelDiff diff(*mapOf("1"), *mapOf("1ce"));
        // A failing QCOMPARE leaves the test, so front() and the indexed reads below are not
        // reached with too few entries.
        QCOMPARE(diff.records().size(), size_t(1));
        const auto &cells = diff.records().front().cells;
        QCOMPARE(cells.size(), size_t(2));
        QCOMPARE(cells[0].row, 5);
        QCOMPARE(cells[0].column, 7);
        QCOMPARE(cells[0].after, 'v');
        QCOMPARE(cells[1].row, 10);
        QCOMPARE(cells[1].after, 'T');
    }

    // Only few levels differ between two large maps: the search must still find each.
    void largeMapsWithAFewChanges()
    {
        QStringList before;
        for (int n = 1; n <= 1000; ++n)
            before << QString::number(n);
        QStringList after = before;
        // Index 499 holds "500". Moving "11" from index 10 to 900 shifts it down to 498, and
        // inserting n at 200 brings it back to 499, hence "500=500:c1". Index 700 then holds
        // "701", which is removed, and "11" ends at index 900, hence "11>901".
        after[499] += 'c';
        after.move(10, 900);
        after.insert(200, QStringLiteral("n"));
        after.removeAt(700);
        const LevelDiff diff(*mapOf(before.join(' ')), *mapOf(after.join(' ')));
        QCOMPARE(summary(diff), (QStringList{"+201", "500=500:c1", "-701", "11>901"}));
    }

    // Wherever a conflict is expected, the result column keeps our side, and changes that do not
    // clash are still taken from theirs.
    void merge_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("conflicts"); // kind:level, levels counted from 1
        QTest::newRow("disjoint levels") << "1 2 3"
                                         << "1c 2 3"
                                         << "1 2 3d"
                                         << "1c 2 3d" << QStringList();
        QTest::newRow("one level, different cells") << "1 2 3"
                                                    << "1 2c 3"
                                                    << "1 2es 3"
                                                    << "1 2ces 3" << QStringList();
        QTest::newRow("the same change on both sides") << "1 2"
                                                       << "1 2c"
                                                       << "1 2c"
                                                       << "1 2c" << QStringList();
        // Both sides write cell (5, 7), so our v stays and a conflict is noted. Their e is in
        // another cell of the same level and is merged without one.
        QTest::newRow("one cell changed differently") << "1 2 3"
                                                      << "1 2c 3"
                                                      << "1 2xe 3"
                                                      << "1 2ce 3" << QStringList{"cell:2"};
        QTest::newRow("decor changed differently") << "1 2"
                                                   << "1d 2"
                                                   << "1D 2"
                                                   << "1d 2" << QStringList{"decor:1"};
        // Both scenarios are the same text, so they agree, and their c comes in as a change made
        // on one side.
        QTest::newRow("scenario changed on both sides") << "1 2"
                                                        << "1s 2"
                                                        << "1cs 2"
                                                        << "1cs 2" << QStringList();
        QTest::newRow("insert on one side, change on the other") << "1 2 3"
                                                                 << "1 n 2 3"
                                                                 << "1 2c 3"
                                                                 << "1 n 2c 3" << QStringList();
        QTest::newRow("change on one side, insert on the other") << "1 2 3"
                                                                 << "1 2c 3"
                                                                 << "1 2 3 n"
                                                                 << "1 2c 3 n" << QStringList();
        // The change must follow the level: their c was made at place 1 and lands at place 4,
        // where we moved it.
        QTest::newRow("move on one side, change on the other") << "1 2 3 4"
                                                               << "2 3 4 1"
                                                               << "1c 2 3 4"
                                                               << "2 3 4 1c" << QStringList();
        QTest::newRow("change on one side, move on the other") << "1 2 3 4"
                                                               << "1c 2 3 4"
                                                               << "2 3 1 4"
                                                               << "2 3 1c 4" << QStringList();
        QTest::newRow("both delete the same level") << "1 2 3"
                                                    << "1 3"
                                                    << "1 3"
                                                    << "1 3" << QStringList();
        QTest::newRow("each deletes another level") << "1 2 3 4"
                                                    << "1 3 4"
                                                    << "1 2 4"
                                                    << "1 4" << QStringList();
        QTest::newRow("insertions at one place, ours first") << "1 2"
                                                             << "1 n 2"
                                                             << "1 o p 2"
                                                             << "1 n o p 2" << QStringList();
        // An equal insertion at the same place is taken once, unlike the different ones in the row
        // above, which are all kept.
        QTest::newRow("the same insertion on both sides") << "1 2"
                                                          << "1 n 2"
                                                          << "1 n 2"
                                                          << "1 n 2" << QStringList();
        // The deletion stands, but the conflict reports that their change to the level was lost.
        QTest::newRow("deleted by us, changed by them") << "1 2 3"
                                                        << "1 3"
                                                        << "1 2c 3"
                                                        << "1 3" << QStringList{"deleted-by-us:2"};
        QTest::newRow("changed by us, deleted by them")
                << "1 2 3"
                << "1 2c 3"
                << "1 3"
                << "1 2c 3" << QStringList{"deleted-by-them:2"};
        // The conflict names the place the level has in the result, 4, and not its place 1 in the
        // base.
        QTest::newRow("moved to different places") << "1 2 3 4"
                                                   << "2 3 4 1"
                                                   << "2 1 3 4"
                                                   << "2 3 4 1" << QStringList{"place:4"};
    }
    void merge()
    {
        QFETCH(QString, base);
        QFETCH(QString, ours);
        QFETCH(QString, theirs);
        QFETCH(QString, result);
        QFETCH(QStringList, conflicts);
        // The merge shares the lines of the three maps: they live as long as it does.
        const auto baseMap = mapOf(base);
        const auto ourMap = mapOf(ours);
        const auto theirMap = mapOf(theirs);
        const LevelMerge merge(*baseMap, *ourMap, *theirMap);
        QVERIFY(!merge.tooManyLevels());
        QVERIFY(merge.result());
        const auto expected = mapOf(result);
        // A failed QVERIFY would say only that the maps differ. This prints the steps that lead
        // from the expected map to the merged one.
        if (!sameLevels(*merge.result(), *expected))
            qWarning() << "got" << summary(LevelDiff(*expected, *merge.result()));
        QVERIFY(sameLevels(*merge.result(), *expected));
        // Indexed by c.kind, so the order must be that of the kinds in LevelMerge::Conflict, and a
        // new kind needs its text here.
        static const char *const kinds[]
                = {"cell", "decor", "scenario", "deleted-by-us", "deleted-by-them", "place"};
        QStringList got;
        for (const LevelMerge::Conflict &c : merge.conflicts())
            got << QStringLiteral("%1:%2").arg(kinds[c.kind]).arg(c.level + 1);
        QCOMPARE(got, conflicts);
    }

    void conflictGivesTheCellAndTheThreeValues()
    {
        // The maps end with this statement, so the test reads the conflicts and leaves the merged
        // map alone.
        const LevelMerge merge(*mapOf("1 2"), *mapOf("1 2c"), *mapOf("1 2x"));
        QCOMPARE(merge.conflicts().size(), size_t(1));
        const LevelMerge::Conflict &c = merge.conflicts().front();
        QCOMPARE(c.kind, LevelMerge::Conflict::Cell);
        QCOMPARE(c.level, 1);
        QCOMPARE(c.row, 5);
        QCOMPARE(c.column, 7);
        QCOMPARE(char(c.ours), 'v');
        QCOMPARE(char(c.theirs), 'k');
        // The base value is the generated one. Level "2" stands at index 0 here and at index 1 in
        // the merge, but its cells are the same at both.
        QCOMPARE(char(c.base), mapOf("2")->cell(0, 5, 7));
    }

    void resultBeyondTheCapacityIsRefused()
    {
        QStringList base;
        for (int n = 1; n <= 990; ++n)
            base << QString::number(n);
        // Six levels inserted at the end on our side, six at the start on theirs.
        const QStringList ours = base + QStringList{"n", "nc", "ne", "nd", "nD", "ns"};
        // Each side has 996 levels and fits by itself. The twelve insertions are all different
        // words, so none are merged into one, and 990 + 6 + 6 = 1002 exceeds the 1000 levels a
        // store holds.
        const QStringList theirs = QStringList{"o", "oc", "oe", "od", "oD", "os"} + base;
        const LevelMerge merge(*mapOf(base.join(' ')), *mapOf(ours.join(' ')),
                               *mapOf(theirs.join(' ')));
        QVERIFY(merge.tooManyLevels());
        // The count is still given after the refusal, as the number of levels the merge would have
        // needed.
        QCOMPARE(merge.levelCount(), 1002);
        QVERIFY(!merge.result());
    }
};

// The tests run without an application object. The class is declared in a .cpp file, so the moc
// output has to be included after it.
QTEST_APPLESS_MAIN(TestLevelMatch)
#include "tst_levelmatch.moc"
