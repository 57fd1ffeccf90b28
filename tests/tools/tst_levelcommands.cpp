/*
 * Runs the built map tool's extract, merge and move commands and compares the file written, byte
 * for byte, with one that MapFile builds in this process. Levels carry a number, their mark, in
 * their content, so a level that is lost, doubled or out of place changes the bytes. The expected
 * file comes from a list of marks in the wanted order. Cases share one temporary folder and a
 * twelve-level input, and out.map is removed after each data row, so finding no out.map after a
 * refusal proves that the run wrote nothing.
 */
#include "document/levelstore.h"
#include "document/mapfile.h"

#include "filebytes.h"
#include "toolrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Vortalis;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::runTool;
using Vortalis::Testing::ToolRun;
using Vortalis::Testing::writeBytes;

namespace {

// A map of `count` levels, level number n carrying the mark n in its decor (mod 256) and a cell,
// and, on every third level, a scenario.
LevelStore markedMap(int count, int firstMark = 1)
{
    // The decor repeats every 256 marks and the column every 30, together only every 3840, so no
    // two of the marks 1 to 1000 give equal levels. The column stays within 1 to 30, off the outer
    // wall. Mark 21, for example, has decor 21, a cell at column 22 and a scenario line with
    // "niveau 21".
    LevelStore store;
    store.blankAll();
    store.setLevelCount(count);
    for (int level = 0; level < count; ++level) {
        const int mark = firstMark + level;
        store.setLevelDecor(level, mark % 256);
        store.setCell(level, 4, 1 + mark % 30, 'k');
        if (mark % 3 == 0) {
            store.setLevelScenar(level, 1);
            store.setScenarLines(level, {" 2,\"niveau " + QByteArray::number(mark) + '"'});
        }
    }
    return store;
}

// The bytes Save writes for the given marks, in their order.
QByteArray mapOfMarks(const QList<int> &marks)
{
    // Filled to capacity so that mark n sits at index n - 1, which makes every mark from 1 to 1000
    // usable here. Levels are copied one by one, so a mark listed twice gives two equal levels.
    LevelStore all = markedMap(kLevelCapacity);
    LevelStore store;
    store.blankAll();
    store.setLevelCount(int(marks.size()));
    for (int k = 0; k < marks.size(); ++k)
        store.putLevel(k, all.levelContent(marks[k] - 1));
    return MapFile::serialize(store);
}

// Both ends are included and their order sets the direction: range(5, 7) gives 5, 6, 7 and
// range(7, 5) gives 7, 6, 5. Equal ends give one number.
QList<int> range(int first, int last)
{
    QList<int> out;
    for (int n = first; first <= last ? n <= last : n >= last; n += first <= last ? 1 : -1)
        out << n;
    return out;
}

} // namespace

// Qt Test calls a _data slot once, then its test slot and cleanup() once per row.
class TestLevelCommands : public QObject
{
    Q_OBJECT

private slots:
    // A failure here keeps Qt Test from running any case. The commands read twelve.map but never
    // name it as their output, so it serves all rows unchanged.
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        QVERIFY(writeBytes(path("twelve.map"), MapFile::serialize(markedMap(12))));
    }
    // After a refusal there is nothing to remove; remove() then just returns false.
    void cleanup() { QFile::remove(path("out.map")); }

    void extract_data()
    {
        // The list sets the order of the output and may repeat a level: "2,7-5,12,2" gives 2, then
        // 7, 6, 5 counted down, then 12, then 2 again, six levels in all.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("marks");
        QTest::newRow("one") << "3" << QList<int>{3};
        QTest::newRow("several") << "3,5,9" << QList<int>{3, 5, 9};
        QTest::newRow("range") << "10-12" << QList<int>{10, 11, 12};
        QTest::newRow("reversed range") << "12-10" << QList<int>{12, 11, 10};
        QTest::newRow("range of one") << "4-4" << QList<int>{4};
        QTest::newRow("mixed, one twice") << "2,7-5,12,2" << QList<int>{2, 7, 6, 5, 12, 2};
        QTest::newRow("the whole map") << "1-12" << range(1, 12);
    }
    void extract()
    {
        QFETCH(QString, list);
        QFETCH(QList<int>, marks);
        const ToolRun run = runTool({"extract", path("twelve.map"), list, path("out.map")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        QCOMPARE(readBytes(path("out.map")), mapOfMarks(marks));
    }

    // A wrong list is a usage error naming its wrong part, and nothing is written.
    void extractRefusesWrongLists_data()
    {
        // The text in named must occur in the error output. The quotation marks belong to it, as
        // they show where the blamed part begins and ends: in "3,13" it is 13 alone, in "0-2" the
        // whole range, and in "3,,5" nothing but the two spaces between the marks.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("named");
        QTest::newRow("beyond the map") << "3,13"
                                        << "« 13 »";
        QTest::newRow("level 0") << "0-2"
                                 << "« 0-2 »";
        QTest::newRow("range ending beyond") << "10-99999999999"
                                             << "« 10-99999999999 »";
        // More digits than any level: not a level of another map, no level at all.
        QTest::newRow("a number no map has")
                << "99999999999"
                << "« 99999999999 » n'est pas un numéro de niveau valide : une carte a au plus "
                   "1000 niveaux";
        QTest::newRow("empty list") << ""
                                    << "vide";
        QTest::newRow("empty part") << "3,,5"
                                    << "«  »";
        QTest::newRow("not a number") << "3,x"
                                      << "« x »";
        QTest::newRow("sign") << "+3"
                              << "« +3 »";
        QTest::newRow("open range") << "3-"
                                    << "« 3- »";
        QTest::newRow("two dashes") << "1-2-3"
                                    << "« 1-2-3 »";
        // The string starts with one range and the loop adds 83. With 83 ranges in all there would
        // be 996 levels, still within the limit, so 84 is the smallest number that passes it.
        QString many = QStringLiteral("1-12");
        for (int k = 1; k < 84; ++k) // 84 x 12 = 1008 levels
            many += QStringLiteral(",1-12");
        QTest::newRow("more than 1000 levels") << many << "1000";
    }
    void extractRefusesWrongLists()
    {
        QFETCH(QString, list);
        QFETCH(QString, named);
        const ToolRun run = runTool({"extract", path("twelve.map"), list, path("out.map")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        QVERIFY(!QFile::exists(path("out.map")));
    }

    void extractOfExactlyAThousand()
    {
        // One range and 99 more make 100 x 10 = 1000 levels: the limit itself is accepted, and the
        // result must load again as a full map.
        QString list = QStringLiteral("1-10");
        for (int k = 1; k < 100; ++k)
            list += QStringLiteral(",1-10");
        QCOMPARE(runTool({"extract", path("twelve.map"), list, path("out.map")}).status, 0);
        LevelStore read;
        QVERIFY(MapFile::LoadMap(read, path("out.map"), {}).accepted());
        QCOMPARE(read.levelCount(), kLevelCapacity);
    }

    // OUT may be one of the inputs: it is read whole before it is replaced.
    void outputMayBeAnInput()
    {
        // Works on its own in.map, as twelve.map must stay whole for the other cases. Each command
        // starts from the result of the one before: 12, 1 is doubled to 12, 1, 12, 1; then the
        // first level, 12, is taken out and put back in third place, giving 1, 12, 12, 1.
        const QString in = path("in.map");
        QVERIFY(writeBytes(in, MapFile::serialize(markedMap(12))));
        QCOMPARE(runTool({"extract", in, "12,1", in}).status, 0);
        QCOMPARE(readBytes(in), mapOfMarks({12, 1}));
        QCOMPARE(runTool({"merge", in, in, in}).status, 0);
        QCOMPARE(readBytes(in), mapOfMarks({12, 1, 12, 1}));
        QCOMPARE(runTool({"move", in, "1", "3", in}).status, 0);
        QCOMPARE(readBytes(in), mapOfMarks({1, 12, 12, 1}));
    }

    void mergeKeepsTheOrder()
    {
        // Marks 20 to 22 come first on the command line, so a merge that sorted the levels would
        // fail.
        QVERIFY(writeBytes(path("later.map"), MapFile::serialize(markedMap(3, 20))));
        // A header line alone is accepted as a map without levels; between the two others it adds
        // nothing.
        QVERIFY(writeBytes(path("empty.map"), "\"VL Scenar 1.1\"\r\n"));
        const ToolRun run = runTool({"merge", path("later.map"), path("empty.map"),
                                     path("twelve.map"), path("out.map")});
        QCOMPARE(run.status, 0);
        QCOMPARE(readBytes(path("out.map")), mapOfMarks(range(20, 22) + range(1, 12)));
    }

    // Past 1000 levels in all nothing is written, and the count is told; a rejected map also
    // leaves OUT alone.
    void mergeRefusals()
    {
        // 600 + 400 + 12 = 1012, the count the message must hold. Without twelve.map the same
        // inputs make exactly 1000.
        QVERIFY(writeBytes(path("six-hundred.map"), MapFile::serialize(markedMap(600))));
        QVERIFY(writeBytes(path("four-hundred.map"), MapFile::serialize(markedMap(400))));
        QVERIFY(writeBytes(path("text.map"), "pas une carte\r\n"));
        const ToolRun over = runTool({"merge", path("six-hundred.map"), path("four-hundred.map"),
                                      path("twelve.map"), path("out.map")});
        QCOMPARE(over.status, 2);
        QVERIFY2(over.err.contains("1012"), qPrintable(over.err));
        QVERIFY(!QFile::exists(path("out.map")));

        const ToolRun rejected
                = runTool({"merge", path("twelve.map"), path("text.map"), path("out.map")});
        QCOMPARE(rejected.status, 2);
        QVERIFY(rejected.err.contains("text.map"));
        QVERIFY(!QFile::exists(path("out.map")));

        // This merge has to come after the refusals, since it leaves an out.map that would defeat
        // their checks for its absence. The second map's marks start again at 1, hence the two
        // ranges.
        QCOMPARE(runTool({"merge", path("six-hundred.map"), path("four-hundred.map"),
                          path("out.map")})
                         .status,
                 0);
        QCOMPARE(readBytes(path("out.map")), mapOfMarks(range(1, 600) + range(1, 400)));
        // The last argument is the output, so a single one leaves no input, a usage error with
        // status 1 rather than 2.
        QCOMPARE(runTool({"merge", path("out.map")}).status, 1); // no input
    }

    // As the tree's drag does: the level takes the place, those between shift by one.
    void move_data()
    {
        // "to" is the level's place in the finished map, whichever way it moves. From 1 to 4,
        // levels 2, 3 and 4 move up and 1 becomes the fourth; from 5 to 2, levels 2, 3 and 4 move
        // down.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<int>>("marks");
        QTest::newRow("1 to 4") << "1"
                                << "4" << (QList<int>{2, 3, 4, 1} + range(5, 12));
        QTest::newRow("5 to 2") << "5"
                                << "2" << (QList<int>{1, 5, 2, 3, 4} + range(6, 12));
        QTest::newRow("last to first") << "12"
                                       << "1" << (QList<int>{12} + range(1, 11));
        // A move that changes nothing still succeeds and writes the output.
        QTest::newRow("in place") << "7"
                                  << "7" << range(1, 12);
    }
    void move()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<int>, marks);
        QCOMPARE(runTool({"move", path("twelve.map"), from, to, path("out.map")}).status, 0);
        QCOMPARE(readBytes(path("out.map")), mapOfMarks(marks));
    }

    void moveRefusals_data()
    {
        // Status 2 is for a number that could exist but that this map lacks, such as 13 or 0;
        // status 1 is for text that is no level number. Eleven digits fall under 1, as no map
        // reaches that far. Note that extract answers 1 to a list with 13 in it.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("status");
        QTest::newRow("beyond the map") << "1"
                                        << "13" << 2;
        QTest::newRow("level 0") << "0"
                                 << "3" << 2;
        QTest::newRow("not a number") << "1"
                                      << "x" << 1;
        // Level numbers are read alike by every command: what extract refuses, move refuses.
        QTest::newRow("sign") << "+2"
                              << "3" << 1;
        // QProcess passes the arguments without a shell, so the space does reach the tool.
        QTest::newRow("space") << "1"
                               << " 2" << 1;
        QTest::newRow("a number no map has") << "99999999999"
                                             << "2" << 1;
    }
    void moveRefusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, status);
        const ToolRun run = runTool({"move", path("twelve.map"), from, to, path("out.map")});
        QCOMPARE(run.status, status);
        QVERIFY(!QFile::exists(path("out.map")));
    }

private:
    // Gives the tool full paths, so its working directory does not matter.
    QString path(const QString &name) const { return mDir.filePath(name); }

    QTemporaryDir mDir;
};

QTEST_GUILESS_MAIN(TestLevelCommands)
#include "tst_levelcommands.moc"
