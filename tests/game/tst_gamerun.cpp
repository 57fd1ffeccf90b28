/*
 * Runs real child processes to check a game trial from start to end. GameRun writes the document
 * to a map file of its own, starts the command on it and emits finished() with an empty text or an
 * account of the failure. GameTrials holds several runs and decides when an ended one, and its
 * map, goes. The script game stands in for the player's program: it records its arguments and the
 * map's bytes, and a last word such as "wait" or "deaf" picks how it behaves. Destroying the run
 * or the trials plays the part of the editor's exit.
 */
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "game/gamecommand.h"
#include "game/gamerun.h"
#include "game/gametrials.h"

#include "filebytes.h"
#include "scriptgame.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Vortalis;
using Vortalis::Testing::ScriptGame;

namespace {

// An upper limit, not a delay: each wait ends as soon as its condition holds.
constexpr int kWaitMsecs = 10000;

// Three levels, the second with a scenario, so the written bytes are not those of a blank map.
LevelStore sampleStore(const QString &name)
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(3);
    store.setLevelDecor(1, 2);
    store.setCell(1, 3, 4, 'e');
    store.setLevelScenar(1, 1);
    store.setScenarLine(1, 0, QByteArray("4,\"Bienvenue\""));
    // The document's name, from which the map file's name is made; an empty one gives "sans
    // nom.map".
    store.Fichier = name;
    return store;
}

} // namespace

class TestGameRun : public QObject
{
    Q_OBJECT
private slots:
    void gameGetsTheDocument_data();
    void gameGetsTheDocument();
    void failureSaysHowTheGameEnded_data();
    void failureSaysHowTheGameEnded();
    void commandThatCannotStart_data();
    void commandThatCannotStart();
    void editorExitEndsTheGameAndRemovesTheMap();
    void launcherThatExitsLeavesTheMapToItsGame();
    void gamesDeafToTheEndAreEndedTogether();
};

void TestGameRun::gameGetsTheDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "pack"
                           << "{carte} {niveau}"
                           << "pack.map";
    QTest::newRow("spaces and quotes") << "mes \"belles\" cartes l'\u00e9t\u00e9"
                                       << "{carte} {niveau}"
                                       << "mes \"belles\" cartes l'\u00e9t\u00e9.map";
    // Here the path is only part of an argument, so the game gets "--carte=" and the path as one
    // word.
    QTest::newRow("unnamed, in an option") << ""
                                           << "--carte={carte} {niveau}"
                                           << "sans nom.map";
}

// Follows one run that ends well: the map's name and place, the arguments the game got and the
// bytes it read.
void TestGameRun::gameGetsTheDocument()
{
    QFETCH(QString, name);
    QFETCH(QString, arguments);
    QFETCH(QString, fileName);
    ScriptGame game;
    const LevelStore store = sampleStore(name);

    GameRun run;
    // Connected before the start, so that even a game that ends at once is counted.
    QSignalSpy finished(&run, &GameRun::finished);
    QString error;
    QVERIFY2(run.start(store, GameCommand(game.commandLine(arguments)), 2, &error),
             qPrintable(error));
    const QString map = run.mapPath();
    QCOMPARE(QFileInfo(map).fileName(), fileName);
    // The map must not be written into the folder the user is working in.
    QVERIFY(QFileInfo(map).absolutePath() != QDir::currentPath());
    QVERIFY(finished.wait(kWaitMsecs));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QString());
    // Built from run.mapPath(), because the map's folder is known only once the run has started.
    const QString mapArgument = arguments.startsWith(QLatin1String("--carte="))
            ? QStringLiteral("--carte=") + map
            : map;
    QCOMPARE(game.arguments(), QStringList({mapArgument, QStringLiteral("2")}));
    // Compared with the serialized document, so the game must see exactly what a saved map would
    // hold.
    QCOMPARE(game.mapBytes(), MapFile::serialize(store));
}

void TestGameRun::failureSaysHowTheGameEnded_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");
    QTest::newRow("status") << "fail 3"
                            << QStringList{QStringLiteral("code de sortie 3"),
                                           QStringLiteral("erreur 6\n"),
                                           QStringLiteral("erreur 15")}
                            << QStringList{QStringLiteral("erreur 5\n")};
    // This run is expected to have no error output, so its heading must be left out of the
    // message.
    QTest::newRow("crash") << "crash" << QStringList{QStringLiteral("brutalement")}
                           << QStringList{QStringLiteral("sortie d'erreur")};
}

void TestGameRun::failureSaysHowTheGameEnded()
{
    QFETCH(QString, how);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    ScriptGame game;
    GameRun run;
    QSignalSpy finished(&run, &GameRun::finished);
    QString error;
    // The word or words of "how" follow the two usual arguments and tell the script how to end.
    QVERIFY2(run.start(sampleStore(QStringLiteral("pack")),
                       GameCommand(game.commandLine(QStringLiteral("{carte} {niveau} ") + how)), 1,
                       &error),
             qPrintable(error));
    const QString map = run.mapPath();
    QVERIFY(finished.wait(kWaitMsecs));

    const QString failure = finished.at(0).at(0).toString();
    for (const QString &text : shown)
        QVERIFY2(failure.contains(text), qPrintable(failure));
    for (const QString &text : notShown)
        QVERIFY2(!failure.contains(text), qPrintable(failure));
}

void TestGameRun::commandThatCannotStart_data()
{
    // Each reason is the part of the French message that tells one cause from another; the
    // program's name is checked separately.
    QTest::addColumn<QString>("program"); // "SCRIPT": the script game without its execute bit
    QTest::addColumn<QString>("reason");
    QTest::newRow("not in PATH") << "vortalis-jeu-qui-n-existe-pas"
                                 << "introuvable dans les "
                                    "dossiers du PATH";
    QTest::newRow("no such file") << "./jeu/absent"
                                  << "n'existe pas";
    QTest::newRow("not executable") << "SCRIPT"
                                    << "n'est pas un programme ex\u00e9cutable";
    QTest::newRow("a folder") << "/"
                              << "n'est pas un programme ex\u00e9cutable";
}

// A command that cannot run is refused by start() itself: it returns false with a reason and
// leaves no map path and no running process.
void TestGameRun::commandThatCannotStart()
{
    QFETCH(QString, program);
    QFETCH(QString, reason);
    ScriptGame game;
    if (program == QLatin1String("SCRIPT")) {
        program = game.program();
        // The file stays in place and readable, so only the missing execute bit can be the cause.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
    }
    GameRun run;
    QSignalSpy finished(&run, &GameRun::finished);
    QString error;
    // The program is quoted so that a path with spaces stays one word.
    QVERIFY(!run.start(sampleStore(QStringLiteral("pack")),
                       GameCommand(QLatin1Char('"') + program + QStringLiteral("\" {carte}")), 1,
                       &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(program), qPrintable(error));
    QVERIFY(run.mapPath().isEmpty());
    QVERIFY(!run.isRunning());
    // Lets a signal that was queued come through before the count. The failure was already told by
    // start(), and finished() must not tell it again.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
}

void TestGameRun::editorExitEndsTheGameAndRemovesTheMap()
{
    ScriptGame game;
    // Held by pointer so that the test can destroy the run while its game is still going.
    auto run = std::make_unique<GameRun>();
    QString error;
    QVERIFY2(run->start(sampleStore(QStringLiteral("pack")),
                        GameCommand(game.commandLine(QStringLiteral("{carte} {niveau} wait"))), 1,
                        &error),
             qPrintable(error));
    const QString map = run->mapPath();
    // Waits until the script itself has run, so the checks below deal with a live game and not one
    // still starting.
    QTRY_VERIFY_WITH_TIMEOUT(game.ran(), kWaitMsecs);
    QVERIFY(run->isRunning());
    QVERIFY(QFileInfo::exists(map));
    // Taken now, together with the map's path above, because the run is gone when they are needed.
    const qint64 pid = run->process().processId();

    run.reset();
    QVERIFY(!QFileInfo::exists(map));
    // The folder was made for this run alone, so it goes with the map.
    QVERIFY(!QFileInfo::exists(QFileInfo(map).absolutePath()));
    // The game is gone too, not left running on a map that is no more.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

void TestGameRun::launcherThatExitsLeavesTheMapToItsGame()
{
    // The launcher starts the game in the background and ends at once; the game reads the map
    // only then.
    ScriptGame launcher;
    const LevelStore store = sampleStore(QStringLiteral("pack"));
    auto trials = std::make_unique<GameTrials>();
    QSignalSpy finished(trials.get(), &GameTrials::finished);
    QString error;
    // The trials keep the run and return a pointer to it, null on failure. The next start may drop
    // an ended run, so the path is copied from it below.
    const GameRun *first = trials->start(
            store, GameCommand(launcher.commandLine(QStringLiteral("{carte} {niveau} fork"))), 1,
            &error);
    QVERIFY2(first, qPrintable(error));
    const QString firstMap = first->mapPath();
    QVERIFY(finished.wait(kWaitMsecs));
    QCOMPARE(finished.at(0).at(0).toString(), QString());
    // The launcher's end was already reported, yet the map must still be there for the background
    // game to read.
    QTRY_VERIFY_WITH_TIMEOUT(launcher.copiedLate(), kWaitMsecs);
    QCOMPARE(launcher.lateMapBytes(), MapFile::serialize(store));
    QVERIFY(QFileInfo::exists(firstMap));

    // The next trial takes the place of the ended one; a trial still running keeps its map.
    ScriptGame running;
    QVERIFY(trials->start(store,
                          GameCommand(running.commandLine(QStringLiteral("{carte} {niveau} wait"))),
                          1, &error));
    // Only now does the first map go, since its launcher had ended when the second trial started.
    QVERIFY(!QFileInfo::exists(QFileInfo(firstMap).absolutePath()));
    const QString secondMap = trials->runs().back()->mapPath();
    QTRY_VERIFY_WITH_TIMEOUT(running.ran(), kWaitMsecs);
    ScriptGame third;
    QVERIFY(trials->start(store, GameCommand(third.commandLine(QStringLiteral("{carte} {niveau}"))),
                          1, &error));
    QVERIFY(QFileInfo::exists(secondMap));
    // The second and third trials are left: the running one was kept, and the first is no longer
    // held.
    QCOMPARE(trials->runs().size(), size_t(2));

    // And the editor's exit takes what is left.
    const QString thirdMap = trials->runs().back()->mapPath();
    running.stop();
    trials.reset();
    QVERIFY(!QFileInfo::exists(QFileInfo(secondMap).absolutePath()));
    QVERIFY(!QFileInfo::exists(QFileInfo(thirdMap).absolutePath()));
}

void TestGameRun::gamesDeafToTheEndAreEndedTogether()
{
    // Three games that ignore the request to end: they are killed after one wait, not three.
    std::vector<std::unique_ptr<ScriptGame>> games;
    auto trials = std::make_unique<GameTrials>();
    QList<qint64> pids;
    for (int i = 0; i < 3; ++i) {
        // One script for each trial, so that ran() speaks for that game alone.
        games.push_back(std::make_unique<ScriptGame>());
        QString error;
        GameRun *run = trials->start(
                sampleStore(QStringLiteral("pack")),
                GameCommand(games.back()->commandLine(QStringLiteral("{carte} {niveau} deaf"))), 1,
                &error);
        QVERIFY2(run, qPrintable(error));
        // Each game must be up before the clock starts, or the end could reach a script that is
        // not yet ignoring it.
        QTRY_VERIFY_WITH_TIMEOUT(games.back()->ran(), kWaitMsecs);
        pids << run->process().processId();
    }

    QElapsedTimer clock;
    clock.start();
    trials.reset();
    const qint64 elapsed = clock.elapsed();
    // Waiting for the games in turn would take three times kEndMsecs. One shared wait takes about
    // one, and the limit of two leaves room for a slow machine.
    QVERIFY2(elapsed < 2 * GameRun::kEndMsecs, qPrintable(QString::number(elapsed)));
    // A killed process keeps its /proc entry until its parent has collected it, so this also shows
    // that none was left behind as a zombie.
    for (qint64 pid : pids)
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

QTEST_GUILESS_MAIN(TestGameRun)
#include "tst_gamerun.moc"
