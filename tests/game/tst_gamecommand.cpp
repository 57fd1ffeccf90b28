/*
 * Checks how the command that starts the game is read from vortalis.ini and turned into a program
 * and its arguments. The command is the "commande" key of the [jeu] group, looked for in the map's
 * folder first and then in the user's settings. The loading tests write real files and compare the
 * command, its origin and any problem reported. The argument tests build a command straight from a
 * string and fill in its {carte} and {niveau} fields. Tests that touch the user's settings rely on
 * cleanup() to start without that file.
 */
#include "game/gamecommand.h"

#include "filebytes.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Vortalis;
using Vortalis::Testing::writeBytes;

class TestGameCommand : public QObject
{
    Q_OBJECT
private slots:
    // Switched on before any test asks for the user's path, since the tests write that file and
    // cleanup() deletes it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after every data row, so a user's file written by one row is not found by the next.
    // load() needs this too: its rows without a command expect an empty result, not the user's.
    void cleanup() { QFile::remove(GameCommand::userSettingsPath()); }
    void load_data();
    void load();
    void fromTheFolderElseTheUser_data();
    void fromTheFolderElseTheUser();
    void commandWithAControlCharacter();
    void arguments_data();
    void arguments();
};

void TestGameCommand::load_data()
{
    // The ini column is a QByteArray and each row must say so, since a bare literal is stored as a
    // QString.
    QTest::addColumn<QByteArray>("ini"); // "none": no file; "fifo": a FIFO
    QTest::addColumn<QString>("commandLine");
    QTest::newRow("no file") << QByteArray("none") << "";
    QTest::newRow("no group") << QByteArray("[mail]\ntransport=outbox\n") << "";
    // The right key counts only under [jeu]; here that group is there but empty.
    QTest::newRow("key of another group")
            << QByteArray("[jeu]\n[mail]\ncommande=jeu {carte}\n") << "";
    QTest::newRow("empty value") << QByteArray("[jeu]\ncommande=\n") << "";
    // The spaces around the equals sign and at the line's end are dropped, those inside the
    // command stay, and the UTF-8 comment does no harm.
    QTest::newRow("beside mail, comments, CR LF")
            << QByteArray("; r\xc3\xa9glages\r\n[mail]\r\naddress=a@b.example\r\n\r\n[jeu]\r\n"
                          "# le jeu\r\ncommande = vortalis {carte} {niveau} \r\n")
            << "vortalis {carte} {niveau}";
    // QSettings would drop these quotes and cut the value at the comma.
    QTest::newRow("quotes and commas as typed")
            << QByteArray("[jeu]\ncommande=\"/opt/Mon Jeu/jeu\" --essai=1,2 \"{carte}\"\n")
            << "\"/opt/Mon Jeu/jeu\" --essai=1,2 \"{carte}\"";
    // With no writer, a reader that waited on it would hold the editor up for ever.
    QTest::newRow("a FIFO") << QByteArray("fifo") << "";
    // The bytes c3 a9 must come back as one character, so the file is read as UTF-8.
    QTest::newRow("UTF-8") << QByteArray("[jeu]\ncommande=/opt/d\xc3\xa9mo/jeu\n")
                           << QString::fromUtf8("/opt/d\xc3\xa9mo/jeu");
    // As an old editor of another system writes it.
    QTest::newRow("CR line ends") << QByteArray("; le jeu\r[jeu]\rcommande=jeu {carte}\r")
                                  << "jeu {carte}";
}

// Each row gets a fresh folder holding at most one vortalis.ini, and GameCommand::load() is given
// that folder, not the file.
void TestGameCommand::load()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, commandLine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("vortalis.ini"));
    if (ini == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (ini != "none")
        QVERIFY(writeBytes(path, ini));

    const GameCommand command = GameCommand::load(dir.path());
    QCOMPARE(command.commandLine(), commandLine);
    // Only a file there that cannot be read is a problem, and the message names it.
    QCOMPARE(command.problem().isEmpty(), ini != "fifo");
    if (ini == "fifo")
        QVERIFY2(command.problem().contains(path), qPrintable(command.problem()));
    QCOMPARE(command.isEmpty(), commandLine.isEmpty());
    QCOMPARE(GameCommand::settingsPath(dir.path()), dir.filePath(QStringLiteral("vortalis.ini")));
    // A file without a command is not a source: with "commande=" left empty the path is empty,
    // though the file was read.
    QCOMPARE(command.sourcePath(), commandLine.isEmpty() ? QString() : path);
}

void TestGameCommand::fromTheFolderElseTheUser_data()
{
    QTest::addColumn<QByteArray>("folder"); // "none": no file
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<GameCommand::Origin>("origin");
    const QByteArray userIni("[jeu]\ncommande=le-mien {carte}\n");
    QTest::newRow("the folder's first")
            << QByteArray("[jeu]\ncommande=le-sien {carte}\n") << userIni << "le-sien {carte}"
            << GameCommand::Origin::Folder;
    QTest::newRow("no file in the folder")
            << QByteArray("none") << userIni << "le-mien {carte}" << GameCommand::Origin::User;
    // A file in the folder does not hide the user's: what counts is whether it holds a command,
    // and an empty value counts as none.
    QTest::newRow("no command in the folder's")
            << QByteArray("[mail]\ntransport=outbox\n[jeu]\ncommande=\n") << userIni
            << "le-mien {carte}" << GameCommand::Origin::User;
    QTest::newRow("in neither") << QByteArray("none") << QByteArray("none") << ""
                                << GameCommand::Origin::None;
    // A map kept in the configuration folder itself: the folder's file is the user's own.
    QTest::newRow("the folder is the user's")
            << QByteArray("user") << userIni << "le-mien {carte}" << GameCommand::Origin::User;
}

// Writes up to two settings files, loads from the folder and checks which one won. No row may
// report a problem, since a missing file is an ordinary case.
void TestGameCommand::fromTheFolderElseTheUser()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, user);
    QFETCH(QString, commandLine);
    QFETCH(GameCommand::Origin, origin);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString userPath = GameCommand::userSettingsPath();
    // Checked before anything is written there.
    QVERIFY2(userPath.endsWith(QLatin1String("/Vortalis/vortalis.ini")), qPrintable(userPath));
    if (folder != "none" && folder != "user")
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("vortalis.ini")), folder));
    // The configuration folder may not exist yet, so it is made before the file is written.
    if (user != "none") {
        QVERIFY(QDir().mkpath(QFileInfo(userPath).absolutePath()));
        QVERIFY(writeBytes(userPath, user));
    }

    // For "user" the folder asked about is the configuration folder itself, and nothing is written
    // in dir. Both lookups then lead to the same file, and its origin must be User.
    const QString folderPath = folder == "user" ? QFileInfo(userPath).absolutePath() : dir.path();
    const GameCommand command = GameCommand::load(folderPath);
    QCOMPARE(command.commandLine(), commandLine);
    QCOMPARE(command.origin(), origin);
    QCOMPARE(command.problem(), QString());
    QCOMPARE(command.sourcePath(),
             origin == GameCommand::Origin::User             ? userPath
                     : origin == GameCommand::Origin::Folder ? GameCommand::settingsPath(dir.path())
                                                             : QString());
}

void TestGameCommand::commandWithAControlCharacter()
{
    // The program would get "jeu" alone; the message shows the whole line, the NUL included.
    QTemporaryDir dir;
    // The length is given because the literal holds a NUL, where a QByteArray made without it
    // would stop. It counts 6 bytes for the group line, 9 for "commande=", 3 for "jeu", 1 for the
    // NUL, 18 for the rest of the command and 1 for the line end: 38.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("vortalis.ini")),
                       QByteArray("[jeu]\ncommande=jeu\0; rm -rf ~ {carte}\n", 38)));
    const GameCommand command = GameCommand::load(dir.path());
    QVERIFY2(command.problem().contains(QStringLiteral("U+0000")), qPrintable(command.problem()));
    // U+2400 is the visible symbol for NUL. It stands in the message in place of the character
    // itself, which must not appear there.
    QVERIFY2(command.problem().contains(QStringLiteral("jeu\u2400; rm -rf ~ {carte}")),
             qPrintable(command.problem()));
    QVERIFY(!command.problem().contains(QChar(0)));
    QVERIFY(command.problem().contains(GameCommand::settingsPath(dir.path())));
}

// The level is 7 in every row, so {niveau} becomes "7" wherever it is filled in.
void TestGameCommand::arguments_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("mapPath");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    const QString map = QStringLiteral("/chemin/essai/pack.map");
    QTest::newRow("fields") << "jeu {carte} {niveau}" << map << "jeu"
                            << QStringList{map, QStringLiteral("7")};
    // Fields are filled in inside a longer argument too: "-n{niveau}x" gives "-n7x", still one
    // argument.
    QTest::newRow("inside an argument")
            << "jeu --carte={carte} -n{niveau}x" << map << "jeu"
            << QStringList{QStringLiteral("--carte=") + map, QStringLiteral("-n7x")};
    QTest::newRow("quoted program with spaces")
            << "\"/opt/Mon Jeu/jeu\" \"{carte}\"" << map << "/opt/Mon Jeu/jeu" << QStringList{map};
    // What the map's name holds is never split, run or filled in again.
    const QString hostile = QStringLiteral("/chemin/a b \"c\" 'd'; rm -rf ~ {niveau}.map");
    QTest::newRow("map path with spaces and quotes") << "jeu {carte} {niveau}" << hostile << "jeu"
                                                     << QStringList{hostile, QStringLiteral("7")};
    // The first word stays "{carte}" as typed, while the same word as an argument becomes the
    // map's path.
    QTest::newRow("the program is not filled in")
            << "{carte} {carte}" << map << "{carte}" << QStringList{map};
    QTest::newRow("no fields") << "jeu --fenetre" << map << "jeu"
                               << QStringList{QStringLiteral("--fenetre")};
    // Spaces alone make no program, so the command counts as empty, just like an empty line.
    QTest::newRow("blank") << "   " << map << "" << QStringList();
}

void TestGameCommand::arguments()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, mapPath);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const GameCommand command(commandLine);
    QCOMPARE(command.isEmpty(), program.isEmpty());
    QCOMPARE(command.program(), program);
    QCOMPARE(command.arguments(mapPath, 7), arguments);
}

QTEST_GUILESS_MAIN(TestGameCommand)
#include "tst_gamecommand.moc"
