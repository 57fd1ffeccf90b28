#include "document/levelstore.h"
#include "document/mapfile.h"

#include "document/systemerror.h"

#include "filebytes.h"
#include "sizelimit.h"
#include "toolrunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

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
    void outputUnderSizeLimit_data();
    void outputUnderSizeLimit();

private:
    QTemporaryDir mDir;
    QByteArray mRich;
};

void TestMapTool::initTestCase()
{
    QVERIFY(mDir.isValid());
    LevelStore store;
    store.setLevelCount(3);
    store.setLevelDecor(1, 9);
    store.setLevelScenar(1, 1);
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
    QVERIFY(writeBytes(in, mRich + "JUNK\r\n"));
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
    // The file named once, the reason in French.
    QTest::newRow("info of a missing file")
            << QStringList{"info", "missing.map"}
            << QStringLiteral("missing.map : ") + SystemError::text(ENOENT) + QLatin1Char('\n');
    QTest::newRow("info of a rejected file")
            << QStringList{"info", "text.map"} << QString::fromUtf8(MapFile::kNotAMapMessage);
    QTest::newRow("convert of a rejected file") << QStringList{"convert", "text.map", "out.map"}
                                                << QString::fromUtf8(MapFile::kNotAMapMessage);
    QTest::newRow("convert into a missing folder")
            << QStringList{"convert", "good.map", "no/such/folder/out.map"}
            << QStringLiteral("out.map : ") + SystemError::text(ENOENT) + QLatin1Char('\n');
}

void TestMapTool::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QVERIFY(writeBytes(mDir.filePath("text.map"), "just some text\r\n"));
    QVERIFY(writeBytes(mDir.filePath("good.map"), mRich));
    for (int i = 1; i < arguments.size(); ++i)
        arguments[i] = mDir.filePath(arguments[i]);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.err.count(mDir.path()), 1); // the file is named once
    QCOMPARE(run.out, QString());
    QVERIFY(!QFile::exists(mDir.filePath("out.map")));
}

void TestMapTool::outputUnderSizeLimit_data()
{
    QTest::addColumn<QStringList>("arguments"); // the output file comes last
    QTest::newRow("convert") << QStringList{"convert", "good.map", "out.map"};
    QTest::newRow("render") << QStringList{"render", "good.map", "1", "out.png"};
    QTest::newRow("tiles") << QStringList{"tiles", "out.bmp"};
}

void TestMapTool::outputUnderSizeLimit()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("good.map"), mRich));
    const QString output = dir.filePath(arguments.last());
    QVERIFY(writeBytes(output, "old"));
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].contains(QLatin1Char('.')))
            arguments[i] = dir.filePath(arguments[i]);
    }
    // Room for the small old file, none for the new one: the tool is not killed, says why
    // once and keeps the old file.
    const auto run = Testing::SizeLimit::run(1000, QStringLiteral(VORTALIS_MAP_TOOL), arguments);
    QVERIFY2(run.normalExit, "killed by the file-size limit");
    QCOMPARE(run.exitCode, 2);
    // Only the tool's own lines: Qt may add notes of its environment.
    QCOMPARE(
            run.err.split(QLatin1Char('\n')).filter(QStringLiteral("vortalis-map:")),
            QStringList{
                    QStringLiteral("vortalis-map: %1 : %2").arg(output, SystemError::text(EFBIG))});
    QCOMPARE(readBytes(output), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_GUILESS_MAIN(TestMapTool)
#include "tst_maptool.moc"
