/*
 * Runs the map tool with various argument lists and checks its exit status, its two output streams
 * and the files it writes. initTestCase() builds one map in memory and keeps its serialized bytes
 * in mRich, which later tests write out, alter or compare against. The tests share one temporary
 * folder, so their file names must stay distinct. The expected status is 0 for success, 1 for a
 * wrong command line and 2 for a file that cannot be read or written.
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

class TestMapTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void help();
    void convertWritesWhatTheEditorWrites();
    void convertsTheGoldenFile();
    void info();
    void failures_data();
    void failures();

private:
    QTemporaryDir mDir;
    QByteArray mRich;
};

void TestMapTool::initTestCase()
{
    QVERIFY(mDir.isValid());
    LevelStore store;
    // Level indexes start at 0 here but at 1 in the tool's output: index 1, with decor 9 and three
    // scenario lines, is the one info() expects as "niveau 2".
    store.setLevelCount(3);
    store.setLevelDecor(1, 9);
    store.setLevelScenar(1, 1);
    // \xe9 is é in Latin-1 and is not valid UTF-8 in this place, so a conversion that decoded the
    // text as UTF-8 would fail the byte comparison.
    store.setScenarLines(1, {" 4,\"\xe9t\xe9\"", "-1,\"\"", " 0,\"b\""});
    store.setLevelDecor(2, 42);
    store.setMapRow(2, 3, "mee");
    store.setCell(0, 1, 1, 'm'); // no outer-wall or start-cell repair on the way through
    store.setCell(0, 0, 5, ' ');
    mRich = MapFile::serialize(store);
}

void TestMapTool::help()
{
    const ToolRun run = runTool({"--help"});
    QCOMPARE(run.status, 0);
    for (const char *word : {"convert IN OUT", "info IN", "--help"})
        QVERIFY2(run.out.contains(QLatin1String(word)), word);
    QCOMPARE(runTool({"info", "--help"}).status, 0);
    QCOMPARE(runTool({}).status, 1);
    QCOMPARE(runTool({"frobnicate"}).status, 1);
    QCOMPARE(runTool({"convert", "only-one"}).status, 1);
}

void TestMapTool::convertWritesWhatTheEditorWrites()
{
    const QString in = mDir.filePath("old.map");
    const QString out = mDir.filePath("new.map");
    QByteArray old = mRich;
    // replace() changes nothing when its pattern is absent, so these three patterns must follow
    // what MapFile::serialize() writes, or the input is no longer an old form.
    old.replace("\"VL Scenar 1.1\"", "\"VL Scenar\"");
    old.replace("LVL  2", "lvl 2");
    old.replace("RNL\r\n", "RNL\n");
    QVERIFY(writeBytes(in, old));
    const ToolRun run = runTool({"convert", in, out});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(readBytes(out), mRich);
}

void TestMapTool::convertsTheGoldenFile()
{
    const QString data = QStringLiteral(VORTALIS_TEST_DATA);
    const QString out = mDir.filePath("golden.map");
    QCOMPARE(runTool({"convert", data + "/oldform.map", out}).status, 0);
    QCOMPARE(readBytes(out), readBytes(data + "/oldform-converted.map"));
}

void TestMapTool::info()
{
    const QString in = mDir.filePath("info.map");
    // The extra line does not make the file unreadable: the status stays 0, the levels are listed
    // as usual, and the single ignored line is counted on the error stream.
    QVERIFY(writeBytes(in, mRich + "LDM Y junk\r\n"));
    const ToolRun run = runTool({"info", in});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QString::fromUtf8("niveaux: 3\n"
                               "niveau 1: Chateau, scénario: non, lignes: 0\n"
                               "niveau 2: Désert, scénario: oui, lignes: 3\n"
                               "niveau 3: décor inconnu 42, scénario: non, lignes: 0\n"));
    QVERIFY(run.err.contains(QLatin1String("1 ligne")));
}

void TestMapTool::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("info of a missing file") << QStringList{"info", "missing.map"} << "missing.map";
    QTest::newRow("info of a rejected file")
            << QStringList{"info", "text.map"} << QString::fromUtf8(MapFile::kNotAMapMessage);
    QTest::newRow("convert of a rejected file") << QStringList{"convert", "text.map", "out.map"}
                                                << QString::fromUtf8(MapFile::kNotAMapMessage);
    QTest::newRow("convert into a missing folder")
            << QStringList{"convert", "good.map", "no/such/folder/out.map"} << "out.map";
}

void TestMapTool::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QVERIFY(writeBytes(mDir.filePath("text.map"), "just some text\r\n"));
    QVERIFY(writeBytes(mDir.filePath("good.map"), mRich));
    // Index 0 is the command and stays as it is; the others become paths in the shared folder. For
    // example, "no/such/folder/out.map" then has a parent that does not exist.
    for (int i = 1; i < arguments.size(); ++i)
        arguments[i] = mDir.filePath(arguments[i]);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // A rejected input must not leave an output file behind. This also needs the other tests to
    // write under names other than out.map, as they share the folder.
    QVERIFY(!QFile::exists(mDir.filePath("out.map")));
}

QTEST_GUILESS_MAIN(TestMapTool)
#include "tst_maptool.moc"
