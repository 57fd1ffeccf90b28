/*
 * Exercises the document's commands on several levels at once: deleting, duplicating and moving
 * levels, setting decor and scenario, and replacing one cell code by another. Before each test,
 * init() rebuilds a document whose levels carry recognisable marks, so an expected result can be
 * written as an order of marks and compared as serialised bytes. The commands are undone and
 * redone through the document's history, while a SignalFollower created beforehand rebuilds the
 * list of levels from the signals and is compared with the store. The last tests cover how a code
 * is read from text and how counts are worded.
 */
#include "document/cellset.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/codereplace.h"
#include "editing/document.h"
#include "editing/rulecheck.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <numeric>

namespace Vortalis {

// The store behind the document's history, as a step that no longer fits would find it.
class DocumentTestAccess
{
public:
    // Writing through this reference bypasses the undo stack, so the history keeps expecting the
    // old cells.
    static LevelStore &store(Document &document) { return document.mStore; }
};

} // namespace Vortalis

using namespace Vortalis;

namespace {

// The data tables spell out marks 0 to 9 and trap totals for this number, so changing it means
// rewriting them.
constexpr int kLevels = 10;

// Level i carries its mark i: a trap at column 2 + i of row 5, decor i, and on every even
// level a scenario naming it. Level 3 also has too many traps, so that statuses differ.
LevelStore markedLevels(int count = kLevels)
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(count);
    for (int level = 0; level < count; ++level) {
        // The modulo keeps the mark in columns 2 to 29, inside the outer wall, even for a map of
        // 1000 levels: level 30 gets column 4.
        store.setCell(level, 5, 2 + level % 28, 'k');
        // Decor repeats every ten levels. Level 3 therefore has decor 3, which the tests use as
        // the level that already holds the value being set.
        store.setLevelDecor(level, level % 10);
        if (level % 2 == 0) {
            store.setLevelScenar(level, 1);
            store.setScenarLines(level, {" 2,\"niveau " + QByteArray::number(level) + '"'});
        }
    }
    // Fills columns 1 to 30 of rows 10 to 12, 90 traps, which with the mark at row 5 makes 91 on
    // level 3. Ten levels thus hold 100 traps, the total the replace tests count on. Maps of three
    // levels or fewer have no level 3 and skip this.
    for (int column = 1; count > 3 && column < 31; ++column) {
        for (int row = 10; row < 13; ++row)
            store.setCell(3, row, column, 'k');
    }
    return store;
}

// The bytes Save would write for the marked levels in the order given (-1: a blank level).
QByteArray bytesOfOrder(const QList<int> &order)
{
    // The contents are taken from a second store, so writing level k cannot disturb a level that
    // is still to be copied.
    const LevelStore all = markedLevels();
    LevelStore store;
    store.blankAll();
    store.setLevelCount(int(order.size()));
    for (int k = 0; k < order.size(); ++k) {
        if (order[k] >= 0)
            store.putLevel(k, all.levelContent(order[k]));
    }
    return MapFile::serialize(store);
}

// Both ends are included: range(5, 9) gives 5, 6, 7, 8, 9.
QList<int> range(int first, int last)
{
    QList<int> out(last - first + 1);
    std::iota(out.begin(), out.end(), first);
    return out;
}

std::vector<int> toVector(const QList<int> &list)
{
    return std::vector<int>(list.begin(), list.end());
}

// What a view that follows the document's signals one at a time believes each row holds:
// the store's bytes of the level when it was told of it. After any change it must hold what
// the store holds, in the same order.
class SignalFollower : public QObject
{
public:
    // Create it before the command under test: it copies the rows as they are now, and changes
    // made earlier would never reach it as signals.
    explicit SignalFollower(Document &document)
        : mDocument(document)
    {
        reset();
        // The bytes are read from the store while the signal is being delivered, so the store must
        // already hold the new level at that index. A signal sent too early, or with an index
        // valid only after later changes, leaves a wrong row that inLine() finds.
        connect(&document, &Document::levelInserted, this,
                [this](int level) { mRows.insert(mRows.begin() + level, levelBytes(level)); });
        connect(&document, &Document::levelRemoved, this,
                [this](int level) { mRows.erase(mRows.begin() + level); });
        // The target index counts after the row has been taken out: with A B C D, a move from 0 to
        // 2 gives B C A D. The row is carried over without reading the store again, so a change of
        // content hidden in a move would show up as a difference.
        connect(&document, &Document::levelMoved, this, [this](int from, int to) {
            // Copied before the erase, which would invalidate a reference into the vector.
            const QByteArray row = mRows[size_t(from)];
            mRows.erase(mRows.begin() + from);
            mRows.insert(mRows.begin() + to, row);
        });
        connect(&document, &Document::levelChanged, this,
                [this](int level) { mRows[size_t(level)] = levelBytes(level); });
    }
    void reset()
    {
        mRows.clear();
        for (int level = 0; level < mDocument.store().levelCount(); ++level)
            mRows.push_back(levelBytes(level));
    }
    bool inLine() const
    {
        // The sizes are compared first, since the loop below asks the store for each row's level.
        if (int(mRows.size()) != mDocument.store().levelCount())
            return false;
        for (int level = 0; level < int(mRows.size()); ++level) {
            if (mRows[size_t(level)] != levelBytes(level))
                return false;
        }
        return true;
    }

private:
    QByteArray levelBytes(int level) const
    {
        // Covers cells, decor, scenario flag and scenario text, so a change to one of them that is
        // not signalled leaves the row out of date.
        const LevelStore &store = mDocument.store();
        QByteArray bytes = store.levelCells(level).toByteArray();
        bytes += char(store.levelDecor(level));
        bytes += char(store.levelScenar(level));
        bytes += store.scenarText(level).bytes;
        return bytes;
    }

    Document &mDocument;
    std::vector<QByteArray> mRows;
};

// The rule status kept by the document is the one a fresh check gives.
bool statusIsCurrent(const Document &document)
{
    const LevelStore &store = document.store();
    if (document.status().levelCount() != store.levelCount())
        return false;
    // The total is counted again here because the document answers for it separately; right sets
    // for each level would not prove it right.
    int faulty = 0;
    for (int level = 0; level < store.levelCount(); ++level) {
        const auto set = RuleCheck::levelProblemSet(store, level);
        if (document.status().problemSet(level) != set)
            return false;
        faulty += set ? 1 : 0;
    }
    return document.status().faultyLevelCount() == faulty;
}

using Command = std::function<bool(Document &, std::vector<int>)>;

} // namespace

// Lets a command be a column of the test data and be read back with QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Command)

class TestLevelSet : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row, so no row sees the changes or
    // the history of another.
    void init()
    {
        mDocument = std::make_unique<Document>();
        mDocument->replace(markedLevels());
    }

    // Each command on a choice of levels is one step named after how many levels it took,
    // undone and redone byte for byte; views that follow the signals one by one stay in line.
    void commandOnChoice_data()
    {
        QTest::addColumn<QList<int>>("choice");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QList<int>>("order"); // the marks afterwards
        QTest::addColumn<QString>("name");
        const Command remove = [](Document &d, std::vector<int> l) {
            return d.removeLevels(l);
        };
        const Command duplicate = [](Document &d, std::vector<int> l) {
            return d.duplicateLevels(l);
        };
        // The target is captured by value, because the command runs long after this call has
        // returned. It is an index among the levels that stay: moving 0, 4, 7, 9 to 3 leaves 1, 2,
        // 3, 5, 6, 8 and puts the block after the first three of them.
        const auto moveTo = [](int to) {
            return Command([to](Document &d, std::vector<int> l) { return d.moveLevels(l, to); });
        };
        const QList<int> contiguous{2, 3, 4};
        const QList<int> scattered{0, 4, 7, 9};

        QTest::newRow("delete contiguous")
                << contiguous << remove << (QList<int>{0, 1} + range(5, 9))
                << "suppression de 3 niveaux";
        // Level 4 is given twice and counted once, as the name with 4 levels shows; the order of
        // the choice has no effect.
        QTest::newRow("delete scattered, in any order")
                << QList<int>{9, 4, 0, 7, 4} << remove << QList<int>{1, 2, 3, 5, 6, 8}
                << "suppression de 4 niveaux";
        QTest::newRow("delete all")
                << range(0, 9) << remove << QList<int>{} << "suppression de 10 niveaux";
        // A single level is named by its number, which counts from 1: index 5 is "niveau 6".
        QTest::newRow("delete one") << QList<int>{5} << remove << (range(0, 4) + range(6, 9))
                                    << "suppression d'un niveau (niveau 6)";

        // The copies go in together after the last level chosen, here after index 4, and not each
        // behind its own original.
        QTest::newRow("duplicate contiguous")
                << contiguous << duplicate << (range(0, 4) + contiguous + range(5, 9))
                << "duplication de 3 niveaux";
        QTest::newRow("duplicate scattered, after the last")
                << scattered << duplicate << (range(0, 9) + scattered)
                << "duplication de 4 niveaux";
        QTest::newRow("duplicate all") << range(0, 9) << duplicate << (range(0, 9) + range(0, 9))
                                       << "duplication de 10 niveaux";

        QTest::newRow("move contiguous up one")
                << contiguous << moveTo(1) << QList<int>{0, 2, 3, 4, 1, 5, 6, 7, 8, 9}
                << "déplacement de 3 niveaux";
        // Seven levels remain once three are taken out, so index 7 is the position after the last
        // of them.
        QTest::newRow("move contiguous to the end")
                << contiguous << moveTo(7) << (QList<int>{0, 1} + range(5, 9) + contiguous)
                << "déplacement de 3 niveaux";
        QTest::newRow("move scattered to the start")
                << scattered << moveTo(0) << (scattered + QList<int>{1, 2, 3, 5, 6, 8})
                << "déplacement de 4 niveaux";
        QTest::newRow("move scattered, closing up in the middle")
                << scattered << moveTo(3) << QList<int>{1, 2, 3, 0, 4, 7, 9, 5, 6, 8}
                << "déplacement de 4 niveaux";
        QTest::newRow("move scattered, closing up at the first")
                << QList<int>{3, 7, 9} << moveTo(2) << QList<int>{0, 1, 3, 7, 9, 2, 4, 5, 6, 8}
                << "déplacement de 3 niveaux";
    }
    void commandOnChoice()
    {
        QFETCH(QList<int>, choice);
        QFETCH(Command, command);
        QFETCH(QList<int>, order);
        QFETCH(QString, name);
        Document &d = *mDocument;
        SignalFollower follower(d);
        const QByteArray before = bytesOf(d);

        QVERIFY(command(d, toVector(choice)));
        QCOMPARE(bytesOf(d), bytesOfOrder(order));
        // One step for the whole choice, however many levels it touches; this also shows that
        // replace() in init() left nothing in the history.
        QCOMPARE(d.undoStack()->count(), 1);
        QCOMPARE(d.undoStack()->undoText(), name);
        QVERIFY(follower.inLine());
        QVERIFY(statusIsCurrent(d));

        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
        QVERIFY(follower.inLine());
        QVERIFY(statusIsCurrent(d));
        QVERIFY(d.redo());
        QCOMPARE(bytesOf(d), bytesOfOrder(order));
        QVERIFY(follower.inLine());
        QVERIFY(statusIsCurrent(d));
        // Every level beyond the count stays blank, as the end insertion expects.
        for (int level = d.store().levelCount(); level < kLevelCapacity; ++level) {
            // A store marked for 0 levels serves as the reference for what a blank level looks
            // like.
            QVERIFY2(d.store().levelCells(level) == markedLevels(0).levelCells(level)
                             && d.store().scenarText(level).bytes.isEmpty(),
                     qPrintable(QString::number(level)));
        }
    }

    // The current level stays the same level through a block move and its undo.
    void currentLevelFollowsABlockMove()
    {
        Document &d = *mDocument;
        d.setCurrentLevel(7);
        // The order becomes 0, 1, 3, 7, 9, 2, 4, 5, 6, 8, so the level that was at index 7 is now
        // at 3.
        QVERIFY(d.moveLevels({3, 7, 9}, 2));
        QCOMPARE(int(d.store().CurLevel), 3);
        QVERIFY(d.undo());
        QCOMPARE(int(d.store().CurLevel), 7);
        // The redo must follow the level that is current now, not the one from the first time.
        // Level 5 ends up at index 7 in the new order, which happens to equal the index used
        // above.
        d.setCurrentLevel(5);
        QVERIFY(d.redo());
        QCOMPARE(int(d.store().CurLevel), 7);
    }

    void refusals()
    {
        Document &d = *mDocument;
        QVERIFY(!d.removeLevels({}));
        // With ten levels the last index is 9. One bad index refuses the whole choice, although
        // level 2 exists.
        QVERIFY(!d.removeLevels({2, 10}));
        QVERIFY(!d.duplicateLevels({-1, 3}));
        QVERIFY(!d.moveLevels({2, 3}, 9)); // 8 others leave room up to index 8
        QVERIFY(!d.moveLevels({2, 3, 4}, 2)); // in place already
        QVERIFY(!d.moveLevels(toVector(range(0, 9)), 0));
        QVERIFY(!d.setDecor({1, 2}, 256));
        QVERIFY(!d.setDecor(std::vector<int>{3}, 3)); // holds it already
        // Neither a refusal nor a command without effect may leave an empty step in the history.
        QCOMPARE(d.undoStack()->count(), 0);
    }

    // Copies that would take the map past 1000 levels are refused whole; up to 1000 fit.
    void duplicationNearTheLimit()
    {
        Document &d = *mDocument;
        d.replace(markedLevels(600));
        const QByteArray before = bytesOf(d);
        // 0 to 400 is 401 levels, and 600 + 401 is one more than fits.
        QVERIFY(!d.duplicateLevels(toVector(range(0, 400))));
        QCOMPARE(bytesOf(d), before);
        // 400 copies fill the map exactly. They follow index 599, so 600 holds the copy of 200 and
        // 999 the copy of 599.
        QVERIFY(d.duplicateLevels(toVector(range(200, 599))));
        QCOMPARE(d.store().levelCount(), kLevelCapacity);
        QCOMPARE(d.store().levelContent(600).rows, d.store().levelContent(200).rows);
        QCOMPARE(d.store().levelContent(999).rows, d.store().levelContent(599).rows);
    }

    // A choice of all 1000 levels: deleting them leaves no level and every index blank, as
    // deleting the only one does; the undo brings the last index back too.
    void aThousandLevelsDeletedAndBack()
    {
        Document &d = *mDocument;
        d.replace(markedLevels(kLevelCapacity));
        const QByteArray before = bytesOf(d);
        SignalFollower follower(d);
        QVERIFY(d.removeLevels(toVector(range(0, kLevelCapacity - 1))));
        QCOMPARE(d.store().levelCount(), 0);
        QCOMPARE(d.undoStack()->undoText(), QStringLiteral("suppression de 1000 niveaux"));
        // The last index has no level behind it to move up into its place, so it has to be blanked
        // explicitly.
        QCOMPARE(d.store().levelCells(999), markedLevels(0).levelCells(999));
        QVERIFY(follower.inLine());
        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
        QVERIFY(follower.inLine());
        QVERIFY(statusIsCurrent(d));
    }

    void decorAndScenarioOfSeveral_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QList<int>>("changed");
        QTest::addColumn<QString>("name");
        QTest::newRow("decor") << Command([](Document &d, std::vector<int> l) {
            return d.setDecor(l, 3);
        }) << QList<int>{2, 7} << "décor de 2 niveaux"; // level 3 has it already
        // Even levels already have a scenario, so of 2, 3 and 7 only 3 and 7 change, and the name
        // counts those two rather than the three chosen.
        QTest::newRow("scenario on") << Command([](Document &d, std::vector<int> l) {
            return d.setScenarioFlag(l, true);
        }) << QList<int>{3, 7} << "ajout du scénario de 2 niveaux";
        // Only level 2 has a scenario to lose. With one level changed, the name gives its number,
        // 3 for index 2.
        QTest::newRow("scenario off, one changed") << Command([](Document &d, std::vector<int> l) {
            return d.setScenarioFlag(l, false);
        }) << QList<int>{2} << "retrait du scénario (niveau 3)";
    }
    void decorAndScenarioOfSeveral()
    {
        QFETCH(Command, command);
        QFETCH(QList<int>, changed);
        QFETCH(QString, name);
        Document &d = *mDocument;
        SignalFollower follower(d);
        const QByteArray before = bytesOf(d);
        // The choice is the same for each row; which of the three really change depends on the
        // marks they carry.
        QVERIFY(command(d, {2, 3, 7}));
        QCOMPARE(d.undoStack()->count(), 1);
        QCOMPARE(d.undoStack()->undoText(), name);
        QVERIFY(follower.inLine());
        // Goes through all the levels, so a change to one outside the choice is noticed too.
        for (int level = 0; level < kLevels; ++level) {
            const bool differs = d.store().levelDecor(level) != markedLevels().levelDecor(level)
                    || d.store().levelScenar(level) != markedLevels().levelScenar(level);
            QCOMPARE(differs, changed.contains(level));
        }
        const QByteArray after = bytesOf(d);
        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
        QVERIFY(d.redo());
        QCOMPARE(bytesOf(d), after);
        QVERIFY(follower.inLine());
    }

    // A replace over each scope: the count told before is what the step changes, in one step
    // named after the two objects; only cells of the code change.
    void replaceOverEachScope_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<CellSet>("cells"); // empty: whole levels
        QTest::addColumn<int>("cells_found");
        QTest::addColumn<int>("levels_found");
        QTest::addColumn<QString>("name");
        // QRect takes column, row, width and height: columns 1 to 5 of rows 10 and 11, ten cells
        // that all lie in the block of traps on level 3.
        QTest::newRow("a set of cells") << QList<int>{3} << CellSet::fromRect(QRect(1, 10, 5, 2))
                                        << 10 << 1 << "remplacement de Piege par Vie, 10 cases";
        QTest::newRow("one level") << QList<int>{3} << CellSet() << 91 << 1
                                   << "remplacement de Piege par Vie, 91 cases";
        QTest::newRow("one level with one")
                << QList<int>{4} << CellSet() << 1 << 1 << "remplacement de Piege par Vie, 1 case";
        // Levels 1 and 8 have only their mark and level 3 has 91 traps: 1 + 91 + 1 = 93.
        QTest::newRow("chosen levels") << QList<int>{1, 3, 8} << CellSet() << 93 << 3
                                       << "remplacement de Piege par Vie, 93 cases";
        QTest::newRow("the whole map") << range(0, 9) << CellSet() << 100 << 10
                                       << "remplacement de Piege par Vie, 100 cases";
    }
    void replaceOverEachScope()
    {
        QFETCH(QList<int>, levels);
        QFETCH(CellSet, cells);
        QFETCH(int, cells_found);
        QFETCH(int, levels_found);
        QFETCH(QString, name);
        Document &d = *mDocument;
        SignalFollower follower(d);
        QSignalSpy changed(&d, &Document::levelChanged);
        const QByteArray before = bytesOf(d);
        const CodeReplace::Count expected{cells_found, levels_found};
        // An empty set stands for whole levels in the table only; passed to replaceCode() itself,
        // it changes nothing, as replaceThatChangesNothing() checks.
        const bool inCells = !cells.isEmpty();
        QCOMPARE(inCells ? CodeReplace::count(d.store(), 'k', levels[0], cells)
                         : CodeReplace::count(d.store(), 'k', toVector(levels)),
                 expected);

        const CodeReplace::Count done = inCells ? d.replaceCode('k', 'v', levels[0], cells)
                                                : d.replaceCode('k', 'v', toVector(levels));
        QCOMPARE(done, expected);
        QCOMPARE(d.undoStack()->count(), 1);
        QCOMPARE(d.undoStack()->undoText(), name);
        // One signal for each level changed, not one for each cell.
        QCOMPARE(changed.count(), levels_found);
        QVERIFY(follower.inLine());
        QVERIFY(statusIsCurrent(d));
        // Exactly the cells found changed, and to the new code.
        int differing = 0;
        // A fresh copy of the marked levels is the reference, independent of what the document
        // reports about its own changes.
        const LevelStore original = markedLevels();
        for (int level = 0; level < kLevels; ++level) {
            for (int cell = 0; cell < kRowCount * kColumnCount; ++cell) {
                const char was = original.levelCells(level)[cell];
                const char now = d.store().levelCells(level)[cell];
                if (was != now) {
                    ++differing;
                    QVERIFY(was == 'k' && now == 'v');
                }
            }
        }
        QCOMPARE(differing, cells_found);
        const QByteArray after = bytesOf(d);
        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
        QVERIFY(follower.inLine());
        QVERIFY(d.redo());
        QCOMPARE(bytesOf(d), after);
        QVERIFY(statusIsCurrent(d));
    }

    // The outer wall is a cell like the others; the level on show gets its wall repair within
    // the same step, the others keep what the replace left.
    void replacingTheWallRepairsTheLevelOnShow()
    {
        Document &d = *mDocument;
        const QByteArray before = bytesOf(d);
        // The last argument is the level on show. Each ring has 2 x 32 + 2 x 22 = 108 wall cells,
        // so two levels give 216; the count includes the cells that the repair then puts back on
        // level 2.
        const CodeReplace::Count done = d.replaceCode('m', ' ', {1, 2}, 2);
        QCOMPARE(done, (CodeReplace::Count{216, 2}));
        QCOMPARE(d.undoStack()->count(), 1);
        QCOMPARE(d.store().cell(1, 0, 0), ' ');
        QCOMPARE(d.store().cell(2, 0, 0), 'm');
        QCOMPARE(d.store().cell(2, 23, 31), 'm');
        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
    }

    void replaceThatChangesNothing()
    {
        Document &d = *mDocument;
        QCOMPARE(d.replaceCode('k', 'k', {3}), CodeReplace::Count());
        QCOMPARE(d.replaceCode('T', 'e', {0, 1, 2}), CodeReplace::Count());
        // Level 12 does not exist, and that refuses the replace on level 3 as well, where there
        // are traps to find.
        QCOMPARE(d.replaceCode('k', 'e', {3, 12}), CodeReplace::Count());
        QCOMPARE(d.replaceCode('k', 'e', 3, CellSet()), CodeReplace::Count());
        QCOMPARE(d.undoStack()->count(), 0);
    }

    // A step that finds the cells changed behind the history is refused whole.
    void replacementNoLongerFittingIsRefused()
    {
        Document &d = *mDocument;
        d.replaceCode('k', 'v', {1, 3});
        // The replace left a 'v' in this cell, so the undo meets a code it did not write.
        DocumentTestAccess::store(d).setCell(3, 10, 5, 'e');
        const QByteArray before = bytesOf(d);
        QSignalSpy refused(&d, &Document::stepRefused);
        QVERIFY(!d.undo());
        QCOMPARE(refused.count(), 1);
        // Level 1 still fits the step but must stay as it is too, or the undo would have been
        // carried out by half.
        QCOMPARE(bytesOf(d), before);
    }

    void codesAsTheUserGivesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code"); // -1: refused
        QTest::newRow("a letter") << "m" << int('m');
        // Blanks around a name are dropped, but a single space is itself a code and must not be
        // trimmed away to nothing.
        QTest::newRow("a space") << " " << int(' ');
        QTest::newRow("a name") << "Sol" << int(' ');
        QTest::newRow("case and accents aside") << "TIREUR D'ELITE" << int('T');
        QTest::newRow("blanks around a name") << " garde normal " << int('e');
        QTest::newRow("a submenu item") << "horizontaux" << int('G');
        // The accented letter is one byte above 127 in the code page, and thus a valid code.
        QTest::newRow("an accented letter") << "é" << 0xe9;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("two letters") << "mm" << -1;
        QTest::newRow("a submenu head") << "Téléporteur" << -1;
        QTest::newRow("beyond the code page") << "ж" << -1;
        // This character takes two UTF-16 units in a QString, so it is not a single letter there.
        QTest::newRow("beyond the plane") << "😀" << -1;
        QTest::newRow("a line feed") << "\n" << -1;
    }
    void codesAsTheUserGivesThem()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QString error;
        const std::optional<char> parsed = CodeReplace::parseCode(text, &error);
        QCOMPARE(parsed.has_value(), code >= 0);
        // The error text is filled exactly when no code is returned, so a caller can rely on
        // either sign of failure.
        QCOMPARE(error.isEmpty(), code >= 0);
        // Through uchar, because char may be signed and 0xe9 would then compare as a negative
        // number.
        if (parsed)
            QCOMPARE(int(uchar(*parsed)), code);
    }

    void countTexts()
    {
        QCOMPARE(CodeReplace::countText({37, 12}), QStringLiteral("37 cases dans 12 niveaux"));
        QCOMPARE(CodeReplace::countText({1, 1}), QStringLiteral("1 case dans 1 niveau"));
        QCOMPARE(CodeReplace::countText({}), QStringLiteral("aucune case"));
        // A code without a name of its own is shown as the character between guillemets.
        QCOMPARE(CodeReplace::codeName('x'), QStringLiteral("« x »"));
    }

private:
    static QByteArray bytesOf(const Document &document)
    {
        return MapFile::serialize(document.store());
    }

    // Held by pointer so that init() can put a new document in place of the old one.
    std::unique_ptr<Document> mDocument;
};

// Runs with a QCoreApplication, without a window system. The moc file is included after this
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestLevelSet)
#include "tst_levelset.moc"
