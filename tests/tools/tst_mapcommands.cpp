/*
 * Runs the built map tool's check, tiles and render commands and compares their text, JSON,
 * pictures and exit status with hand-written reports or with what the rule, tile and drawing
 * classes give in this process. A three-level map is built once, kept in memory and written as
 * sample.map, and most cases read that file. The tool repairs a level's outer wall before judging
 * or drawing it, so expected values taken from the map in memory are computed on a repaired copy.
 * The other input files are written by the cases that use them.
 */
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/levelrenderer.h"
#include "editing/rulecheck.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"

#include "filebytes.h"
#include "toolrunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Vortalis;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::runTool;
using Vortalis::Testing::ToolRun;
using Vortalis::Testing::writeBytes;

namespace {

// QImage's comparison is false for two images of different formats, and a loaded file has the
// format its reader picked. Both sides are therefore brought to one format, so that the colours
// decide.
QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// There is no cleanup between cases, so files stay in the folder until the end. The names
// missing.map, none.bmp and x.png must stay unused by any case that succeeds, as others rely on
// their absence.
class TestMapCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void checkListsTheLevelsWithProblems();
    void checkAsJson();
    void checkGivesCellsAndWarnings();
    void checkOfACleanMap();
    void checkOfAPack();
    void tilesWritesTheBuiltInSheet();
    void renderShowsWhatTheMapPageShows();
    void renderWithOtherTiles();
    void standardErrorHoldsOnlyTheToolsOwnMessages();
    void failures_data();
    void failures();

private:
    QString path(const QString &name) const { return mDir.filePath(name); }

    QTemporaryDir mDir;
    // Holds the levels as written to sample.map, outer wall unrepaired. Cases copy it before they
    // repair, since later ones need the original.
    LevelStore mStore;
    // The bytes of sample.map, kept to show that a check leaves the file as it was.
    QByteArray mMap;
};

void TestMapCommands::initTestCase()
{
    QVERIFY(mDir.isValid());
    mStore.blankAll();
    // The store counts levels from 0 and the tool from 1: index 1 below is level 2. Level 1 stays
    // blank and must not show up in reports. The two rows of 30 enemies in level 2 make the 60
    // cells that checkAsJson counts.
    mStore.setLevelCount(3);
    // Level 2: too many enemies and two bonuses.
    for (int row = 2; row < 4; ++row)
        mStore.setMapRow(1, row, "m" + QByteArray(30, 'e') + "m");
    mStore.setCell(1, 5, 5, 'b');
    mStore.setCell(1, 6, 6, 'b');
    // Level 3: objects on the ring, which the repair removes, and fire outside the volcano.
    mStore.setMapRow(2, 0, QByteArray(32, 'b'));
    // A lone '1' breaks a rule elsewhere in a level, as checkGivesCellsAndWarnings shows. At (1,
    // 1) the repair replaces it, so the fire is the one problem left in level 3.
    mStore.setCell(2, 1, 1, '1');
    mStore.setCell(2, 10, 10, 'f');
    mStore.setLevelDecor(2, 4);
    mMap = MapFile::serialize(mStore);
    QVERIFY(writeBytes(path("sample.map"), mMap));
}

void TestMapCommands::checkListsTheLevelsWithProblems()
{
    const ToolRun run = runTool({"check", path("sample.map")});
    QCOMPARE(run.status, 1);
    // The messages for level 2 are asked of RuleCheck on a repaired copy, and their number is
    // checked first, so that an empty list cannot pass for agreement.
    const QStringList two = RuleCheck::problems(
            [&] {
                LevelStore s = mStore;
                RuleCheck::repairOuterWall(s, 1);
                return s;
            }(),
            1);
    QCOMPARE(two.size(), 2);
    // A level's block is its heading, one line per problem and an empty line. Level 1 has no
    // problem and gets no heading.
    QCOMPARE(run.out,
             QStringLiteral("Niveau 002\n") + two.join('\n')
                     + QStringLiteral("\n\nNiveau 003\n"
                                      "Le feu n'est permis que dans les niveaux le volcan\n\n"));
    // The check works on a copy.
    QCOMPARE(readBytes(path("sample.map")), mMap);
}

void TestMapCommands::checkAsJson()
{
    const ToolRun run = runTool({"check", path("sample.map"), "--json"});
    QCOMPARE(run.status, 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray levels = doc.array();
    // Level 1 is left out of the array, so entry 0 is level 2 and entry 1 is level 3.
    QCOMPARE(levels.size(), 2);
    QCOMPARE(levels.at(0).toObject().value("file").toString(), path("sample.map"));
    QCOMPARE(levels.at(0).toObject().value("level").toInt(), 2);
    const QJsonArray problems = levels.at(0).toObject().value("problems").toArray();
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems.at(0).toObject().value("cells").toArray().size(), 60);
    // Cells are pairs of row and column, both from 0, while "level" counts from 1.
    QCOMPARE(problems.at(1).toObject(),
             (QJsonObject{{"message", QString::fromUtf8("Un seul niveau bonus est autorisé")},
                          {"cells", QJsonArray{QJsonArray{5, 5}, QJsonArray{6, 6}}}}));
    QCOMPARE(levels.at(1).toObject().value("level").toInt(), 3);
    QCOMPARE(levels.at(1).toObject().value("problems").toArray(),
             (QJsonArray{QJsonObject{
                     {"message",
                      QStringLiteral("Le feu n'est permis que dans les niveaux le volcan")},
                     {"cells", QJsonArray{QJsonArray{10, 10}}}}}));
    QCOMPARE(levels.at(1).toObject().value("warnings").toArray(), QJsonArray());
}

// A level with a rule broken and warnings, one with warnings alone and a clean one, against
// the report written out by hand.
void TestMapCommands::checkGivesCellsAndWarnings()
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(3);
    // Level 1: a lone teleporter point, and a key walled in.
    store.setCell(0, 3, 3, '1');
    store.setCell(0, 4, 4, 'c');
    // Walls on the four sides are enough to cut the key off; the corners stay open, so reach is
    // judged by sides and not by diagonals. The key then earns two warnings, one for being out of
    // reach and one for having no door.
    for (const auto &[row, column] : {std::pair{3, 4}, {5, 4}, {4, 3}, {4, 5}})
        store.setCell(0, row, column, 'm');
    // Level 2: the exit walled off.
    store.setMapRow(1, 21, "m                            mmm");
    // The exit is at row 22, column 30. Columns 29 and 31 of this row are wall, as is column 30 of
    // the row above, and the outer wall closes it below.
    store.setMapRow(1, 22, "m                            m m");
    QVERIFY(writeBytes(path("warned.map"), MapFile::serialize(store)));

    ToolRun run = runTool({"check", path("warned.map"), "--json"});
    QCOMPARE(run.status, 1);
    // Level 2 is listed for its warning although its problems are empty; level 3 has neither and
    // is absent. FILE stands for the path, which is known only at run time.
    const QByteArray expected = R"([
  {"file": "FILE", "level": 1,
   "problems": [{"message": "Point de sortie du teleporteur A requis.", "cells": [[3, 3]]}],
   "warnings": [{"message": "1 objet ne peut pas être atteint", "cells": [[4, 4]]},
                {"message": "Clé sans porte", "cells": [[4, 4]]}]},
  {"file": "FILE", "level": 2, "problems": [],
   "warnings": [{"message": "La sortie ne peut pas être atteinte depuis l'entrée",
                 "cells": [[22, 30]]}]}
])";
    const QJsonDocument want = QJsonDocument::fromJson(
            QByteArray(expected).replace("FILE", path("warned.map").toUtf8()));
    // Two null documents compare equal, so without this check a slip in the text above could go
    // unnoticed if the tool's output did not parse either.
    QVERIFY(!want.isNull());
    QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()), want);
    // One level a line.
    QCOMPARE(run.out.count('\n'), 4);

    // Options are accepted before the file as well as after it. Within a level the broken rules
    // come first, then the warnings with their prefix.
    run = runTool({"check", "--warnings", path("warned.map")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out,
             QString::fromUtf8("Niveau 001\n"
                               "Point de sortie du teleporteur A requis.\n"
                               "avertissement : 1 objet ne peut pas être atteint\n"
                               "avertissement : Clé sans porte\n"
                               "\n"
                               "Niveau 002\n"
                               "avertissement : La sortie ne peut pas être atteinte "
                               "depuis l'entrée\n"
                               "\n"));
    // Without the option, the text is the rules' alone; warnings never change the status.
    run = runTool({"check", path("warned.map")});
    // Level 2 has nothing but a warning, so without the option even its heading goes.
    QCOMPARE(run.out, QStringLiteral("Niveau 001\nPoint de sortie du teleporteur A requis.\n\n"));
    // Taking the lone point away leaves warnings alone in the map, which must give status 0 in
    // both forms of the report.
    store.setCell(0, 3, 3, ' ');
    QVERIFY(writeBytes(path("warned.map"), MapFile::serialize(store)));
    QCOMPARE(runTool({"check", "--warnings", path("warned.map")}).status, 0);
    QCOMPARE(runTool({"check", "--json", path("warned.map")}).status, 0);
}

void TestMapCommands::checkOfACleanMap()
{
    LevelStore clean;
    clean.blankAll();
    clean.setLevelCount(2);
    clean.setMapRow(1, 0, "vvvv"); // on the ring: repaired away
    QVERIFY(writeBytes(path("clean.map"), MapFile::serialize(clean)));
    ToolRun run = runTool({"check", path("clean.map")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    run = runTool({"check", path("clean.map"), "--json"});
    QCOMPARE(run.status, 0);
    // A program reading the JSON gets a valid empty array, where the text form prints nothing at
    // all.
    QCOMPARE(run.out.trimmed(), QStringLiteral("[]"));
}

void TestMapCommands::checkOfAPack()
{
    QVERIFY(writeBytes(path("text.map"), "just some text\r\n"));
    // sample.map is listed twice on purpose: it is reported once for each mention, and the second
    // comes after the two files that fail.
    const QStringList pack{path("sample.map"), path("text.map"), path("missing.map"),
                           path("sample.map")};
    // sample.map alone gives status 1; a file that cannot be checked outranks that with 2.
    ToolRun run = runTool(QStringList{"check"} + pack);
    // The rejected and the missing file do not keep the last one from being checked.
    QCOMPARE(run.status, 2);
    // The filter minds capitals, so it keeps the headings and drops problem lines such as "Un seul
    // niveau bonus est autorisé". With several files each heading starts with the path, which the
    // report on a single file leaves out.
    const QStringList headings = run.out.split('\n').filter(QStringLiteral("Niveau"));
    const QString sample = path("sample.map") + QStringLiteral(": ");
    QCOMPARE(headings,
             (QStringList{sample + "Niveau 002", sample + "Niveau 003", sample + "Niveau 002",
                          sample + "Niveau 003"}));
    QVERIFY2(run.err.contains(path("text.map") + QStringLiteral(" : ")
                              + QString::fromUtf8(MapFile::kNotAMapMessage)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(path("missing.map")), qPrintable(run.err));

    run = runTool(QStringList{"check", "--json"} + pack);
    QCOMPARE(run.status, 2);
    const QJsonArray levels = QJsonDocument::fromJson(run.out.toUtf8()).array();
    // Two levels for each mention of sample.map. The array stays valid JSON although two files
    // failed, as their messages go to standard error.
    QCOMPARE(levels.size(), 4);
    QCOMPARE(levels.at(3).toObject().value("file").toString(), path("sample.map"));
    QCOMPARE(levels.at(3).toObject().value("level").toInt(), 3);

    // Problems and no rejection: 1; a clean pack: 0.
    QCOMPARE(runTool({"check", path("sample.map"), path("sample.map")}).status, 1);
    QVERIFY(writeBytes(path("clean.map"), MapFile::serialize(LevelStore())));
    QCOMPARE(runTool({"check", path("clean.map"), path("clean.map")}).status, 0);
}

void TestMapCommands::tilesWritesTheBuiltInSheet()
{
    const ToolRun run = runTool({"tiles", path("sheet.bmp")});
    QCOMPARE(run.status, 0);
    // Qt can recognise a picture by its content whatever the file is called, so the first two
    // bytes are checked to show that it is a BMP.
    QCOMPARE(readBytes(path("sheet.bmp")).left(2), QByteArray("BM"));
    QCOMPARE(rgb(QImage(path("sheet.bmp"))), rgb(TileSheetGenerator::generate()));
}

void TestMapCommands::renderShowsWhatTheMapPageShows()
{
    // No tiles are named, so this expects the built-in sheet and needs the directory the tests run
    // in to hold no tiles.bmp, which the tool would take instead.
    const ToolRun run = runTool({"render", path("sample.map"), "3", path("level3.png")});
    QCOMPARE(run.status, 0);
    const QImage picture(path("level3.png"));
    // 32 columns by 24 rows of 20-pixel cells.
    QCOMPARE(picture.size(), QSize(640, 480));

    LevelStore store = mStore;
    RuleCheck::repairOuterWall(store, 2);
    const QImage expected
            = LevelRenderer::render(TileSheet(TileSheetGenerator::shared()), store, 2);
    // Tiles drawn after the repair: wall where the bonuses stood, the start tile at (1, 1).
    const QRect wallCell(100, 0, 20, 20);
    // Row 0, column 5, where the map file has a bonus. This cell is compared with the sheet
    // itself, so an error that the tool shares with LevelRenderer would still show here. The 4 is
    // the decor given to level 3.
    QCOMPARE(rgb(picture.copy(wallCell)),
             rgb(TileSheetGenerator::shared().copy(TileSheet::cellRect(1 + 20 * 4))));
    QCOMPARE(rgb(picture), rgb(expected));
}

void TestMapCommands::renderWithOtherTiles()
{
    QImage other = rgb(TileSheetGenerator::generate());
    // Inverting turns a colour value v into 255 - v, which never equals v, so no pixel matches the
    // built-in sheet and a tool that ignored the given tiles cannot pass.
    other.invertPixels();
    QVERIFY(other.save(path("other.bmp"), "BMP"));
    // Row 10, column 10, an empty cell of the blank level 1, drawn with tile 0.
    const QRect floorCell(200, 200, 20, 20);
    const QImage floor = other.copy(TileSheet::cellRect(0));

    ToolRun run = runTool(
            {"render", path("sample.map"), "1", path("a.png"), "--tiles", path("other.bmp")});
    QCOMPARE(run.status, 0);
    QCOMPARE(rgb(QImage(path("a.png")).copy(floorCell)), floor);

    // Without --tiles: the tiles.bmp of the current directory.
    QTemporaryDir runDir;
    // The sheet lies in a folder of its own, which becomes the tool's working directory. The map
    // and the picture have full paths and are not affected.
    QVERIFY(other.save(runDir.filePath("tiles.bmp"), "BMP"));
    run = runTool({"render", path("sample.map"), "1", path("b.png")}, runDir.path());
    QCOMPARE(run.status, 0);
    QCOMPARE(rgb(QImage(path("b.png")).copy(floorCell)), floor);
}

// On a machine without a display or a session, Qt has notes of its own for standard error.
void TestMapCommands::standardErrorHoldsOnlyTheToolsOwnMessages()
{
    // Starts from the full environment, so that the tool still finds its libraries, and takes out
    // just what tells Qt of a display, a session or a chosen platform.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
        bare.remove(QString::fromLatin1(name));
    const ToolRun run
            = runTool({"render", path("sample.map"), "2", path("quiet.png")}, QString(), bare);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
}

void TestMapCommands::failures_data()
{
    // An argument that starts with @ is a file name, which failures() turns into a path in the
    // temporary folder. Status 1 means the command line could not be understood, 2 that it was but
    // a file or level could not be had: level "deux" gives 1, level 0 gives 2.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("check of a missing file") << QStringList{"check", "@missing.map"} << 2;
    QTest::newRow("check of a rejected file") << QStringList{"check", "@text.map"} << 2;
    QTest::newRow("check with an unknown option")
            << QStringList{"check", "@sample.map", "--xml"} << 1;
    QTest::newRow("render of level 0") << QStringList{"render", "@sample.map", "0", "@x.png"} << 2;
    // sample.map has three levels, so 4 is the first number past its end.
    QTest::newRow("render beyond the last level")
            << QStringList{"render", "@sample.map", "4", "@x.png"} << 2;
    QTest::newRow("render of a level that is no number")
            << QStringList{"render", "@sample.map", "deux", "@x.png"} << 1;
    QTest::newRow("render with missing tiles")
            << QStringList{"render", "@sample.map", "1", "@x.png", "--tiles", "@none.bmp"} << 2;
    QTest::newRow("render into a missing folder")
            << QStringList{"render", "@sample.map", "1", "@no/such/x.png"} << 2;
    QTest::newRow("tiles into a missing folder") << QStringList{"tiles", "@no/such/t.bmp"} << 2;
    QTest::newRow("tiles without a file") << QStringList{"tiles"} << 1;
}

void TestMapCommands::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QVERIFY(writeBytes(path("text.map"), "just some text\r\n"));
    // QFETCH made a local copy of the row's list, so its arguments can be changed in place.
    for (QString &argument : arguments) {
        if (argument.startsWith('@'))
            argument = path(argument.mid(1));
    }
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.status, status);
    // A status alone is not enough: every failure has to say something on standard error.
    QVERIFY(!run.err.isEmpty());
    QVERIFY(!QFile::exists(path("x.png")));
}

QTEST_MAIN(TestMapCommands)
#include "tst_mapcommands.moc"
