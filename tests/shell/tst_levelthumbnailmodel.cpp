/*
 * Runs a document through its edits and checks what the thumbnail model tells its views, which
 * pictures it draws again and what the search and filter on top of it find. Each test builds a
 * small set of levels, changes it through Document calls and then reads the rows back through the
 * item model interface. Two recorders do the watching: one lists the model's signals as short
 * texts, the other takes the cache keys of the row pictures. The pictures have to be read once
 * before a change, as a redraw shows by a key that was not there before. Expected pictures come
 * from a separate renderer run on the same store.
 */
#include "document/levelstore.h"
#include "editing/document.h"
#include "editing/levelstatus.h"
#include "editing/tilesheetgenerator.h"
#include "shell/pages/levelfiltermodel.h"
#include "shell/pages/levelthumbnailmodel.h"

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vortalis;

namespace {

using Change = std::function<void(Document &)>;

const QString kPictures = QStringLiteral("picture");
const QString kTexts = QStringLiteral("texts");

// A document and the rows that show it.
struct Levels
{
    // The store is blanked before the fill, so a test's levels hold just what the fill writes. The
    // model is made afterwards and finds the levels already there; it gets its sheet last, and
    // from then on it can draw.
    explicit Levels(const std::function<void(LevelStore &)> &fill)
    {
        document.replace([&](LevelStore &store) {
            store.blankAll();
            fill(store);
            return true;
        });
        model = std::make_unique<LevelThumbnailModel>(document);
        model->setTileSheet(TileSheetGenerator::shared());
    }

    QModelIndex row(int r) const { return model->index(r); }
    // Every row's picture, as a view showing them all asks for them.
    QList<qint64> pictures() const
    {
        // A cache key stays the same for copies of one pixmap and differs for a pixmap made anew,
        // so two of these lists tell which rows were drawn again without comparing pixels.
        QList<qint64> keys;
        for (int r = 0; r < model->rowCount(); ++r)
            keys << qvariant_cast<QPixmap>(row(r).data(Qt::DecorationRole)).cacheKey();
        return keys;
    }

    // Declared before the model and so destroyed after it: the model is built on a reference to
    // this document.
    Document document;
    std::unique_ptr<LevelThumbnailModel> model;
};

// Five levels, each with a cell of its own; level 3 has a scenario.
void fiveLevels(LevelStore &store)
{
    store.setLevelCount(5);
    // The column names the level: level 0 has its 'e' at column 4, level 4 at column 8. The cell
    // moves with its level, so a test can tell which level a row shows after rows have been moved
    // about.
    for (int level = 0; level < 5; ++level)
        store.setCell(level, 4, 4 + level, 'e');
    store.setLevelScenar(2, 1);
    // Scenario lines are Latin-1 bytes: \xe2 is â and \xe9 is é. The letter t after \xe2 is no
    // hexadecimal digit, so the escape ends there.
    store.setScenarLines(2, {" 4,\"Le ch\xe2teau glac\xe9\""});
}

// What the model told, one entry per signal: "picture 2", "texts 2-4", "inserted 1".
QStringList record(LevelThumbnailModel &model, const std::function<void()> &change)
{
    // The entries stand in the order the signals came, so a comparison with the expected list
    // checks the order as well as the content.
    QStringList told;
    // A single row is written alone: 3 and 3 give "3", 2 and 4 give "2-4".
    auto span = [](int first, int last) {
        return first == last ? QString::number(first)
                             : QStringLiteral("%1-%2").arg(first).arg(last);
    };
    QList<QMetaObject::Connection> connections{
            QObject::connect(
                    &model, &QAbstractItemModel::dataChanged,
                    [&](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                        // A picture entry needs the decoration role and no other; a change told
                        // with further roles, or with an empty role list, is written down as
                        // texts.
                        const QString what
                                = roles == QList<int>{Qt::DecorationRole} ? kPictures : kTexts;
                        told << what + ' ' + span(from.row(), to.row());
                    }),
            QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                             [&](const QModelIndex &, int first, int last) {
                                 told << "inserted " + span(first, last);
                             }),
            QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                             [&](const QModelIndex &, int first, int last) {
                                 told << "removed " + span(first, last);
                             }),
            QObject::connect(
                    &model, &QAbstractItemModel::rowsMoved,
                    [&](const QModelIndex &, int first, int, const QModelIndex &, int before) {
                        // Qt gives the row the moved one is put before, counted before the move.
                        // Row 1 moved to row 3 arrives as 4 and is written as 3; row 4 moved to
                        // the top arrives as 0 and stays 0.
                        const int to = before > first ? before - 1 : before;
                        told << QStringLiteral("moved %1 to %2").arg(first).arg(to);
                    }),
            QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { told << "reset"; }),
            QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { told << "layout"; }),
    };
    change();
    // The lambdas hold references to this function's locals, and the model outlives the call, so a
    // connection left in place would write to a list that is gone.
    for (const auto &connection : connections)
        QObject::disconnect(connection);
    return told;
}

} // namespace

// Lets a Change be stored in a column of test data and fetched again. The macro has to stand
// outside the unnamed namespace above.
Q_DECLARE_METATYPE(Change)

class TestLevelThumbnailModel : public QObject
{
    Q_OBJECT

private slots:
    void followsTheDocument_data();
    void followsTheDocument();
    void followsAStepOverSeveralLevels_data();
    void followsAStepOverSeveralLevels();
    void searchFollowsAStepOverSeveralLevels();
    void rowsTellTheLevel();
    void filter_data();
    void filter();
};

void TestLevelThumbnailModel::followsTheDocument_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("told");
    // Rows of the levels after the change whose picture was drawn again.
    QTest::addColumn<QList<int>>("redrawn");

    // Two writes between the start and the end of a stroke are told once, as one picture change of
    // level 1.
    QTest::newRow("stroke") << Change([](Document &d) {
        d.beginStroke();
        d.writeCells(1, {{6, 6, 'v'}}, "trait");
        d.writeCells(1, {{6, 7, 'v'}}, "trait");
        d.endStroke();
    }) << QStringList{"picture 1"}
                            << QList<int>{1};
    // Two 'b' cells in one level are a problem, and problems are part of a row's texts, so the
    // texts change along with the picture. The texts are expected first.
    QTest::newRow("stroke that breaks a rule") << Change([](Document &d) {
        d.writeCells(3, {{6, 6, 'b'}, {6, 8, 'b'}}, "rectangle");
    }) << QStringList{"texts 3", "picture 3"} << QList<int>{3};
    QTest::newRow("undo") << Change([](Document &d) { d.undo(); }) << QStringList{"picture 4"}
                          << QList<int>{4};
    // A repair that finds nothing to mend sends no signal and costs no redraw.
    QTest::newRow("wall repair of a level intact")
            << Change([](Document &d) { d.repairOuterWall(0); }) << QStringList{} << QList<int>{};
    QTest::newRow("decor") << Change([](Document &d) { d.setDecor(2, 5); })
                           << QStringList{"picture 2", "texts 2"} << QList<int>{2};
    QTest::newRow("scenario") << Change([](Document &d) { d.setScenarioFlag(0, true); })
                              << QStringList{"texts 0"} << QList<int>{};
    // Five levels become six: the new one is row 1, and rows 2 to 5 have new numbers. Their
    // pictures moved with them, so just row 1 is drawn.
    QTest::newRow("insertion") << Change([](Document &d) { d.insertLevel(1); })
                               << QStringList{"inserted 1", "texts 2-5"} << QList<int>{1};
    // No level follows the new one, so no text change is told.
    QTest::newRow("insertion at the end") << Change([](Document &d) { d.insertLevel(5); })
                                          << QStringList{"inserted 5"} << QList<int>{5};
    QTest::newRow("deletion") << Change([](Document &d) { d.removeLevel(1); })
                              << QStringList{"removed 1", "texts 1-3"} << QList<int>{};
    // Deleting level 0 leaves rows 0 to 3 with new numbers; the undo puts it back and renumbers
    // rows 1 to 4. The level that returns is drawn again, the others keep their pictures.
    QTest::newRow("undo of a deletion") << Change([](Document &d) {
        d.removeLevel(0);
        d.undo();
    }) << QStringList{"removed 0", "texts 0-3", "inserted 0", "texts 1-4"}
                                        << QList<int>{0};
    // The levels between the old and the new place change number too, so the texts of rows 1 to 3
    // are told; no picture is drawn.
    QTest::newRow("move down") << Change([](Document &d) { d.moveLevel(1, 3); })
                               << QStringList{"moved 1 to 3", "texts 1-3"} << QList<int>{};
    QTest::newRow("move up") << Change([](Document &d) { d.moveLevel(4, 0); })
                             << QStringList{"moved 4 to 0", "texts 0-4"} << QList<int>{};
    QTest::newRow("undo of a move") << Change([](Document &d) {
        d.moveLevel(0, 1);
        d.undo();
    }) << QStringList{"moved 0 to 1", "texts 0-1", "moved 1 to 0", "texts 0-1"}
                                    << QList<int>{};
    QTest::newRow("new document") << Change([](Document &d) {
        d.replace([](LevelStore &store) {
            store.setLevelCount(2);
            return true;
        });
    }) << QStringList{"reset"} << QList<int>{0, 1};
}

void TestLevelThumbnailModel::followsTheDocument()
{
    QFETCH(Change, change);
    QFETCH(QStringList, told);
    QFETCH(QList<int>, redrawn);

    // The rows are numbered: a level that comes or goes renumbers those after it, which the
    // model tester would take for data that changed without a word.
    Levels levels(fiveLevels);
    // The step that "undo" takes back.
    levels.document.writeCells(4, {{9, 9, 'k'}}, "trait");
    // Reading the pictures draws them all before the change. Without this, rows never asked for
    // would count as drawn again later.
    const QList<qint64> before = levels.pictures();
    const int drawn = levels.model->drawnCount();

    QCOMPARE(record(*levels.model, [&] { change(levels.document); }), told);
    const QList<qint64> after = levels.pictures();
    QList<int> drawnAgain;
    // A key is looked for anywhere in the old list, not at the same row, since a level that has
    // moved brings its old picture to another row.
    for (int r = 0; r < after.size(); ++r) {
        if (!before.contains(after[r]))
            drawnAgain << r;
    }
    QCOMPARE(drawnAgain, redrawn);
    // The keys show which rows have new pictures; the counter shows that no further drawing was
    // done, such as one picture drawn twice.
    QCOMPARE(levels.model->drawnCount(), drawn + redrawn.size());
    // Each new picture is the level as it is now.
    for (int r : redrawn) {
        const QImage expected = ThumbnailRenderer(TileSheetGenerator::shared())
                                        .render(levels.document.store(), r);
        QCOMPARE(qvariant_cast<QPixmap>(levels.row(r).data(Qt::DecorationRole)).toImage(),
                 expected);
    }
}

// A step over many levels is listed in a few changes of the rows, not one per level: the rows
// that stay are moved first, the run left at the end goes, the new rows come in at the end and
// are moved to their places; after a change of layout the views read every row again, so the
// new numbers are not told on top. Every row then shows its level, and the views' persistent
// indexes (selection, current row) are on the levels they were on.
void TestLevelThumbnailModel::followsAStepOverSeveralLevels_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("told");
    // Levels whose rows the change took away, if only for a while.
    QTest::addColumn<QList<int>>("gone");

    // Levels 0, 2 and 4 stay and are moved to rows 0 to 2 in one layout change, which leaves rows
    // 3 and 4 to be removed as one run.
    QTest::newRow("deletion of scattered levels") << Change([](Document &d) {
        d.removeLevels({1, 3});
    }) << QStringList{"layout", "removed 3-4"} << QList<int>{1, 3};
    // The levels to go already stand at the end, so no layout change comes first.
    QTest::newRow("deletion of the last levels") << Change([](Document &d) {
        d.removeLevels({3, 4});
    }) << QStringList{"removed 3-4"} << QList<int>{3, 4};
    // The undo adds two rows at the end, then moves them to places 1 and 3. The levels are back,
    // but indexes held on them went with the removed rows, so they still count as gone.
    QTest::newRow("undo of that deletion") << Change([](Document &d) {
        d.removeLevels({1, 3});
        d.undo();
    }) << QStringList{"layout", "removed 3-4", "inserted 3-4", "layout"}
                                           << QList<int>{1, 3};
    // The two copies come in as rows 5 and 6 and are then moved to their places; no held index is
    // lost.
    QTest::newRow("duplication of scattered levels") << Change([](Document &d) {
        d.duplicateLevels({0, 2});
    }) << QStringList{"inserted 5-6", "layout"} << QList<int>{};
    QTest::newRow("move of scattered levels down") << Change([](Document &d) {
        d.moveLevels({0, 2}, 3);
    }) << QStringList{"layout"} << QList<int>{};
    QTest::newRow("undo of that move") << Change([](Document &d) {
        d.moveLevels({0, 2}, 3);
        d.undo();
    }) << QStringList{"layout", "layout"}
                                       << QList<int>{};
}

void TestLevelThumbnailModel::followsAStepOverSeveralLevels()
{
    QFETCH(Change, change);
    QFETCH(QStringList, told);
    QFETCH(QList<int>, gone);

    Levels levels(fiveLevels);
    // Watches the model during the whole change and reports a broken item model rule as a failure
    // of this test.
    QAbstractItemModelTester tester(levels.model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each level has its cell in row 4, at column 4 + its first index.
    const auto levelAt = [&](int row) {
        // Gives the first index of the level now at this row: if the 'e' is found at column 6, it
        // is level 2.
        for (int level = 0; level < 5; ++level) {
            if (levels.document.store().cell(row, 4, 4 + level) == 'e')
                return level;
        }
        return -1;
    };
    QList<QPersistentModelIndex> held;
    // Held as a view holds its selection: Qt moves these indexes along with their rows and makes
    // them invalid when the rows are removed.
    for (int r = 0; r < 5; ++r)
        held << QPersistentModelIndex(levels.row(r));
    // Has the pictures drawn beforehand, so the comparison below would show a picture kept for the
    // wrong row.
    levels.pictures();

    QCOMPARE(record(*levels.model, [&] { change(levels.document); }), told);
    QCOMPARE(levels.model->rowCount(), levels.document.store().levelCount());
    ThumbnailRenderer renderer(TileSheetGenerator::shared());
    for (int r = 0; r < levels.model->rowCount(); ++r) {
        QCOMPARE(levels.row(r).data(Qt::DisplayRole).toString(),
                 QStringLiteral("Niveau %1").arg(r + 1, 3, 10, QLatin1Char('0')));
        QCOMPARE(qvariant_cast<QPixmap>(levels.row(r).data(Qt::DecorationRole)).toImage(),
                 renderer.render(levels.document.store(), r));
    }
    // A duplicate comes after its level: the first row with the level's cell is the level.
    for (int level = 0; level < 5; ++level) {
        // The search for the level ends at the row count if it was deleted. A level that came back
        // through undo has a row here, but is listed in gone, and its held index is expected to be
        // invalid all the same.
        int row = 0;
        while (row < levels.model->rowCount() && levelAt(row) != level)
            ++row;
        const bool there = row < levels.model->rowCount() && !gone.contains(level);
        QCOMPARE(held[level].isValid() ? held[level].row() : -1, there ? row : -1);
    }
}

// The search's rows are found again after such a step, though no row is told of on its own.
void TestLevelThumbnailModel::searchFollowsAStepOverSeveralLevels()
{
    Levels levels(fiveLevels);
    // Level 3 becomes the one level whose decor name holds the searched word.
    levels.document.setDecor(3, 2);
    LevelFilterModel search(levels.document);
    search.setSourceModel(levels.model.get());
    search.setSearchText(QStringLiteral("volcan"));
    const auto found = [&] {
        QList<int> rows;
        for (int r = 0; r < search.rowCount(); ++r)
            rows << search.levelOf(search.index(r, 0));
        return rows;
    };
    QCOMPARE(found(), QList<int>{3});
    // With levels 0 and 1 deleted, level 3 becomes level 1. Duplicating levels 0 and 1 puts both
    // copies after them, so the decor is then found at 1 and at 3. The two undos take back the
    // duplication, then the deletion.
    levels.document.removeLevels({0, 1});
    QCOMPARE(found(), QList<int>{1});
    levels.document.duplicateLevels({0, 1});
    QCOMPARE(found(), (QList<int>{1, 3}));
    levels.document.undo();
    levels.document.undo();
    QCOMPARE(found(), QList<int>{3});
}

void TestLevelThumbnailModel::rowsTellTheLevel()
{
    Levels levels([](LevelStore &store) {
        store.setLevelCount(12);
        store.setLevelDecor(11, 2);
        // Each character is one column: the '1' stands at column 2, the two 'b' at columns 4 and
        // 6.
        store.setMapRow(11, 3, "m 1 b b");
        store.setLevelDecor(10, 42);
    });
    QCOMPARE(levels.row(11).data(Qt::DisplayRole).toString(), QStringLiteral("Niveau 012"));
    // The decor name comes first, then one line for each problem. The tooltip and the accessible
    // description give the same text.
    const QString problems = QStringLiteral("Volcan\nUn seul niveau bonus est autorisé\n"
                                            "Point de sortie du teleporteur A requis.");
    QCOMPARE(levels.row(11).data(Qt::ToolTipRole).toString(), problems);
    QCOMPARE(levels.row(11).data(Qt::AccessibleDescriptionRole).toString(), problems);
    QVERIFY(levels.row(11).data(LevelThumbnailModel::HasProblemsRole).toBool());
    // An unknown decor number is named in the text but does not count as a problem.
    QCOMPARE(levels.row(10).data(Qt::ToolTipRole).toString(), QStringLiteral("Décor inconnu 42"));
    QVERIFY(!levels.row(10).data(LevelThumbnailModel::HasProblemsRole).toBool());
    QAbstractItemModelTester tester(levels.model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Without a sheet, a level shows the plain placeholder, never another picture.
    levels.model->setTileSheet(QImage());
    QCOMPARE(qvariant_cast<QPixmap>(levels.row(3).data(Qt::DecorationRole)).toImage(),
             levels.model->placeholder().toImage());
    // The placeholder is handed out without being stored as the level's picture.
    QCOMPARE(levels.model->cache().count(), 0);
}

void TestLevelThumbnailModel::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("faultyOnly");
    // Level numbers as the user sees them, from 1; the store and the filter count from 0.
    QTest::addColumn<QList<int>>("numbers");

    QTest::newRow("nothing typed")
            << "" << false << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("blanks") << "  " << false << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("number") << "012" << false << QList<int>{12};
    QTest::newRow("number unpadded") << "11" << false << QList<int>{11};
    // The decor is the level's index modulo 10, with index 10 set to 0, so the decor 2 searched
    // here belongs to index 2 alone, which is number 3.
    QTest::newRow("decor without accent") << "volcan" << false << QList<int>{3};
    // Accents are ignored on both sides. Levels 1 and 11 match by decor 0, level 7 by its scenario
    // text.
    QTest::newRow("decor typed with an accent it lacks")
            << "Chàteau" << false << QList<int>{1, 7, 11};
    QTest::newRow("decor with an accent, typed without") << "desert" << false << QList<int>{10};
    QTest::newRow("decor with an accent, in capitals") << "DÉSERT" << false << QList<int>{10};
    QTest::newRow("problem word") << "telep" << false << QList<int>{4};
    QTest::newRow("problem word, any case") << "BONUS" << false << QList<int>{4, 5};
    QTest::newRow("scenario word with its accent") << "glacé" << false << QList<int>{7};
    QTest::newRow("scenario word without") << "glace" << false << QList<int>{7};
    QTest::newRow("scenario in plain ASCII") << "CORRIDOR" << false << QList<int>{8};
    QTest::newRow("scenario switched off") << "oublie" << false << QList<int>{};
    // Level 7 has a scenario line that starts with these characters, but that part of a line is
    // not searched.
    QTest::newRow("colour index of a record") << "14," << false << QList<int>{};
    QTest::newRow("nothing found") << "zzz" << false << QList<int>{};
    QTest::newRow("only levels to mend") << "" << true << QList<int>{4, 5};
    QTest::newRow("both") << "telep" << true << QList<int>{4};
    // Both conditions have to hold: level 7 matches the text but has no problem.
    QTest::newRow("both, nothing found") << "glace" << true << QList<int>{};
}

void TestLevelThumbnailModel::filter()
{
    QFETCH(QString, typed);
    QFETCH(bool, faultyOnly);
    QFETCH(QList<int>, numbers);

    Levels levels([](LevelStore &store) {
        store.setLevelCount(12);
        for (int level = 0; level < 12; ++level)
            store.setLevelDecor(level, level == 10 ? 0 : level % 10);
        store.setMapRow(3, 3, "m 1 b b"); // unpaired teleporter, two bonuses
        store.setMapRow(4, 3, "m b b");
        store.setLevelScenar(6, 1);
        store.setScenarLines(6, {"14,\"Le ch\xe2teau glac\xe9\"", "-1,\"\""});
        store.setLevelScenar(7, 1);
        store.setScenarLines(7, {" 2,\"The long corridor\""});
        // Kept in the store, but not part of the map while switched off.
        store.setScenarLines(8, {" 2,\"oublie\""});
    });
    LevelFilterModel filter(levels.document);
    filter.setSourceModel(levels.model.get());
    // Placed on the filter rather than the source model, it checks the row changes that typing and
    // switching cause.
    QAbstractItemModelTester tester(&filter,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    filter.setSearchText(typed);
    filter.setFaultyOnly(faultyOnly);
    QList<int> shown;
    for (int row = 0; row < filter.rowCount(); ++row)
        shown << filter.levelOf(filter.index(row, 0)) + 1;
    QCOMPARE(shown, numbers);
    // Blanks alone do not count as a search.
    QCOMPARE(filter.isFiltering(), !typed.trimmed().isEmpty() || faultyOnly);

    // The filter follows the levels: mended, level 4 leaves the levels to mend; its decor
    // changed, level 10 is found by its new name.
    levels.document.setDecor(9, 2);
    // Clears the '1' and both 'b' that the fill put in row 3 of this level, which removes its
    // problems.
    levels.document.writeCells(3, {{3, 2, ' '}, {3, 4, ' '}, {3, 6, ' '}}, "rectangle");
    // The two follow-up checks apply just to the data rows whose filter the edits affect.
    if (faultyOnly)
        QVERIFY(!filter.indexOfLevel(3).isValid());
    if (typed == QLatin1String("volcan"))
        QVERIFY(filter.indexOfLevel(9).isValid());
}

// Supplies main() with an application object, which has to exist before a QPixmap is made. The
// include below is needed because a class with Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TestLevelThumbnailModel)
#include "tst_levelthumbnailmodel.moc"
