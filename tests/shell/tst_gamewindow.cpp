/*
 * Drives the window's command that tries the open map in a game, and checks what the user is asked
 * or told and what the game receives. A script plays the game: its command is written into a
 * settings file, and afterwards it reports whether it ran, with which arguments and on which map
 * bytes. Replies are queued on the fixture's prompter before the action is triggered, because the
 * questions come up during the trigger; messages are then checked by their position. The game runs
 * as a separate process, so its effects are awaited with a time limit.
 */
#include "dialogscripts.h"
#include "scriptgame.h"
#include "windowfixture.h"

#include "document/mapfile.h"
#include "game/gamecommand.h"
#include "game/gamerun.h"
#include "game/gametrials.h"
#include "shell/pages/scenariopage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextEdit>
#include <QtTest>

using namespace Vortalis;
using namespace Vortalis::Testing;
using Answer = Prompter::Answer;

namespace {

// An upper limit, not a delay: the waiting macros poll and go on as soon as their condition holds,
// so only a failing test takes the full ten seconds.
constexpr int kWaitMsecs = 10000;

// Opens a map "pack" of three levels, the second with a scenario, as the user would.
void openPack(WindowFixture &f)
{
    // The list holds indexes from zero, so {1} is the level that the window shows as "Scenar 2".
    WindowFixture::writeMap(QStringLiteral("pack"), 3, {1});
    // The replies are queued first because the map is opened within the trigger, as the immediate
    // check of the level count shows.
    f.prompter.answer(Answer::Ok);
    f.prompter.onDialog(chooseFile(QStringLiteral("pack")));
    action(*f.window, "mnuFile", 1)->trigger();
    QCOMPARE(f.window->store().levelCount(), 3);
}

// The question a folder's command asks before it first runs.
bool isTrustQuestion(const Prompter::Message &message)
{
    // Only the fixed start is compared, since the program, its arguments and the settings file
    // that follow differ from test to test.
    return message.text.startsWith(QStringLiteral("Ce dossier demande de lancer : "));
}

// Clears both places that outlive a test: the stored settings and the user's own settings file. A
// command left in that file would be found by the test that expects none.
void forgetTrust()
{
    // Removing a group name drops every key below it.
    QSettings().remove(QStringLiteral("jeu"));
    QFile::remove(GameCommand::userSettingsPath());
}

} // namespace

// "Tester dans le jeu" from the window, with a script as the game.
class TestGameWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row too, and cleanup also after a failed
    // check, so no row depends on the one before.
    void init() { forgetTrust(); }
    void cleanup() { forgetTrust(); }

    // The trial must hand over the document in memory, under the map's own name but in another
    // place, and leave the user's file untouched.
    void gameTriesTheDocumentAsItIs()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        openPack(f);
        // Kept to show at the end that the trial did not write to the map on disk.
        const QByteArray saved = WindowFixture::readFile(QStringLiteral("pack.map"));
        ScriptGame game;
        // The map path and the level number replace the two words in braces; "wait" reaches the
        // script as a third argument and keeps it running until stop().
        QVERIFY(game.writeSettings(QStringLiteral("."), QStringLiteral("{carte} {niveau} wait")));

        // Unsaved: a decor changed, and scenario text typed but not stored yet.
        w.document().setDecor(0, 5);
        // This click also chooses the level to try: the game must receive "2" as its second
        // argument.
        f.click(QStringLiteral("Scenar 2"));
        QTextEdit *box = scenarioPage(w)->ScenarioBox;
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("Essai"));
        f.prompter.answer(Answer::Yes); // the folder's command may run
        // Counted before the trigger, plus one for the question about the folder's command. The
        // same total at the end proves that a normal end of the game shows no message.
        const int messages = int(f.prompter.messages.size()) + 1;
        action(w, "mnuTester")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(game.ran(), kWaitMsecs);

        // The store is read after the trial, so it must already hold the typed text. Equality
        // alone would also pass if the text were absent from both sides, hence the search for it.
        QCOMPARE(game.mapBytes(), MapFile::serialize(w.store()));
        QVERIFY(game.mapBytes().contains("\"Essai\""));
        const QStringList arguments = game.arguments();
        QCOMPARE(arguments.size(), 3);
        QCOMPARE(arguments.at(1), QStringLiteral("2"));
        QCOMPARE(QFileInfo(arguments.at(0)).fileName(), QStringLiteral("pack.map"));
        QVERIFY(QFileInfo(arguments.at(0)).absoluteFilePath()
                != QFileInfo(QStringLiteral("pack.map")).absoluteFilePath());
        QCOMPARE(WindowFixture::readFile(QStringLiteral("pack.map")), saved);

        // The window goes on working while the game runs.
        QVERIFY(w.isEnabled());
        w.document().setDecor(2, 7);
        QCOMPARE(w.store().levelDecor(2), 7);
        game.stop();
        const GameTrials *trials = w.findChild<GameTrials *>();
        QVERIFY(trials);
        // This test starts a single trial, so the front run is the one just stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!trials->runs().front()->isRunning(), kWaitMsecs);
        // Lets whatever the end of the run has queued be delivered before the messages are
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(int(f.prompter.messages.size()), messages);
    }

    // With neither settings file giving a command, the message must name both by full path and
    // show the lines to put in them.
    void noCommandSaysWhatToSetAndWhere()
    {
        WindowFixture f;
        action(*f.window, "mnuTester")->trigger();
        QCOMPARE(f.prompter.messages.size(), 1);
        const QString text = f.prompter.messages.at(0).text;
        QVERIFY2(text.contains(QFileInfo(QStringLiteral("vortalis.ini")).absoluteFilePath()),
                 qPrintable(text));
        QVERIFY2(text.contains(GameCommand::userSettingsPath()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("[jeu]\ncommande=")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("{carte}")));
        QVERIFY(text.contains(QStringLiteral("{niveau}")));
    }

    void failuresAreShown_data()
    {
        QTest::addColumn<QString>("commandLine"); // GAME: the script game
        QTest::addColumn<QStringList>("shown");
        // No such program exists, so the start itself fails; the message must name the program and
        // the settings file that asked for it.
        QTest::newRow("cannot start")
                << "vortalis-jeu-absent {carte}"
                << QStringList{QStringLiteral("n'a pas pu \u00eatre lanc\u00e9"),
                               QStringLiteral("vortalis-jeu-absent"),
                               QFileInfo(QStringLiteral("vortalis.ini")).fileName()};
        // Here the program starts but ends with exit code 4, which the message must report.
        QTest::newRow("game fails")
                << "GAME {carte} {niveau} fail 4"
                << QStringList{QStringLiteral("code de sortie 4"), QStringLiteral("erreur 15")};
    }

    void failuresAreShown()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, shown);
        WindowFixture f;
        ScriptGame game;
        // The script's path is known only once the game object exists, so the row carries a
        // marker. The quotes keep a path with spaces in one piece; a row without the marker is
        // left as it is.
        commandLine.replace(QLatin1String("GAME"),
                            QLatin1Char('"') + game.program() + QLatin1Char('"'));
        WindowFixture::writeFile(QStringLiteral("vortalis.ini"),
                                 "[jeu]\ncommande=" + commandLine.toUtf8() + '\n');
        f.prompter.answer(Answer::Yes);
        action(*f.window, "mnuTester")->trigger();
        // The question comes first, during the trigger; the failure is reported second and may
        // come later, so it is awaited.
        QTRY_COMPARE_WITH_TIMEOUT(f.prompter.messages.size(), 2, kWaitMsecs);
        QVERIFY(isTrustQuestion(f.prompter.messages.at(0)));
        const Prompter::Message message = f.prompter.messages.at(1);
        QCOMPARE(message.icon, Prompter::Icon::Exclamation);
        for (const QString &text : shown)
            QVERIFY2(message.text.contains(text), qPrintable(message.text));
    }

    // A command that came with a folder runs only once the user has seen it, and again only
    // while the folder asks for that very command.
    void folderCommandRunsOnceAllowed()
    {
        WindowFixture f;
        ScriptGame game;
        // The quoted part holds a space to check that it stays one argument.
        QVERIFY(game.writeSettings(QStringLiteral("."), QStringLiteral("--carte={carte} \"a b\"")));
        const QString ini = QFileInfo(QStringLiteral("vortalis.ini")).absoluteFilePath();

        // Non is the default, and nothing runs.
        action(*f.window, "mnuTester")->trigger();
        QCOMPARE(f.prompter.messages.size(), 1);
        const Prompter::Message asked = f.prompter.messages.at(0);
        QVERIFY2(isTrustQuestion(asked), qPrintable(asked.text));
        QCOMPARE(asked.buttons, Prompter::Buttons::YesNo);
        QCOMPARE(Prompter::defaultAnswer(asked), Answer::No);
        // The question shows each argument in its own quotes, with {carte} not yet replaced, so
        // the user sees where one ends and the next begins.
        for (const QString &shown :
             {QStringLiteral("\u00ab %1 \u00bb").arg(game.program()),
              QStringLiteral("\u00ab --carte={carte} \u00bb"), QStringLiteral("\u00ab a b \u00bb"),
              ini, QStringLiteral("Lancer ce programme ?")})
            QVERIFY2(asked.text.contains(shown), qPrintable(asked.text));
        // That nothing happens cannot be awaited, so a short fixed pause gives a game started by
        // mistake time to show itself.
        QTest::qWait(200);
        QVERIFY(!game.ran());

        // Oui runs it and is remembered: the next trial asks nothing.
        f.prompter.answer(Answer::Yes);
        action(*f.window, "mnuTester")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(game.ran(), kWaitMsecs);
        QCOMPARE(f.prompter.messages.size(), 2);
        // Without this, ran() would still be true from the first run and the next wait would prove
        // nothing.
        game.forgetRun();
        action(*f.window, "mnuTester")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(game.ran(), kWaitMsecs);
        QCOMPARE(f.prompter.messages.size(), 2);

        // Another command in the same file asks again.
        QVERIFY(game.writeSettings(QStringLiteral("."), QStringLiteral("{carte} {niveau}")));
        action(*f.window, "mnuTester")->trigger();
        QCOMPARE(f.prompter.messages.size(), 3);
        QVERIFY(isTrustQuestion(f.prompter.messages.at(2)));
        QCOMPARE(f.prompter.unexpected, 2); // the two left to their default
    }

    void commandOfTheUsersOwnSettingsRunsWithoutAsking()
    {
        WindowFixture f;
        ScriptGame game;
        const QString userIni = GameCommand::userSettingsPath();
        // The folder of the user's settings may not exist yet, and the file is written into it.
        QVERIFY(QDir().mkpath(QFileInfo(userIni).absolutePath()));
        QVERIFY(game.writeSettings(QFileInfo(userIni).absolutePath(),
                                   QStringLiteral("{carte} {niveau}")));
        action(*f.window, "mnuTester")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(game.ran(), kWaitMsecs);
        QCOMPARE(f.prompter.messages.size(), 0);
    }

    // The game refuses a level that breaks its rules or misbehaves on it: the trial asks first.
    void levelThatBreaksTheRulesAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("non") << false;
        QTest::newRow("oui") << true;
    }

    // The command is in the user's own settings, so no question about the folder comes up and the
    // one new message is about the level.
    void levelThatBreaksTheRulesAsksFirst()
    {
        QFETCH(bool, yes);
        const Answer answer = yes ? Answer::Yes : Answer::No;
        WindowFixture f;
        MainWindow &w = *f.window;
        ScriptGame game;
        QVERIFY(QDir().mkpath(QFileInfo(GameCommand::userSettingsPath()).absolutePath()));
        QVERIFY(game.writeSettings(QFileInfo(GameCommand::userSettingsPath()).absolutePath(),
                                   QStringLiteral("{carte} {niveau}")));
        // Level index 4 is the fifth level, shown as "Niv 5" and passed to the game as "5".
        WindowFixture::setUpDocument(w, [](LevelStore &store) {
            store.blankAll();
            store.setLevelCount(5);
            store.setCell(4, 3, 3, '1'); // teleporter A without its exit
        });
        f.click(QStringLiteral("Niv 5"));
        const QStringList problems = w.levelStatus().problems(4);
        // With an empty list the comparison below would be satisfied by the heading alone.
        QVERIFY(!problems.isEmpty());
        // Taken after the set-up, so that only messages of the trial are counted.
        const int before = int(f.prompter.messages.size());

        f.prompter.answer(answer);
        action(w, "mnuTester")->trigger();
        QCOMPARE(int(f.prompter.messages.size()), before + 1);
        const Prompter::Message asked = f.prompter.messages.constLast();
        QVERIFY2(asked.text.startsWith(QStringLiteral("Le niveau 5 enfreint les r\u00e8gles du "
                                                      "jeu :\n")
                                       + problems.join(u'\n')),
                 qPrintable(asked.text));
        QVERIFY(asked.text.endsWith(QStringLiteral("Le tester quand m\u00eame ?")));
        QCOMPARE(asked.buttons, Prompter::Buttons::YesNo);
        QCOMPARE(Prompter::defaultAnswer(asked), Answer::No);
        if (answer == Answer::Yes) {
            QTRY_VERIFY_WITH_TIMEOUT(game.ran(), kWaitMsecs);
            QCOMPARE(game.arguments().value(1), QStringLiteral("5"));
        } else {
            QTest::qWait(200);
            QVERIFY(!game.ran());
        }
    }

    // Warnings are told in the same question; alone, they leave Oui the default.
    void levelWithWarningsSaysSo_data()
    {
        QTest::addColumn<bool>("breaksARule");
        QTest::newRow("warnings alone") << false;
        QTest::newRow("a rule broken too") << true;
    }

    void levelWithWarningsSaysSo()
    {
        QFETCH(bool, breaksARule);
        WindowFixture f;
        MainWindow &w = *f.window;
        ScriptGame game;
        QVERIFY(QDir().mkpath(QFileInfo(GameCommand::userSettingsPath()).absolutePath()));
        QVERIFY(game.writeSettings(QFileInfo(GameCommand::userSettingsPath()).absolutePath(),
                                   QStringLiteral("{carte} {niveau}")));
        WindowFixture::setUpDocument(w, [breaksARule](LevelStore &store) {
            store.blankAll();
            store.setLevelCount(2);
            store.setCell(1, 3, 3, 'p'); // a door without a key
            // The second cell adds a broken rule to the warning, so the question must list the
            // rule first and the warning under a heading of its own.
            if (breaksARule)
                store.setCell(1, 5, 5, '4');
        });
        f.click(QStringLiteral("Niv 2"));
        // Yes is queued for both rows so that the game starts in both; the default answer is
        // checked separately on the recorded message.
        f.prompter.answer(Answer::Yes);
        action(w, "mnuTester")->trigger();
        // One message even when a rule and a warning both apply: they share a single question.
        QCOMPARE(f.prompter.messages.size(), 1);
        const Prompter::Message asked = f.prompter.messages.constLast();
        const QString warning = QStringLiteral("Porte sans cl\u00e9");
        if (breaksARule) {
            QCOMPARE(asked.text,
                     QStringLiteral("Le niveau 2 enfreint les r\u00e8gles du jeu :\nPoint de "
                                    "sortie du teleporteur B requis.\n\nAvertissements de "
                                    "l'\u00e9diteur :\n")
                             + warning + QStringLiteral("\n\nLe tester quand m\u00eame ?"));
            QCOMPARE(Prompter::defaultAnswer(asked), Answer::No);
        } else {
            QCOMPARE(asked.text,
                     QStringLiteral("Le niveau 2 a des avertissements de l'\u00e9diteur :\n")
                             + warning + QStringLiteral("\n\nLe tester quand m\u00eame ?"));
            QCOMPARE(Prompter::defaultAnswer(asked), Answer::Yes);
        }
        QCOMPARE(asked.buttons, Prompter::Buttons::YesNo);
        QTRY_VERIFY_WITH_TIMEOUT(game.ran(), kWaitMsecs);
        QCOMPARE(game.arguments().value(1), QStringLiteral("2"));
    }
};

// Supplies main() with an application object for the widgets. The include after it is needed
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestGameWindow)
#include "tst_gamewindow.moc"
