/*
 * Runs the vortalis-map program as a child process and compares its exit status, standard output,
 * messages and written files with what is expected. initTestCase builds one three-level map in
 * memory, and the tests write those bytes to disk before they start the tool. Status 0 stands for
 * success, 1 for a wrong command line and 2 for a failure with one of the files. Tests that count
 * or list files use a temporary folder of their own, since the shared one gathers files from test
 * to test.
 */
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "document/systemerror.h"

#include "filebytes.h"
#include "sizelimit.h"
#include "toolrunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Vortalis;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::runTool;
using Vortalis::Testing::ToolRun;
using Vortalis::Testing::writeBytes;

// Qt Test calls initTestCase first, then the other slots in the order of their declaration. A slot
// whose name ends in _data fills a table, and its namesake without the ending runs once per row.
class TestMapTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void help();
    void arguments_data();
    void arguments();
    void convertWritesWhatTheEditorWrites();
    void convertsTheGoldenFile();
    void info();
    void infoAsJson();
    void failures_data();
    void failures();
    void outputUnderSizeLimit_data();
    void outputUnderSizeLimit();
    void undecodableNameOnTheCommandLine();
    void outputThatIsNoRegularFile_data();
    void outputThatIsNoRegularFile();

private:
    QTemporaryDir mDir;
    QByteArray mRich;
};

void TestMapTool::initTestCase()
{
    QVERIFY(mDir.isValid());
    // The store counts levels from 0 and the tool from 1, so index 1 here is what info prints as
    // niveau 2.
    LevelStore store;
    store.setLevelCount(3);
    store.setLevelDecor(1, 9);
    store.setLevelScenar(1, 1);
    // The byte e9 is é in Latin-1, so this scenario text is neither ASCII nor valid UTF-8; a
    // conversion has to keep the bytes as they are.
    store.setScenarLines(1, {" 4,\"\xe9t\xe9\"", "-1,\"\"", " 0,\"b\""});
    store.setLevelDecor(2, 42);
    store.setMapRow(2, 3, "mee");
    store.setCell(0, 1, 1, 'm'); // no outer-wall or start-cell repair on the way through
    store.setCell(0, 0, 5, ' ');
    // Counted after the repair: the "3" on the outer wall is not.
    store.setMapRow(1, 5, "3 12 e   b  -");
    mRich = MapFile::serialize(store);
}

void TestMapTool::help()
{
    const ToolRun run = runTool({"--help"});
    QCOMPARE(run.status, 0);
    const QStringList commands{"convert",    "info",       "check",   "render", "tiles",
                               "export-tmx", "import-tmx", "extract", "merge",  "move"};
    for (const QString &command : commands) {
        // The blanks around the name tie the match to an entry of the list; a bare "info" could
        // also match inside a longer word.
        QVERIFY2(run.out.contains(QStringLiteral("  ") + command + ' '), qPrintable(command));
        const ToolRun own = runTool({command, "--help"});
        QCOMPARE(own.status, 0);
        QVERIFY(own.out.startsWith(QStringLiteral("Usage : vortalis-map ") + command));
    }
    // The cell codes, which text given as cells is written in.
    for (const char *line : {"  Sol — code espace\n", "  Mur — code m\n", "  Verticaux — code g\n",
                             "  Mine — code -\n"})
        QVERIFY2(run.out.contains(QString::fromUtf8(line)), line);
    const ToolRun version = runTool({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("vortalis-map " VORTALIS_VERSION "\n"));
}

// Options go anywhere among the files; a wrong argument is named in the message.
void TestMapTool::arguments_data()
{
    // A leading @ marks a name that arguments() turns into a path in the shared folder; the other
    // words reach the tool unchanged.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("option first") << QStringList{"info", "--json", "@good.map"} << 0 << "";
    QTest::newRow("option between files")
            << QStringList{"check", "@good.map", "--json", "@good.map"} << 0 << "";
    // The value after --tiles must not be counted among the files. The command line itself is
    // right, so the run gets as far as opening none.bmp and ends with 2, not 1.
    QTest::newRow("option with its value first")
            << QStringList{"render", "--tiles", "@none.bmp", "@good.map", "1", "@x.png"} << 2
            << "none.bmp";
    // After -- the word --json is a file name, and the missing file gives the status of a failed
    // read.
    QTest::newRow("end of options") << QStringList{"info", "--", "--json"} << 2 << "--json";
    QTest::newRow("unknown option") << QStringList{"check", "--xml", "@good.map"} << 1
                                    << QString::fromUtf8("option inconnue « --xml »");
    QTest::newRow("option of another command")
            << QStringList{"convert", "@good.map", "@x.map", "--json"} << 1
            << QString::fromUtf8("option inconnue « --json »");
    QTest::newRow("missing value") << QStringList{"render", "@good.map", "1", "@x.png", "--tiles"}
                                   << 1 << QString::fromUtf8("« --tiles » attend");
    QTest::newRow("one argument too many") << QStringList{"info", "@good.map", "extra"} << 1
                                           << QString::fromUtf8("argument en trop « extra »");
    QTest::newRow("missing argument")
            << QStringList{"convert", "@good.map"} << 1 << "usage : vortalis-map convert IN OUT";
    QTest::newRow("no command") << QStringList{} << 1 << "";
    QTest::newRow("unknown command")
            << QStringList{"frobnicate"} << 1 << QString::fromUtf8("« frobnicate »");
}

void TestMapTool::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);
    QVERIFY(writeBytes(mDir.filePath("good.map"), mRich));
    for (QString &argument : arguments) {
        if (argument.startsWith('@'))
            argument = mDir.filePath(argument.mid(1));
    }
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // The names x.png and x.map occur only in rows that must fail, so neither may exist after any
    // row. A new row that succeeds needs another output name.
    QVERIFY(!QFile::exists(mDir.filePath("x.png")));
    QVERIFY(!QFile::exists(mDir.filePath("x.map")));
}

void TestMapTool::convertWritesWhatTheEditorWrites()
{
    const QString in = mDir.filePath("old.map");
    const QString out = mDir.filePath("new.map");
    // Turns the current form into another spelling: a header without its version number, a
    // lower-case level line and bare line feeds after RNL. The searched strings must match what
    // MapFile::serialize writes, as replace changes nothing and reports nothing when it finds no
    // match.
    QByteArray old = mRich;
    old.replace("\"VL Scenar 1.1\"", "\"VL Scenar\"");
    old.replace("LVL  2", "lvl 2");
    old.replace("RNL\r\n", "RNL\n");
    QVERIFY(writeBytes(in, old));
    const ToolRun run = runTool({"convert", in, out});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    // Byte for byte, so the wall and start cells altered in initTestCase have to come through
    // unrepaired.
    QCOMPARE(readBytes(out), mRich);
}

void TestMapTool::convertsTheGoldenFile()
{
    // The expected bytes come from a stored file here. A change in MapFile::serialize would move
    // both sides of the previous test together and go unseen there, but it would show up here.
    const QString data = QStringLiteral(VORTALIS_DOCUMENT_DATA);
    const QString out = mDir.filePath("golden.map");
    QCOMPARE(runTool({"convert", data + "/oldform.map", out}).status, 0);
    QCOMPARE(readBytes(out), readBytes(data + "/oldform-converted.map"));
}

void TestMapTool::info()
{
    const QString in = mDir.filePath("info.map");
    QVERIFY(writeBytes(in, mRich + "LDM Y junk\r\n"));
    const ToolRun run = runTool({"info", in});
    QCOMPARE(run.status, 0);
    // Row 5 of level 2 is "3 12 e   b  -": e, b and - give one enemy, one bonus and one mine, and
    // 1 and 2 give the two of teleporter A. The 3 sits in column 0, on the outer wall, and adds
    // nothing.
    QCOMPARE(run.out,
             QString::fromUtf8("niveaux: 3\n"
                               "niveau 1: Chateau, scénario: non, lignes: 0, ennemis: 0/50, "
                               "points de vision: 0/100, pièges: 0/50, mines: 0/100, bonus: 0/1, "
                               "téléporteur A: 0, téléporteur B: 0, boules de feu: 0\n"
                               "niveau 2: Désert, scénario: oui, lignes: 3, ennemis: 1/50, "
                               "points de vision: 0/100, pièges: 0/50, mines: 1/100, bonus: 1/1, "
                               "téléporteur A: 2, téléporteur B: 0, boules de feu: 0\n"
                               "niveau 3: décor inconnu 42, scénario: non, lignes: 0, ennemis: "
                               "2/50, points de vision: 0/100, pièges: 0/50, mines: 0/100, bonus: "
                               "0/1, téléporteur A: 0, téléporteur B: 0, boules de feu: 0\n"));
    QVERIFY2(run.err.contains(QString::fromUtf8("1 ligne illisible ignorée\n")),
             qPrintable(run.err));
}

void TestMapTool::infoAsJson()
{
    const QString in = mDir.filePath("info.map");
    QVERIFY(writeBytes(in, mRich));
    const ToolRun run = runTool({"info", in, "--json"});
    QCOMPARE(run.status, 0);
    const QJsonObject info = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(info.value("file").toString(), in);
    QCOMPARE(info.value("levels").toInt(), 3);
    const QJsonArray levels = info.value("levels_detail").toArray();
    QCOMPARE(levels.size(), 3);
    // Whole objects are compared, so an added or lost key fails just like a wrong value. The outer
    // parentheses keep the macro from splitting the braces at their commas.
    QCOMPARE(levels.at(1).toObject(),
             (QJsonObject{{"level", 2},
                          {"decor", 9},
                          {"decor_name", QString::fromUtf8("Désert")},
                          {"scenario", true},
                          {"scenario_lines", 3},
                          {"counts",
                           QJsonObject{{"enemies", 1},
                                       {"vision_points", 0},
                                       {"traps", 0},
                                       {"mines", 1},
                                       {"bonus", 1},
                                       {"teleporter_a", 2},
                                       {"teleporter_b", 0},
                                       {"fireballs", 0}}}}));
    // A missing key would give Undefined, which differs from Null: the key has to be there even
    // when the decor has no name.
    QCOMPARE(levels.at(2).toObject().value("decor_name"), QJsonValue(QJsonValue::Null));
    QCOMPARE(levels.at(0).toObject().value("scenario"), QJsonValue(false));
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
    // loop.map is a link to itself, so opening it fails with ELOOP.
    QTest::newRow("info of a link loop")
            << QStringList{"info", "loop.map"}
            << QStringLiteral("loop.map : ") + SystemError::text(ELOOP) + QLatin1Char('\n');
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
    // The target is relative, so the link points at its own name. The result is not checked,
    // because from the second row on the link exists already and QFile::link returns false.
    QFile::link(QStringLiteral("loop.map"), mDir.filePath("loop.map"));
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
    // Taken before the loop below, while the last argument is still a bare name.
    const QString output = dir.filePath(arguments.last());
    QVERIFY(writeBytes(output, "old"));
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].contains(QLatin1Char('.')))
            arguments[i] = dir.filePath(arguments[i]);
    }
    // Room for the small old file, none for the new one: the tool is not killed, says why
    // once and keeps the old file.
    const auto run = Testing::SizeLimit::run(1000, QStringLiteral(VORTALIS_MAP_TOOL), arguments);
    // A write beyond the limit raises SIGXFSZ, which ends a process by default. Only a program
    // that ignores or handles the signal sees the write fail with EFBIG, the error expected in the
    // message.
    QVERIFY2(run.normalExit, "killed by the file-size limit");
    QCOMPARE(run.exitCode, 2);
    // Only the tool's own lines: Qt may add notes of its environment.
    QCOMPARE(
            run.err.split(QLatin1Char('\n')).filter(QStringLiteral("vortalis-map:")),
            QStringList{
                    QStringLiteral("vortalis-map: %1 : %2").arg(output, SystemError::text(EFBIG))});
    QCOMPARE(readBytes(output), QByteArray("old"));
    // The map and the untouched output. Hidden files count too, so a temporary file with a leading
    // dot would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestMapTool::undecodableNameOnTheCommandLine()
{
    // "café.map" in Latin-1 on a UTF-8 system, given as the shell would give it.
    const QByteArray raw = QFile::encodeName(mDir.filePath("caf")) + "\xe9.map";
    QVERIFY(writeBytes(mDir.filePath("good.map"), mRich));
    // Made with the system call, because a QString cannot carry the lone byte e9 through to a file
    // name. The content is a good map, so only the name can make the run fail.
    QVERIFY(::link(QFile::encodeName(mDir.filePath("good.map")).constData(), raw.constData()) == 0);
    // A file of the name Qt would make of it must not be read in its place.
    QVERIFY(writeBytes(mDir.filePath("caf") + QChar(QChar::ReplacementCharacter) + ".map", mRich));
    // QProcess takes its arguments as QString, so the shell has to make the byte: octal 351 is
    // hexadecimal e9. After the script, the tool's path becomes $0 and the folder $1; exec puts
    // the tool in the shell's place, so the exit code is the tool's own.
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {"-c", "exec \"$0\" info \"$(printf '%s/caf\\351.map' \"$1\")\"",
                   QStringLiteral(VORTALIS_MAP_TOOL), mDir.path()});
    QVERIFY(process.waitForFinished(30000));
    ::unlink(raw.constData());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(err.contains(SystemError::text(EILSEQ)), qPrintable(err));
    QVERIFY2(err.contains(QString::fromUtf8("renommez le fichier")), qPrintable(err));
    // A report here would mean that the look-alike file was read instead.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

void TestMapTool::outputThatIsNoRegularFile_data()
{
    QTest::addColumn<QStringList>("arguments"); // OUT comes last
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QList<QStringList> commands{
            {"convert", "good.map"},         {"extract", "good.map", "1-2"},
            {"merge", "good.map"},           {"move", "good.map", "1", "2"},
            {"render", "good.map", "1"},     {"tiles"},
            {"export-tmx", "good.map", "1"}, {"import-tmx", "good.map", "1", "level.tmx"},
    };
    const QString refused = QStringLiteral("n'est pas un fichier ordinaire");
    for (const QStringList &command : commands) {
        const QStringList arguments = command + QStringList{"OUT"};
        // A character device, or a link to one, takes the output as from cat; it stays a
        // device. Whatever else is not a regular file is refused and stays as it was.
        QTest::addRow("%s into a null device", qPrintable(command[0]))
                << arguments << "null" << 0 << QString();
        QTest::addRow("%s through a link to a null device", qPrintable(command[0]))
                << arguments << "link" << 0 << QString();
        QTest::addRow("%s into a full device", qPrintable(command[0]))
                << arguments << "full" << 2 << SystemError::text(ENOSPC);
        // Opening a FIFO for writing normally waits for a reader, so a tool that did not check
        // first would hang here.
        QTest::addRow("%s into a FIFO", qPrintable(command[0]))
                << arguments << "fifo" << 2 << refused;
    }
}

void TestMapTool::outputThatIsNoRegularFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("good.map"), mRich));
    QCOMPARE(runTool({"export-tmx", dir.filePath("good.map"), "1", dir.filePath("level.tmx")})
                     .status,
             0);
    // The export also wrote its tile sheet. It must go, or a sheet written beside a device would
    // not show when the listings are compared.
    QVERIFY(QFile::remove(dir.filePath("tuiles.png")));
    // Nodes of the test's own, never the system's: a faulty tool would replace them.
    const QByteArray node = QFile::encodeName(dir.filePath("node"));
    // The targets null, link and full all lead to a character device. On Linux the pair 1, 3 is
    // the null device and 1, 7 the full one.
    const bool device = target != QLatin1String("fifo");
    if (device
        && ::mknod(node.constData(), S_IFCHR | 0666,
                   target == QLatin1String("full") ? makedev(1, 7) : makedev(1, 3))
                != 0)
        QSKIP("making a device takes the right to make one (root)");
    if (!device)
        QVERIFY(::mkfifo(node.constData(), 0600) == 0);
    QString out = dir.filePath("node");
    if (target == QLatin1String("link")) {
        out = dir.filePath("link");
        QVERIFY(QFile::link(dir.filePath("node"), out));
    }
    for (QString &argument : arguments) {
        if (argument == QLatin1String("OUT"))
            argument = out;
        else if (argument.contains(QLatin1Char('.')))
            argument = dir.filePath(argument);
    }
    // Taken once the node and the link exist. QDir::System is needed for FIFOs and devices, which
    // entryList leaves out otherwise.
    const QStringList before = QDir(dir.path())
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    struct stat info;
    QVERIFY(::lstat(node.constData(), &info) == 0);
    QVERIFY(device ? S_ISCHR(info.st_mode) : S_ISFIFO(info.st_mode));
    // The output must go through the link, not take its place.
    QCOMPARE(QFileInfo(out).isSymLink(), target == QLatin1String("link"));
    // Nothing beside it either: no sheet for a device, no temporary file left.
    QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                | QDir::NoDotAndDotDot),
             before);
}

// Supplies main with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestMapTool)
#include "tst_maptool.moc"
