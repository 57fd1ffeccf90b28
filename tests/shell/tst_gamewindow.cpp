#include "dialogscripts.h"
#include "scriptgame.h"
#include "windowfixture.h"

#include "document/mapfile.h"
#include "shell/pages/scenariopage.h"

#include <QAction>
#include <QFileInfo>
#include <QTextEdit>
#include <QtTest>

using namespace Vortalis;
using namespace Vortalis::Testing;
using Answer = Prompter::Answer;

namespace {

constexpr int kWaitMsecs = 10000;

// Opens a map "pack" of three levels, the second with a scenario, as the user would.
void openPack(WindowFixture &f)
{
    WindowFixture::writeMap(QStringLiteral("pack"), 3, {1});
    f.prompter.answer(Answer::Ok);
    f.prompter.onDialog(chooseFile(QStringLiteral("pack")));
    action(*f.window, "mnuFile", 1)->trigger();
    QCOMPARE(f.window->store().levelCount(), 3);
}

} // namespace

// "Tester dans le jeu" from the window, with a script as the game.
class TestGameWindow : public QObject
{
    Q_OBJECT
private slots:
    void gameTriesTheDocumentAsItIs()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        openPack(f);
        const QByteArray saved = WindowFixture::readFile(QStringLiteral("pack.map"));
        ScriptGame game;
        QVERIFY(game.writeSettings(QStringLiteral("."), QStringLiteral("{carte} {niveau} wait")));

        // Unsaved: a decor changed, and scenario text typed but not stored yet.
        w.document().setDecor(0, 5);
        f.click(QStringLiteral("Scenar 2"));
        QTextEdit *box = scenarioPage(w)->ScenarioBox;
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("Essai"));
        const int messages = int(f.prompter.messages.size());
        action(w, "mnuTester")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(game.ran(), kWaitMsecs);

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
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(arguments.at(0)), kWaitMsecs);
        QCoreApplication::processEvents();
        QCOMPARE(int(f.prompter.messages.size()), messages);
    }

    void noCommandSaysWhatToSetAndWhere()
    {
        WindowFixture f;
        action(*f.window, "mnuTester")->trigger();
        QCOMPARE(f.prompter.messages.size(), 1);
        const QString text = f.prompter.messages.at(0).text;
        QVERIFY2(text.contains(QFileInfo(QStringLiteral("vortalis.ini")).absoluteFilePath()),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("[jeu]\ncommande=")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("{carte}")));
        QVERIFY(text.contains(QStringLiteral("{niveau}")));
    }

    void failuresAreShown_data()
    {
        QTest::addColumn<QString>("commandLine"); // GAME: the script game
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("cannot start")
                << "vortalis-jeu-absent {carte}"
                << QStringList{QStringLiteral("n'a pas pu \u00eatre lanc\u00e9"),
                               QStringLiteral("vortalis-jeu-absent"),
                               QFileInfo(QStringLiteral("vortalis.ini")).fileName()};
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
        commandLine.replace(QLatin1String("GAME"),
                            QLatin1Char('"') + game.program() + QLatin1Char('"'));
        WindowFixture::writeFile(QStringLiteral("vortalis.ini"),
                                 "[jeu]\ncommande=" + commandLine.toUtf8() + '\n');
        action(*f.window, "mnuTester")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(f.prompter.messages.size(), 1, kWaitMsecs);
        const Prompter::Message message = f.prompter.messages.at(0);
        QCOMPARE(message.icon, Prompter::Icon::Exclamation);
        for (const QString &text : shown)
            QVERIFY2(message.text.contains(text), qPrintable(message.text));
    }
};

QTEST_MAIN(TestGameWindow)
#include "tst_gamewindow.moc"
