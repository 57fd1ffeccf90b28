/*
 * Runs a Document through its editing commands and compares the levels it holds, in the bytes
 * MapFile writes, before and after a command is done, undone and redone. Qt Test gives each test
 * row a fresh document with three known levels, filled by a replacement that leaves no undo step,
 * so a history count of 1 shows that a command made a single step. The tables hand the commands
 * over as functions, and spies or a lambda record the signals. For refused steps the tests reach
 * past the document into its store, so that a recorded step meets levels it was not made for.
 */
#include "document/catalogue.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/document.h"
#include "editing/rulecheck.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace Vortalis {

// The store behind the document's history, as a step that no longer fits would find it.
class DocumentTestAccess
{
public:
    // A write through this reference passes by the document's commands and so leaves no undo step.
    // That is how a test makes the levels disagree with the history; plain reading goes through
    // Document::store().
    static LevelStore &store(Document &document) { return document.mStore; }
};

} // namespace Vortalis

using namespace Vortalis;

namespace {

using Step = std::function<void(Document &)>;

// Three levels told apart by a cell, a decor and, on the second, a scenario.
void fillThreeLevels(LevelStore &store)
{
    // Blanked first, so that the levels come out the same when a test fills an already filled
    // store again.
    store.blankAll();
    store.setLevelCount(3);
    for (int level = 0; level < 3; ++level) {
        // Level 0 gets its cell at row 5, column 5 and decor 3, level 1 column 6 and decor 4,
        // level 2 column 7 and decor 5. As no two are alike, a level put back at the wrong index
        // shows in the bytes.
        store.setCell(level, 5, 5 + level, 'e');
        store.setLevelDecor(level, level + 3);
    }
    // The flag and the text are stored apart, so both are set here; taking this level out and
    // putting it back has to restore the two of them.
    store.setLevelScenar(1, 1);
    store.setScenarLines(1, {" 2,\"un\"", " 4,\"deux\""});
}

QByteArray bytesOf(const Document &document)
{
    // The saved form takes in the level count, cells, decors and scenarios, so one comparison
    // covers them. The current level is compared separately, in moves().
    return MapFile::serialize(document.store());
}

} // namespace

// Steps travel through the test tables as data, which takes a meta type. The macro has to stand at
// global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each row of a table too, so no row sees the steps or levels left
    // by the one before.
    void init()
    {
        mDocument = std::make_unique<Document>();
        // The function fills the store and returns true for success. As a replacement empties the
        // history, the tests count their steps from 0.
        mDocument->replace([](LevelStore &store) {
            fillThreeLevels(store);
            return true;
        });
    }

    void stepDoneUndoneRedone_data()
    {
        QTest::addColumn<Step>("setUp"); // a document of its own, no step
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("name");
        // The writes are captured by copy, because the step runs after this method has returned.
        const auto cells = [](std::vector<Document::CellWrite> writes) {
            return Step(
                    [writes](Document &d) { d.writeCells(0, writes, QStringLiteral("forme")); });
        };
        // Cell (2, 2) is written twice in one command, first 'b' and then 'v'. Undo has to bring
        // back what was there before the first write, not the 'b' in between.
        QTest::newRow("cells") << Step() << cells({{2, 2, 'b'}, {2, 3, 'b'}, {2, 2, 'v'}})
                               << "forme (niveau 1)";
        // Row 3, column 0 belongs to the outer wall, so the repair puts it back while the cell at
        // (3, 3) stays painted. Between beginStroke() and endStroke() both writes and the repair
        // join into one step, which carries the name of the painting.
        QTest::newRow("stroke with its wall repair") << Step() << Step([](Document &d) {
            d.beginStroke();
            d.writeCells(1, {{3, 3, 'f'}}, Document::stepName(Document::Painting));
            d.writeCells(1, {{3, 0, 'f'}}, Document::stepName(Document::Painting));
            d.repairOuterWall(1);
            d.endStroke();
        }) << "peinture (niveau 2)";
        // A hole in the wall, as a file written elsewhere may bring.
        QTest::newRow("wall repair") << Step([](Document &d) {
            // The hole is made with replace() rather than writeCells(), so that the repair is the
            // first step in the history. The result of setCell() serves as the success that
            // replace() asks for.
            d.replace([](LevelStore &store) { return store.setCell(2, 0, 4, ' '); });
        }) << Step([](Document &d) { d.repairOuterWall(2); })
                                     << "réparation du mur (niveau 3)";
        QTest::newRow("decor") << Step() << Step([](Document &d) { d.setDecor(2, 9); })
                               << "décor (niveau 3)";
        QTest::newRow("scenario on")
                << Step() << Step([](Document &d) { d.setScenarioFlag(0, true); })
                << "ajout du scénario (niveau 1)";
        // Level 1 starts with its flag set and level 0 without, so this row and the one before it
        // both change something.
        QTest::newRow("scenario off")
                << Step() << Step([](Document &d) { d.setScenarioFlag(1, false); })
                << "retrait du scénario (niveau 2)";
        QTest::newRow("scenario text")
                << Step() << Step([](Document &d) { d.setScenarioLines(1, {" 7,\"autre\""}); })
                << "texte du scénario (niveau 2)";
        QTest::newRow("insertion at the start")
                << Step() << Step([](Document &d) { d.insertLevel(0); })
                << "ajout d'un niveau (niveau 1)";
        // Index 3 equals the level count and is still a valid place to insert at. The step names
        // count levels from 1, hence the 4.
        QTest::newRow("insertion at the end")
                << Step() << Step([](Document &d) { d.insertLevel(3); })
                << "ajout d'un niveau (niveau 4)";
        QTest::newRow("deletion of the first")
                << Step() << Step([](Document &d) { d.removeLevel(0); })
                << "suppression d'un niveau (niveau 1)";
        QTest::newRow("deletion of the last")
                << Step() << Step([](Document &d) { d.removeLevel(2); })
                << "suppression d'un niveau (niveau 3)";
        // In a full document the last index holds a level too: it comes back in its place.
        const Step full([](Document &d) {
            // A replacement again, so that filling the document up adds nothing to the step count
            // checked later.
            d.replace([](LevelStore &store) {
                // Levels 3 to 999 get their mark while the count is still 3, then the count takes
                // them in. With a cell set in the last level, an undo that left index 999 blank
                // would show in the bytes.
                for (int level = 3; level < kLevelCapacity; ++level)
                    store.setCell(level, 9, 9, 'b');
                store.setLevelCount(kLevelCapacity);
                return true;
            });
        });
        QTest::newRow("deletion of the first of 1000")
                << full << Step([](Document &d) { d.removeLevel(0); })
                << "suppression d'un niveau (niveau 1)";
        QTest::newRow("move") << Step() << Step([](Document &d) {
            // The block covers columns 4 to 6 and rows 4 to 6, with the level's 'e' at row 5,
            // column 5. Two columns right and one row down put that 'e' at row 6, column 7.
            d.moveCells(0, QRect(4, 4, 3, 3), QPoint(2, 1));
        }) << "déplacement (niveau 1)";
        QTest::newRow("move onto the wall with its repair") << Step() << Step([](Document &d) {
            d.beginStroke();
            // The 'e' from row 5, column 5 lands at column 0, on the outer wall, where the repair
            // overwrites it. The joined step keeps the name of the move, not that of the repair.
            d.moveCells(0, QRect(5, 5, 1, 1), QPoint(-5, 0));
            d.repairOuterWall(0);
            d.endStroke();
        }) << "déplacement (niveau 1)";
        QTest::newRow("cut") << Step() << Step([](Document &d) {
            d.clearCells(1, QRect(4, 4, 4, 4), Document::Cut);
        }) << "couper (niveau 2)";
        QTest::newRow("erase") << Step() << Step([](Document &d) {
            // 32 columns by 24 rows is the whole grid, outer wall included.
            d.clearCells(2, QRect(0, 0, 32, 24), Document::Erase);
        }) << "effacer (niveau 3)";
        QTest::newRow("paste") << Step() << Step([](Document &d) {
            // From column 30, row 22 there is room for two columns and two rows, so of the nine
            // cells a, b, d and e are written, and undo has to restore those four places.
            d.pasteCells(2, QPoint(30, 22), CellBlock(3, 3, "abcdefghi"));
        }) << "coller (niveau 3)";
        QTest::newRow("deletion of the last of 1000")
                << full << Step([](Document &d) { d.removeLevel(kLevelCapacity - 1); })
                << "suppression d'un niveau (niveau 1000)";
        // The copy goes in right behind its source, at index 2, while the name gives the source:
        // index 1, or level 2 counted from 1.
        QTest::newRow("duplication of the level with a scenario")
                << Step() << Step([](Document &d) { d.duplicateLevel(1); })
                << "duplication (niveau 2)";
        QTest::newRow("duplication of the last")
                << Step() << Step([](Document &d) { d.duplicateLevel(2); })
                << "duplication (niveau 3)";
        QTest::newRow("move") << Step() << Step([](Document &d) { d.moveLevel(2, 0); })
                              << "déplacement du niveau (3 → 1)";
        QTest::newRow("pasting two levels in the middle") << Step() << Step([](Document &d) {
            // Two levels inserted at index 1 become levels 2 and 3 counted from 1, so the name
            // gives a range. A single pasted level, as in the last row of the table, gets the
            // singular form.
            d.insertLevels(1, {d.store().levelContent(2), d.store().levelContent(1)});
        }) << "collage de niveaux (niveaux 2 à 3)";
        QTest::newRow("reload") << Step() << Step([](Document &d) {
            // reload() takes over a whole set of levels as one step that can be undone, unlike
            // replace(), which empties the history. The copy gains two levels, with an 'e' in the
            // last, so undo has to bring the level count back as well.
            LevelStore read = d.store();
            read.setLevelCount(5);
            read.setCell(4, 3, 3, 'e');
            d.reload(std::move(read));
        }) << "rechargement";
        QTest::newRow("pasting after the last") << Step() << Step([](Document &d) {
            d.insertLevels(3, {LevelStore::LevelContent()});
        }) << "collage de niveaux (niveau 4)";
    }
    void stepDoneUndoneRedone()
    {
        QFETCH(Step, setUp);
        QFETCH(Step, step);
        QFETCH(QString, name);
        Document &d = *mDocument;
        QUndoStack &history = *d.undoStack();
        // Rows without a set-up hold an empty function, and calling an empty std::function throws.
        if (setUp)
            setUp(d);
        // Taken after the set-up, so that undo is measured against the document as the step found
        // it.
        const QByteArray before = bytesOf(d);

        step(d);
        const QByteArray after = bytesOf(d);
        // A step without effect would pass the comparisons of undo and redo below and prove
        // nothing, so it fails here.
        QVERIFY(after != before);
        QCOMPARE(history.count(), 1);
        QCOMPARE(history.undoText(), name);
        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
        QVERIFY(!history.canUndo());
        QVERIFY(d.redo());
        QCOMPARE(bytesOf(d), after);
        // Undone a second time, because a redo that spoiled what the step keeps for its reversal
        // would show only now.
        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
    }

    // Rows 0 to 4, columns 0 to 9 of level 0 after a move; the block "abc" over "def" lies at
    // columns 2 to 4 of rows 2 and 3, with an "x" at column 7 of both rows.
    void moveLeavesFloorAndCovers_data()
    {
        QTest::addColumn<QRect>("cells");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QRect>("landed");
        QTest::addColumn<QStringList>("rows");
        // Row 0 is outer wall; a free row has wall at column 0 and floor in the nine columns after
        // it.
        const QString top = QStringLiteral("mmmmmmmmmm");
        const QString free = QStringLiteral("m         ");
        const QRect block(2, 2, 3, 2);
        QTest::newRow("apart, over the x")
                << block << QPoint(4, 0) << QRect(6, 2, 3, 2)
                << QStringList{top, free, "m     abc ", "m     def ", free};
        // Columns 2 to 4 go to 3 to 5, so source and target share columns 3 and 4. Column 2 turns
        // into floor, the shared cells do not. Copying in place from the left would read an 'a'
        // where the 'b' had been.
        QTest::newRow("over itself, one to the right")
                << block << QPoint(1, 0) << QRect(3, 2, 3, 2)
                << QStringList{top, free, "m  abc x  ", "m  def x  ", free};
        QTest::newRow("over itself, down and left")
                << block << QPoint(-1, 1) << QRect(1, 3, 3, 2)
                << QStringList{top, free, "m      x  ", "mabc   x  ", "mdef      "};
        // The block holds the floor of columns 5 and 6 and lands on 7 and 8. Floor is written like
        // other cells, so the x at column 7 disappears.
        QTest::newRow("floor covers what lies under it")
                << QRect(5, 2, 2, 2) << QPoint(2, 0) << QRect(7, 2, 2, 2)
                << QStringList{top, free, "m abc     ", "m def     ", free};
        // Column 2 would go to -1, so 'a' and 'd' are lost, while b, c, e and f land on columns 0
        // and 1. The rectangle returned is the part inside the grid; the source is emptied in
        // full.
        QTest::newRow("past the left edge")
                << block << QPoint(-3, 0) << QRect(0, 2, 2, 2)
                << QStringList{top, free, "bc     x  ", "ef     x  ", free};
        // Row 2 goes to -1 and is lost, row 3 goes to 0, where def covers three cells of the wall.
        // The move does not mend the wall by itself; that takes a call of repairOuterWall().
        QTest::newRow("past the top edge")
                << block << QPoint(0, -3) << QRect(2, 0, 3, 1)
                << QStringList{"mmdefmmmmm", free, "m      x  ", "m      x  ", free};
        // Column 2 plus the largest int no longer fits an int, so the move has to be judged
        // without forming that sum. Nothing lands and the rectangle is null, yet the block is
        // still taken away.
        QTest::newRow("wholly past the grid, however far")
                << block << QPoint(std::numeric_limits<int>::max(), 0) << QRect()
                << QStringList{top, free, "m      x  ", "m      x  ", free};
        // Columns -5 to 4 are cut to 0 to 4, hence the landed width of 5. That includes the wall
        // cell at column 0, which goes down one row with the rest and leaves floor behind.
        QTest::newRow("a block reaching past the grid is cut to it")
                << QRect(-5, 2, 10, 1) << QPoint(0, 1) << QRect(0, 3, 5, 1)
                << QStringList{top, free, "       x  ", "m abc  x  ", free};
    }
    void moveLeavesFloorAndCovers()
    {
        QFETCH(QRect, cells);
        QFETCH(QPoint, offset);
        QFETCH(QRect, landed);
        QFETCH(QStringList, rows);
        Document &d = *mDocument;
        d.replace([](LevelStore &store) {
            fillThreeLevels(store);
            store.setMapRow(0, 2, "m abc  x");
            store.setMapRow(0, 3, "m def  x");
            store.setCell(0, 5, 5, ' ');
            return true;
        });
        QCOMPARE(d.moveCells(0, cells, offset), landed);
        QStringList shown;
        for (int row = 0; row < 5; ++row)
            shown << QString::fromLatin1(d.store().mapRow(0, row).first(10));
        QCOMPARE(shown, rows);
        QCOMPARE(d.undoStack()->count(), 1);
    }

    void pasteIsCutToTheGrid_data()
    {
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QRect>("landed");
        QTest::addColumn<QString>("corner"); // the 2 x 2 cells at the landed top-left
        QTest::newRow("inside") << QPoint(3, 3) << QRect(3, 3, 3, 3) << "1245";
        // The block holds 1 to 9 row by row. Two columns and two rows fit here, which leaves 1 2
        // over 4 5.
        QTest::newRow("bottom-right corner") << QPoint(30, 22) << QRect(30, 22, 2, 2) << "1245";
        // The block's first row and first column fall outside the grid, so the grid's corner gets
        // the 5 and the cells left are 5 6 over 8 9.
        QTest::newRow("top-left corner") << QPoint(-1, -1) << QRect(0, 0, 2, 2) << "5689";
        QTest::newRow("far outside") << QPoint(-4000, 9) << QRect() << "";
    }
    void pasteIsCutToTheGrid()
    {
        QFETCH(QPoint, topLeft);
        QFETCH(QRect, landed);
        QFETCH(QString, corner);
        Document &d = *mDocument;
        const LevelStore before = d.store();
        QCOMPARE(d.pasteCells(0, topLeft, CellBlock(3, 3, "123456789")), landed);
        int changed = 0;
        for (int row = 0; row < kRowCount; ++row)
            for (int column = 0; column < kColumnCount; ++column)
                changed += d.store().cell(0, row, column) != before.cell(0, row, column);
        // The level holds no digit beforehand, so each cell written counts as changed. The count
        // must then equal the landed area, and a write outside the rectangle would raise it. A
        // null rectangle has width and height 0, so nothing may change.
        QCOMPARE(changed, landed.width() * landed.height());
        if (!corner.isEmpty()) {
            const QPoint at = landed.topLeft();
            QString shown;
            for (const QPoint cell : {at, at + QPoint(1, 0), at + QPoint(0, 1), at + QPoint(1, 1)})
                shown += QLatin1Char(d.store().cell(0, cell.y(), cell.x()));
            QCOMPARE(shown, corner);
        }
    }

    // Each change of a level's content is told once by its level and the part it changed, when
    // done, undone and redone alike, with the rule status already current.
    void levelChangeTellsLevelAndPart_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("parts");
        // Tells whether the level's set of rule problems differs between the step done and the
        // step undone.
        QTest::addColumn<bool>("statusChanges");
        using Part = Document::LevelPart;
        QTest::newRow("cells: fire outside the volcano") << Step([](Document &d) {
            d.writeCells(2, {{5, 5, 'f'}}, QStringLiteral("forme"));
        }) << 2 << int(Part::Cells) << true;
        QTest::newRow("decor: the volcano for a level with fire") << Step([](Document &d) {
            // The fire is put in by a replacement, which must not tell of a level change: the
            // three signals expected come from the decor being set, undone and redone.
            d.replace([](LevelStore &store) { return store.setCell(1, 7, 7, 'f'); });
            d.setDecor(1, Catalogue::kFireDecor);
        }) << 1 << int(Part::Decor) << true;
        QTest::newRow("scenario flag") << Step([](Document &d) { d.setScenarioFlag(0, true); }) << 0
                                       << int(Part::ScenarioFlag) << false;
        QTest::newRow("scenario lines")
                << Step([](Document &d) { d.setScenarioLines(1, {" 7,\"autre\""}); }) << 1
                << int(Part::ScenarioLines) << false;
    }
    void levelChangeTellsLevelAndPart()
    {
        QFETCH(Step, step);
        QFETCH(int, level);
        QFETCH(int, parts);
        QFETCH(bool, statusChanges);
        Document &d = *mDocument;
        QList<std::pair<int, int>> told;
        QList<RuleCheck::ProblemSet> shown;
        QList<RuleCheck::ProblemSet> current;
        // Declared after the lists and so destroyed before them. The connection ends with this
        // object, while the document lives on after the method returns.
        QObject watch;
        connect(&d, &Document::levelChanged, &watch, [&](int at, Document::LevelParts what) {
            told.append({at, int(what)});
            // Both problem sets are taken inside the signal, the one the document keeps and one
            // counted afresh from the store. If the status were brought up to date after the
            // signal, they would differ in the rows where the rules are affected.
            shown.append(d.status().problemSet(at));
            current.append(RuleCheck::problemSet(RuleCheck::count(d.store(), at),
                                                 d.store().levelDecor(at)));
        });
        step(d);
        QVERIFY(d.undo());
        QVERIFY(d.redo());
        const QList<std::pair<int, int>> expected(3, {level, parts});
        QCOMPARE(told, expected);
        QCOMPARE(shown, current);
        // Entry 0 was told when the step was done, entry 1 when it was undone. Where a change is
        // expected, this makes sure the comparison above did not just match two unchanging sets.
        QCOMPARE(current[0] != current[1], statusChanges);
    }

    void storingWhatIsThereMakesNoStep()
    {
        Document &d = *mDocument;
        QSignalSpy changed(&d, &Document::levelChanged);
        // The first cell already holds 'e', while row -1 and column 32 lie outside the grid, so
        // nothing is left to write.
        d.writeCells(0, {{5, 5, 'e'}, {-1, 3, 'b'}, {3, 32, 'b'}}, QStringLiteral("forme"));
        d.writeCells(kLevelCapacity, {{5, 5, 'b'}}, QStringLiteral("forme"));
        d.repairOuterWall(0);
        d.setDecor(0, 3);
        // A decor is read back as a quint8, which cannot hold 256. Cut down to 8 bits it would be
        // 0 and replace the 3.
        d.setDecor(0, 256);
        d.setScenarioFlag(1, true);
        d.setScenarioFlag(0, false);
        // Empty lines after the stored ones do not make a different text.
        d.setScenarioLines(1, {" 2,\"un\"", " 4,\"deux\"", QByteArray(), QByteArray()});
        QVERIFY(!d.removeLevel(3));
        QVERIFY(!d.removeLevel(-1));
        // With three levels, index 3 would still do for an insertion; 4 would leave a gap.
        QVERIFY(!d.insertLevel(4));
        QCOMPARE(d.undoStack()->count(), 0);
        QCOMPARE(changed.count(), 0);

        // A full document takes no more levels: there is no insertion to undo.
        d.replace([](LevelStore &store) {
            store.setLevelCount(kLevelCapacity);
            return true;
        });
        QVERIFY(!d.insertLevel(0));
        QVERIFY(!d.insertLevel(kLevelCapacity));
        QCOMPARE(d.undoStack()->count(), 0);
        QVERIFY(!d.undo());
    }

    // The signals name the index of the level that came or went, for undo as for the command.
    void levelCountSignals()
    {
        Document &d = *mDocument;
        QSignalSpy inserted(&d, &Document::levelInserted);
        QSignalSpy removed(&d, &Document::levelRemoved);
        // The removal tells 1 and its undo an insertion at 1; the insertion tells 2 and its undo a
        // removal at 2. So each spy sees 1 and then 2.
        QVERIFY(d.removeLevel(1));
        QVERIFY(d.undo());
        QVERIFY(d.insertLevel(2));
        QVERIFY(d.undo());
        QCOMPARE(removed.count(), 2);
        QCOMPARE(removed[0][0].toInt(), 1);
        QCOMPARE(removed[1][0].toInt(), 2);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted[0][0].toInt(), 1);
        QCOMPARE(inserted[1][0].toInt(), 2);
        // The flag belongs to the level removed first, so undo brought that level back with its
        // data and not as a blank one.
        QCOMPARE(d.store().levelScenar(1), quint8(1));
    }

    // A step that does not fit the document as it is (it should not happen) changes nothing.
    void stepThatCannotBeAppliedIsRefused_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<Step>("meddle");
        // Two cells are written, then the second is changed behind the history. The first could
        // still be restored, but an undo of half a step would alter the bytes, so the whole step
        // has to be refused.
        QTest::newRow("cells") << Step([](Document &d) {
            d.writeCells(0, {{2, 2, 'b'}, {2, 3, 'b'}}, QStringLiteral("forme"));
        }) << Step([](Document &d) { DocumentTestAccess::store(d).setCell(0, 2, 3, 'v'); });
        QTest::newRow("decor") << Step([](Document &d) {
            d.setDecor(0, 8);
        }) << Step([](Document &d) { DocumentTestAccess::store(d).setLevelDecor(0, 1); });
        // The deletion left two levels, so a count of 5 shows that the document is no longer as
        // the step left it.
        QTest::newRow("deletion") << Step([](Document &d) {
            d.removeLevel(0);
        }) << Step([](Document &d) { DocumentTestAccess::store(d).setLevelCount(5); });
    }
    void stepThatCannotBeAppliedIsRefused()
    {
        QFETCH(Step, step);
        QFETCH(Step, meddle);
        Document &d = *mDocument;
        step(d);
        meddle(d);
        const QByteArray meddled = bytesOf(d);
        QSignalSpy refused(&d, &Document::stepRefused);
        QVERIFY(!d.undo());
        QCOMPARE(refused.count(), 1);
        QVERIFY(!refused[0][0].toString().isEmpty());
        QCOMPARE(bytesOf(d), meddled);
        // The index stays at 1: a refused undo leaves its step in the history, still counted as
        // done.
        QCOMPARE(d.undoStack()->index(), 1);
    }

    // Six levels, a scenario on the third; each move as the tree's drag makes it, with its undo
    // and redo, against the bytes of the levels saved in the expected order.
    void moves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("order"); // the former index of each level afterwards
        QTest::addColumn<int>("currentAfter");
        // The level at 0 goes to the end and the five others each move one place towards the
        // start. The current level is followed by its content and not by its index, so 0 becomes
        // 5.
        QTest::newRow("first to last") << 0 << 5 << 0 << QList<int>{1, 2, 3, 4, 5, 0} << 5;
        QTest::newRow("last to first") << 5 << 0 << 0 << QList<int>{5, 0, 1, 2, 3, 4} << 1;
        QTest::newRow("down to its neighbour") << 3 << 4 << 4 << QList<int>{0, 1, 2, 4, 3, 5} << 3;
        QTest::newRow("up to its neighbour") << 3 << 2 << 3 << QList<int>{0, 1, 3, 2, 4, 5} << 2;
        QTest::newRow("the level with a scenario")
                << 2 << 4 << 0 << QList<int>{0, 1, 3, 4, 2, 5} << 0;
        // Level 3 is not moved itself, but a level leaves from before it and lands behind it, so
        // its index falls to 2. In the next row a level arrives before the current one and 2 rises
        // to 3.
        QTest::newRow("not the current one, past it")
                << 0 << 4 << 3 << QList<int>{1, 2, 3, 4, 0, 5} << 2;
        QTest::newRow("not the current one, before it")
                << 5 << 1 << 2 << QList<int>{0, 5, 1, 2, 3, 4} << 3;
        QTest::newRow("beside the current one") << 4 << 5 << 1 << QList<int>{0, 1, 2, 3, 5, 4} << 1;
    }
    void moves()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, current);
        QFETCH(QList<int>, order);
        QFETCH(int, currentAfter);
        Document &d = *mDocument;
        d.replace([](LevelStore &store) {
            store.blankAll();
            store.setLevelCount(6);
            for (int level = 0; level < 6; ++level) {
                store.setCell(level, 4, 4 + level, 'k');
                store.setLevelDecor(level, level);
            }
            store.setLevelScenar(2, 1);
            store.setScenarLines(2, {" 3,\"trois\"", " 5,\"suite\""});
            return true;
        });
        // Choosing the current level is not a step; the history still counts 1 after the move.
        d.setCurrentLevel(current);
        const QByteArray before = bytesOf(d);
        // Built level by level from the contents before the move, so the expected bytes do not
        // depend on moveLevel().
        LevelStore expected;
        expected.blankAll();
        expected.setLevelCount(6);
        for (int level = 0; level < 6; ++level)
            expected.putLevel(level, d.store().levelContent(order[level]));
        // The address is kept rather than the text, as finding the same address afterwards shows
        // that the buffer was handed on. order.indexOf(2) gives the new place of the level with
        // the scenario, for example 4 when 2 moves to 4.
        const char *lines = d.store().scenarText(2).bytes.constData();
        QSignalSpy moved(&d, &Document::levelMoved);

        QVERIFY(d.moveLevel(from, to));
        QCOMPARE(bytesOf(d), MapFile::serialize(expected));
        QCOMPARE(int(d.store().CurLevel), currentAfter);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved[0], (QVariantList{from, to}));
        // The scenario went with its level without a copy.
        QCOMPARE(d.store().scenarText(int(order.indexOf(2))).bytes.constData(), lines);
        QCOMPARE(d.undoStack()->count(), 1);

        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
        QCOMPARE(int(d.store().CurLevel), current);
        // Undo announces the move the other way round, from its target back to its source.
        QCOMPARE(moved[1], (QVariantList{to, from}));
        QVERIFY(d.redo());
        QCOMPARE(bytesOf(d), MapFile::serialize(expected));
        QCOMPARE(int(d.store().CurLevel), currentAfter);
    }

    void movesOutsideTheDocumentAreRefused()
    {
        Document &d = *mDocument;
        // A move onto itself is no move. With three levels the highest target is 2: unlike an
        // insertion, a move has no place at the count itself.
        QVERIFY(!d.moveLevel(1, 1));
        QVERIFY(!d.moveLevel(-1, 0));
        QVERIFY(!d.moveLevel(0, 3));
        QVERIFY(!d.moveLevel(3, 0));
        QCOMPARE(d.undoStack()->count(), 0);
    }

    // The copy holds everything of its level, up to a thousand scenario lines, and comes right
    // after it; a full document takes none.
    void duplicationNearTheLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("done");
        QTest::newRow("999 levels, the last") << 999 << 998 << true;
        QTest::newRow("999 levels, the first") << 999 << 0 << true;
        QTest::newRow("1000 levels") << 1000 << 500 << false;
    }
    void duplicationNearTheLimit()
    {
        QFETCH(int, count);
        QFETCH(int, level);
        QFETCH(bool, done);
        Document &d = *mDocument;
        d.replace([&](LevelStore &store) {
            store.blankAll();
            store.setLevelCount(count);
            // The remainders keep the column between 1 and 30, inside the outer wall, and the
            // letter between a and z. Neighbouring levels differ in both, so a level that ends up
            // one place off is noticed.
            for (int i = 0; i < count; ++i)
                store.setCell(i, 1, 1 + i % 30, char('a' + i % 26));
            std::vector<QByteArray> lines;
            for (int line = 0; line < kScenarioLineCount; ++line)
                lines.push_back(" 1,\"ligne " + QByteArray::number(line) + '"');
            store.setScenarLines(level, std::move(lines));
            store.setLevelScenar(level, 1);
            store.setLevelDecor(level, 7);
            return true;
        });
        const QByteArray before = bytesOf(d);
        QCOMPARE(d.duplicateLevel(level), done);
        if (!done) {
            QCOMPARE(d.undoStack()->count(), 0);
            QCOMPARE(bytesOf(d), before);
            return;
        }
        const LevelStore &store = d.store();
        QCOMPARE(store.levelCount(), count + 1);
        QCOMPARE(MapFile::serializeLevels(store, level + 1, 1).mid(8),
                 MapFile::serializeLevels(store, level, 1).mid(8)); // all but the LVL line
        QCOMPARE(store.nonEmptyScenarLineCount(level + 1), kScenarioLineCount);
        // After duplicating level 0 this looks at level 2, which must hold the 'b' at column 2
        // that was in level 1. When the last level is duplicated, nothing follows the copy.
        if (level + 1 < count) // the next level moved up one place
            QCOMPARE(store.cell(level + 2, 1, 1 + (level + 1) % 30), char('a' + (level + 1) % 26));
        QVERIFY(d.undo());
        QCOMPARE(bytesOf(d), before);
    }

    void pastesThatDoNotFitAreRefused()
    {
        Document &d = *mDocument;
        // 998 contents on top of the three levels make 1001, one over the capacity. After the
        // pop_back() further down, 997 fill the document exactly.
        std::vector<LevelStore::LevelContent> many(size_t(kLevelCapacity - 2));
        QVERIFY(!d.insertLevels(0, many)); // 3 + 998 levels
        QVERIFY(!d.insertLevels(0, {}));
        QVERIFY(!d.insertLevels(4, {LevelStore::LevelContent()}));
        QCOMPARE(d.undoStack()->count(), 0);
        many.pop_back();
        QVERIFY(d.insertLevels(3, many));
        QCOMPARE(d.store().levelCount(), kLevelCapacity);
    }

    void replacingStartsAFreshHistory()
    {
        Document &d = *mDocument;
        // Read before the decor step, so the comparison below shows that neither an ordinary step
        // nor a failed replacement changes the generation.
        const quint64 generation = d.generation();
        d.setDecor(0, 1);
        QSignalSpy replaced(&d, &Document::documentReplaced);
        QVERIFY(!d.replace([](LevelStore &) { return false; }));
        QCOMPARE(d.undoStack()->count(), 1);
        QCOMPARE(d.generation(), generation);
        QVERIFY(d.replace([](LevelStore &) { return true; }));
        QCOMPARE(d.undoStack()->count(), 0);
        QVERIFY(d.undoStack()->isClean());
        QCOMPARE(d.generation(), generation + 1);
        QCOMPARE(replaced.count(), 1);
    }

    void historyHoldsAThousandSteps()
    {
        Document &d = *mDocument;
        // The decor starts at 3 and then goes 0, 1, 0, 1, so it differs from the one before each
        // time. Setting the decor already there would make no step and spoil the count.
        for (int i = 0; i < 1000; ++i)
            d.setDecor(0, i % 2);
        QCOMPARE(d.undoStack()->count(), 1000);
        for (int i = 0; i < 1000; ++i)
            QVERIFY(d.undo());
        QCOMPARE(d.store().levelDecor(0), quint8(3));
        // Beyond that the oldest step goes.
        for (int i = 0; i < 1001; ++i)
            d.setDecor(0, i % 2);
        QCOMPARE(d.undoStack()->count(), 1000);
    }

private:
    std::unique_ptr<Document> mDocument;
};

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
