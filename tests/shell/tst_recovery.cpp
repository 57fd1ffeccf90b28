/*
 * Drives the real main window, with scripted answers in place of message boxes, to check that
 * unsaved work survives a killed editor and that a map changed by another program is noticed. A
 * typical case builds a WindowFixture, opens pack.map, edits through the Document or the menus,
 * then compares whole serialized maps in memory and on disk. Two folders are in play: the
 * fixture's working folder with the user's maps, and a recovery folder renewed before each case,
 * where a .map, an .info and a .lock with one base name belong together. Answers are taken in the
 * order they were queued, so they must be queued before the step that asks. The last part covers
 * the command line, the editor run as its own process, and maps given at start-up.
 */
#include "deadeditor.h"
#include "dialogscripts.h"
#include "filebytes.h"
#include "windowfixture.h"

#include "document/fileops.h"
#include "document/mapfile.h"
#include "document/mapfilewatch.h"
#include "document/recoverystore.h"
#include "editing/documentrecovery.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltreemodel.h"
#include "shell/window/commandline.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUndoStack>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::chooseFile;
using Vortalis::Testing::leaveLockOfEndedProcess;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::scenarioPage;
using Vortalis::Testing::WindowFixture;
using Answer = Prompter::Answer;

namespace {

const QString kDestroy
        = QStringLiteral("Attention !!! Ceci détruira toutes les données non enregistrées");
// These texts are compared whole with what the prompter received, so they must match the program's
// messages letter for letter, spaces and accents included.
const QString kNotSaved = QStringLiteral("Le fichier n'a pas été sauvgardé");
const QString kReload = QStringLiteral("La carte « pack.map » a été modifiée par un autre "
                                       "programme. La recharger ? Vos modifications seront "
                                       "remplacées ; Annuler (Ctrl+Z) les rendra.");
// Asked by Save when the file on disk is no longer the one the editor last read or wrote.
// Answering Non leads to kNotSaved, which is why the two are checked as a pair below.
const QString kWriteOver = QStringLiteral("La carte « pack.map » a été modifiée par un autre "
                                          "programme. La remplacer par votre version ? Les "
                                          "modifications de l'autre programme seront perdues.");

// Gives bare file names, not paths, so callers put the folder in front again. The listing doesn't
// go into subfolders: a file moved to "kept" no longer counts as one of the recovery folder's own.
// A folder that doesn't exist gives an empty list.
QStringList filesIn(const QString &folder, const QString &pattern = QStringLiteral("*.map"))
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}

// A store of blank levels that share one decor, so two maps made with different arguments differ
// in their bytes and a test can tell which one it is looking at.
LevelStore mapStore(int count, int decor = 0)
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(count);
    for (int level = 0; level < count; ++level)
        store.setLevelDecor(level, decor);
    return store;
}

// The same map as file bytes. mapOf(2, 1) is two levels with decor 1; tests write it as the other
// program's version and later compare it with the serialized store, which checks the whole map at
// once.
QByteArray mapOf(int count, int decor)
{
    return MapFile::serialize(mapStore(count, decor));
}

// The level numbers the tree marks as changed since the last Save or Open.
QList<int> changedLevels(MainWindow &window)
{
    // Tree keys count levels from 1 while Document and LevelStore calls count from 0, so an edit
    // of level 0 shows up here as number 1.
    QList<int> numbers;
    for (int number = 1; number <= window.store().levelCount(); ++number) {
        if (window.node(LevelTreeModel::keyOf(LevelTreeModel::Level, number))
                    .data(LevelTreeModel::ChangedRole)
                    .toBool())
            numbers << number;
    }
    return numbers;
}

// Some work on the open map: a stroke, a scenario and a level more.
void work(MainWindow &window)
{
    // With the three-level map of the caller this leaves four levels. The stroke touches the first
    // level, the scenario belongs to the second, and insertLevel adds one at the front, so the old
    // third level ends as number 4, the one level expected to be unmarked.
    Document &d = window.document();
    d.beginStroke();
    // Ten writes, for c from 2 to 11, between beginStroke and endStroke: they form one stroke
    // rather than ten separate edits.
    for (qint8 c = 2; c < 12; ++c)
        d.writeCells(0, {{4, c, 'k'}}, QStringLiteral("peinture"));
    d.endStroke();
    d.setScenarioFlag(1, true);
    d.setScenarioLines(1, {" 5,\"Le garde dort\"", "-1,\"\""});
    d.insertLevel(0);
}

} // namespace

// Qt Test runs the private slots in turn. A slot ending in _data fills a table for the slot of the
// same name, which then runs once per row, with init() called before every run.
class TestRecovery : public QObject
{
    Q_OBJECT

private:
    // The recovery folder of the case.
    QString folder() const { return mFolder->path() + QStringLiteral("/recovery"); }

    // Waits until the editor has written its recovery file, up to five seconds. The write comes
    // from the event loop, so the spy must be in place before the loop runs: call this straight
    // after the edit, with no waiting in between. A failed check returns from this helper alone;
    // the caller goes on, with the test already marked as failed.
    static void waitForRecoveryFile(MainWindow &window)
    {
        QSignalSpy written(window.recovery(), &DocumentRecovery::written);
        QVERIFY(written.wait(5000));
    }

    // The editor ends as a killed one does: its recovery file stays, its lock names a process
    // that is gone. The fixture then starts a fresh editor in the same folder.
    void killAndRestart(WindowFixture &f)
    {
        // The base name is chosen by the editor, so it is read back from the folder. Exactly one
        // file is expected, as the lock's name is built from it: chopped(4) takes off ".map" and
        // ".lock" is put in its place.
        const QStringList maps = filesIn(folder());
        QCOMPARE(maps.size(), 1);
        // Destroying the window without requestExit() skips the questions and the clean-up of a
        // normal exit, which is what leaves the recovery file behind. The lock is written after
        // this, so that nothing the closing window does with its own lock can undo it.
        f.window.reset();
        QVERIFY(leaveLockOfEndedProcess(folder() + QLatin1Char('/') + maps.first().chopped(4)
                                        + QStringLiteral(".lock")));
        // The new window shares the fixture's prompter, so messages asked before the kill still
        // count in the sizes and positions checked afterwards.
        f.window = std::make_unique<MainWindow>(f.prompter);
        // A fresh window needs this hook again: leaving the program is then counted in the
        // fixture. The lambda holds the fixture by reference, which is fine because the fixture
        // owns the window.
        f.window->endProgram = [&f] {
            ++f.ended;
        };
    }

private slots:
    // Test mode sends QStandardPaths to separate locations, so the windows opened here don't read
    // or change the settings and data of whoever runs the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Replacing the pointer deletes the previous temporary folder with its contents, so no
    // recovery file or lock reaches the next case or data row.
    void init() { mFolder = std::make_unique<QTemporaryDir>(); }

    // Killed after some work: the work comes back as it was, under its map's name, unsaved.
    void workComesBackAfterAKill()
    {
        WindowFixture f;
        // The map must exist in the working folder before it is opened, as the file name is
        // relative to it. The recovered work is later compared with this file to find out which
        // levels changed.
        WindowFixture::writeMap(QStringLiteral("pack"), 3, {2});
        f.window->openStartUpMap(QStringLiteral("pack.map"));
        f.window->startRecovery(folder());
        work(*f.window);
        waitForRecoveryFile(*f.window);
        // Taken after the wait, when the work is finished, and used as the reference three times:
        // for the recovery file, for the store after the restart and for pack.map after Save. The
        // recovery file is therefore an ordinary map file, byte for byte what Save would write.
        const QByteArray worked = MapFile::serialize(f.window->store());
        QCOMPARE(readBytes(folder() + QLatin1Char('/') + filesIn(folder()).first()), worked);

        killAndRestart(f);
        // Queued before startRecovery, which asks its question before it returns: the checks that
        // follow read the message and the recovered store at once, without waiting.
        f.prompter.answer(Answer::Yes);
        f.window->startRecovery(folder());
        QCOMPARE(f.prompter.messages.size(), 1);
        // Only the start of the sentence is checked, because the rest holds the time of the last
        // change, which differs from run to run.
        QVERIFY2(f.prompter.messages[0].text.startsWith(
                         QStringLiteral("L'éditeur s'est arrêté sans enregistrer « pack.map » "
                                        "(dernière modification le ")),
                 qPrintable(f.prompter.messages[0].text));
        QCOMPARE(MapFile::serialize(f.window->store()), worked);
        QCOMPARE(f.window->store().Fichier, QStringLiteral("pack"));
        QVERIFY(f.window->document().isModified());
        // The levels that differ from the map's file are marked, as they were before the kill.
        QCOMPARE(changedLevels(*f.window), (QList<int>{1, 2, 3}));
        // It is this editor's own file now: nothing is offered twice.
        QCOMPARE(filesIn(folder()).size(), 1);

        // Entry 2 of mnuFile is Save. It clears the level marks and removes the recovery file,
        // since the work is then safe under its own name.
        action(*f.window, "mnuFile", 2)->trigger();
        QCOMPARE(readBytes(QStringLiteral("pack.map")), worked);
        QCOMPARE(changedLevels(*f.window), QList<int>());
        QVERIFY(filesIn(folder()).isEmpty());
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // Text typed on the scenario page and not stored yet is part of the work.
    void typedScenarioTextIsInTheFile()
    {
        WindowFixture f;
        LevelStore start;
        start.blankAll();
        start.setLevelCount(2);
        // Level index 1 has the scenario, shown in the tree as "Scenar 2". Its line holds a number
        // and a quoted text; the box edits the words between the quotes, so the typed text has to
        // end up before the closing quote.
        start.setLevelScenar(1, 1);
        start.setScenarLine(1, 0, " 4,\"Il\"");
        QVERIFY(Vortalis::Testing::writeBytes(QStringLiteral("pack.map"),
                                              MapFile::serialize(start)));
        f.window->openStartUpMap(QStringLiteral("pack.map"));
        f.window->startRecovery(folder());
        f.click(QStringLiteral("Scenar 2"));
        QTextEdit *box = scenarioPage(*f.window)->ScenarioBox;
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral(" etait une fois"));
        waitForRecoveryFile(*f.window);
        // The typed words are still only in the text box: the document isn't modified and its
        // store keeps "Il". The recovery file is ahead of both, so it must be built from the store
        // with the page's pending text added, and writing it must not store that text in the
        // document.
        QVERIFY(!f.window->document().isModified());
        LevelStore recovered;
        // Read back through the normal map reader, which also shows that a file holding pending
        // text is still a map the editor accepts.
        QVERIFY(MapFile::LoadMap(recovered, folder() + QLatin1Char('/') + filesIn(folder()).first(),
                                 {})
                        .accepted());
        QCOMPARE(recovered.scenarLine(1, 0), QByteArray(" 4,\"Il etait une fois\""));
        QCOMPARE(f.window->store().scenarLine(1, 0), QByteArray(" 4,\"Il\""));
    }

    // The question, word for word, for a map with and without a name.
    void questionNamesTheMapAndItsLastChange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("named") << "pack"
                               << "« pack.map »";
        QTest::newRow("no name") << ""
                                 << "« sans nom »";
    }
    void questionNamesTheMapAndItsLastChange()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        WindowFixture f;
        // The three files are made by hand here, so the test controls the date and the name. The
        // base name is free: recovery takes whatever sits in the folder, not a name it made up
        // itself.
        const QString base = folder() + QStringLiteral("/editeur-ancien");
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(leaveLockOfEndedProcess(base + QStringLiteral(".lock")));
        LevelStore store;
        store.blankAll();
        store.setLevelCount(2);
        // A fixed date lets the whole question be compared. The 30 seconds are there to show that
        // the text stops at the minute: 10:42:30 is shown as 10:42.
        const QDateTime changed(QDate(2026, 12, 21), QTime(10, 42, 30));
        QVERIFY(RecoveryStore::write(base + QStringLiteral(".map"), base + QStringLiteral(".info"),
                                     store, {name, changed, f.workPath(), std::nullopt}, nullptr));
        // Two levels were written while the start-up document has one, so the level count checked
        // below tells whether the work was loaded in spite of the Non.
        f.prompter.answer(Answer::No);
        f.window->startRecovery(folder());
        QCOMPARE(f.prompter.texts(),
                 QStringList{QStringLiteral("L'éditeur s'est arrêté sans enregistrer %1 (dernière "
                                            "modification le 21/12/2026 à 10:42). Reprendre ce "
                                            "travail ?")
                                     .arg(shown)});
        QCOMPARE(f.prompter.messages[0].buttons, Prompter::Buttons::YesNo);
        // Non: the document stays the start-up one and the file is kept aside.
        QCOMPARE(f.window->store().levelCount(), 1);
        QVERIFY(!f.window->document().isModified());
        QVERIFY(filesIn(folder()).isEmpty());
        const QStringList kept = filesIn(folder() + QStringLiteral("/kept"));
        QCOMPARE(kept.size(), 1);
        // Refusing doesn't throw the work away. Its bytes are still those of the store written
        // above, so the user can open the file from the "kept" folder later.
        QCOMPARE(readBytes(folder() + QStringLiteral("/kept/") + kept.first()),
                 MapFile::serialize(store));
    }

    // A lock that cannot prove its editor ended still offers the work, saying what it is.
    void unprovableLockIsSaid_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<QString>("question");
        // The lock holds three lines: a process number, a program name and a computer name. The
        // number means nothing on this machine when the computer is another one, so the question
        // names that computer instead of saying the editor stopped.
        QTest::newRow("another computer")
                << QByteArray("4242\nvortalis-editor\nautre-poste\n")
                << QStringLiteral(
                           "Un éditeur de l'ordinateur « autre-poste » a laissé « pack.map » "
                           "sans l'enregistrer (dernière modification le 21/12/2026 à "
                           "10:42) ; il y est peut-être encore ouvert. Reprendre ce "
                           "travail ?");
        // With an empty lock there is no computer to name and no process to look up, so the
        // wording falls back to saying that the lock can't be read.
        QTest::newRow("unreadable")
                << QByteArray()
                << QStringLiteral("Un éditeur a laissé « pack.map » sans l'enregistrer (dernière "
                                  "modification le 21/12/2026 à 10:42), et son verrou est "
                                  "illisible : il est peut-être encore ouvert. Reprendre ce "
                                  "travail ?");
    }
    void unprovableLockIsSaid()
    {
        QFETCH(QByteArray, lock);
        QFETCH(QString, question);
        WindowFixture f;
        const QString base = folder() + QStringLiteral("/editeur-ailleurs");
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(Vortalis::Testing::writeBytes(base + QStringLiteral(".lock"), lock));
        const QDateTime changed(QDate(2026, 12, 21), QTime(10, 42, 30));
        QVERIFY(RecoveryStore::write(base + QStringLiteral(".map"), base + QStringLiteral(".info"),
                                     mapStore(3), {"pack", changed, f.workPath()}, nullptr));
        f.prompter.answer(Answer::Yes);
        f.window->startRecovery(folder());
        QCOMPARE(f.prompter.texts(), QStringList{question});
        QCOMPARE(f.window->store().levelCount(), 3);
        // Taking the work over also takes away the old lock, even though nothing proved that its
        // editor had ended: the user's Oui decides.
        QVERIFY(!QFileInfo::exists(base + QStringLiteral(".lock")));
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // A recovery file cut short by something else than its writer: what could be read is said.
    void cutRecoveryFileIsSaid_data()
    {
        QTest::addColumn<int>("cut"); // bytes taken off the end
        QTest::addColumn<QString>("warning");
        // A blank level's block is 983 bytes.
        QTest::newRow("inside the last level")
                << 500
                << QStringLiteral("Le fichier de secours de « pack.map » était incomplet : 5 "
                                  "niveaux ont pu être lus, le dernier peut-être en "
                                  "partie. Vérifiez ce travail avant de l'enregistrer.");
        QTest::newRow("a whole level short")
                << 983
                << QStringLiteral("Le fichier de secours de « pack.map » était incomplet : 4 "
                                  "niveaux sur 5 ont pu être lus. Vérifiez ce travail avant de "
                                  "l'enregistrer.");
        // The control row: an uncut file must bring no warning, which is why an empty text stands
        // for "no message" in the test below.
        QTest::newRow("whole") << 0 << QString();
    }
    void cutRecoveryFileIsSaid()
    {
        QFETCH(int, cut);
        QFETCH(QString, warning);
        WindowFixture f;
        const QString base = folder() + QStringLiteral("/editeur-coupe");
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(leaveLockOfEndedProcess(base + QStringLiteral(".lock")));
        QVERIFY(RecoveryStore::write(
                base + QStringLiteral(".map"), base + QStringLiteral(".info"), mapStore(5),
                {"pack", QDateTime::currentDateTime(), f.workPath()}, nullptr));
        const QByteArray whole = readBytes(base + QStringLiteral(".map"));
        // 17 bytes, then 983 for each level, makes 4932 for five levels. Taking off 500 leaves
        // 4432, which is four whole levels (3949 bytes) and 483 bytes of the fifth, so five are
        // read with the last in part. Taking off 983 leaves exactly 3949, so four of five. If the
        // format changes size, this check fails first and the rows need new numbers.
        QCOMPARE(whole.size(), 17 + 5 * 983);
        QVERIFY(Vortalis::Testing::writeBytes(base + QStringLiteral(".map"), whole.chopped(cut)));
        f.prompter.answer(Answer::Yes);
        // The warning is a second message, after the question, and needs its own answer; the row
        // with the whole file must not ask for one.
        if (!warning.isEmpty())
            f.prompter.answer(Answer::Ok);
        f.window->startRecovery(folder());
        // mid(1) leaves out the recovery question, whose date is the present time here, and keeps
        // what came after it.
        QCOMPARE(f.prompter.texts().mid(1),
                 warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(f.window->store().levelCount(), cut == 983 ? 4 : 5);
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // Work whose folder is gone, the editor started beside another map of the same name: that
    // map is not the work's. The user is told, and chooses where the work goes.
    void workWhoseFolderIsGone()
    {
        WindowFixture f;
        QVERIFY(QDir().mkpath(folder()));
        // Nine levels against the work's three: were the work saved under this name by mistake,
        // the comparison with these bytes further down would show it.
        WindowFixture::writeMap(QStringLiteral("pack"), 9);
        const QByteArray other = readBytes(QStringLiteral("pack.map"));
        // This folder is never created. The .info file still names it as the map's place, which is
        // how recovery can tell that the pack.map beside the editor is a different map.
        const QString gone = f.workPath() + QStringLiteral("/parti");
        const QString base = folder() + QStringLiteral("/editeur-parti");
        QVERIFY(leaveLockOfEndedProcess(base + QStringLiteral(".lock")));
        QVERIFY(RecoveryStore::write(base + QStringLiteral(".map"), base + QStringLiteral(".info"),
                                     mapStore(3), {"pack", QDateTime::currentDateTime(), gone},
                                     nullptr));
        // Three steps are prepared in order: Oui to the recovery question, Ok to the notice about
        // the folder, then a file chooser that picks "repris" and reports its caption.
        f.prompter.answer(Answer::Yes);
        f.prompter.answer(Answer::Ok);
        QString caption;
        f.prompter.onDialog(chooseFile(QStringLiteral("repris"), &caption));
        f.window->startRecovery(folder());
        QCOMPARE(f.prompter.texts().mid(1),
                 QStringList{QStringLiteral("Le dossier « %1 » de la carte « pack.map » n'existe "
                                            "plus. Choisissez où enregistrer ce travail.")
                                     .arg(gone)});
        QCOMPARE(caption, QStringLiteral("Enregistrer"));
        QCOMPARE(readBytes(QStringLiteral("pack.map")), other);
        QCOMPARE(readBytes(QStringLiteral("repris.map")), MapFile::serialize(mapStore(3)));
        // The document takes the chosen name, so a later Save goes to repris.map and not to the
        // pack.map that was already there.
        QCOMPARE(f.window->store().Fichier, QStringLiteral("repris"));
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // Save, New, Open (after their own questions) and a normal exit: no recovery file left.
    void fileGoesWithTheWork_data()
    {
        // The numbers are positions in the mnuFile menu: 0 New, 1 Open, 2 Save, 7 Quit.
        QTest::addColumn<int>("command");
        QTest::newRow("Save") << 2;
        QTest::newRow("New") << 0;
        QTest::newRow("Open") << 1;
        QTest::newRow("Quit") << 7;
    }
    void fileGoesWithTheWork()
    {
        QFETCH(int, command);
        WindowFixture f;
        WindowFixture::writeMap(QStringLiteral("pack"), 2);
        f.window->openStartUpMap(QStringLiteral("pack.map"));
        f.window->startRecovery(folder());
        // Without an unsaved change there would be nothing to write to the recovery folder, and
        // the wait that follows would time out.
        f.window->document().setDecor(0, 4);
        waitForRecoveryFile(*f.window);
        QCOMPARE(filesIn(folder()).size(), 1);

        // New and Open would drop the work, so they ask first. Save has nothing to ask here and
        // needs no answer.
        if (command == 0 || command == 1) {
            // Called off at the question: the work is still only in memory.
            f.prompter.answer(Answer::Cancel);
            action(*f.window, "mnuFile", command)->trigger();
            QCOMPARE(filesIn(folder()).size(), 1);
            // The command is triggered again at the end of the test. This Ok lets it through, and
            // Open then also needs a file to choose.
            f.prompter.answer(Answer::Ok);
            if (command == 1)
                f.prompter.onDialog(chooseFile(QStringLiteral("pack")));
        } else if (command == 7) {
            f.prompter.answer(Answer::No); // not saved
            f.prompter.answer(Answer::No); // no return to the game
        }
        action(*f.window, "mnuFile", command)->trigger();
        QVERIFY(filesIn(folder()).isEmpty());
        // The lock lives longer than the recovery file: after Save, New or Open the editor is
        // still running and keeps its one lock, while Quit leaves none.
        QVERIFY(filesIn(folder(), QStringLiteral("*.lock")).size() == (command == 7 ? 0 : 1));
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // Two editors at once: neither offers nor takes the other's file.
    void twoEditors()
    {
        // Both windows stay open in this process, so when the second one looks in the folder, the
        // first one's file belongs to an editor that is still running. It must be left alone and
        // not offered.
        WindowFixture first;
        first.window->startRecovery(folder());
        first.window->document().setDecor(0, 3);
        waitForRecoveryFile(*first.window);
        WindowFixture second;
        second.window->startRecovery(folder());
        second.window->document().setDecor(0, 6);
        waitForRecoveryFile(*second.window);
        // One file for each editor under its own base name: the second didn't write over the
        // first's.
        QCOMPARE(filesIn(folder()).size(), 2);
        QVERIFY(first.prompter.messages.isEmpty());
        QVERIFY(second.prompter.messages.isEmpty());
    }

    // With no unsaved change the editor follows the file, the level and page on show staying.
    void outsideChangeIsFollowed()
    {
        WindowFixture f;
        LevelStore start;
        start.blankAll();
        start.setLevelCount(3);
        start.setLevelScenar(1, 1);
        start.setScenarLine(1, 0, " 4,\"Histoire\"");
        QVERIFY(Vortalis::Testing::writeBytes(QStringLiteral("pack.map"),
                                              MapFile::serialize(start)));
        f.window->openStartUpMap(QStringLiteral("pack.map"));
        f.click(QStringLiteral("Scenar 2"));
        QVERIFY(!f.window->document().isModified());
        // Stands for the other program. The editor notices the change from its event loop, which
        // QTRY_COMPARE keeps running while it checks again and again; a plain comparison here
        // would look too early.
        QVERIFY(FileOps::writeFile(QStringLiteral("pack.map"), mapOf(4, 7), nullptr));
        QTRY_COMPARE(f.window->store().levelCount(), 4);
        QCOMPARE(MapFile::serialize(f.window->store()), mapOf(4, 7));
        // Scenario 2 is gone with the rewrite: the page falls back to the overview.
        QCOMPARE(f.window->shownPage(), MainWindow::Page::Overview);
        // Said without a box to click: the map was read again, and why.
        const auto *notice = f.window->findChild<QLabel *>(QStringLiteral("windowNotice"));
        QVERIFY(notice);
        QVERIFY(!notice->isHidden());
        QVERIFY2(notice->text().contains(QStringLiteral("pack.map"))
                         && notice->text().contains(QStringLiteral("un autre programme")),
                 qPrintable(notice->text()));
        // One step, which Annuler takes back: the document as it was, now unlike its file.
        QUndoStack *history = f.window->document().undoStack();
        QCOMPARE(history->count(), 1);
        QCOMPARE(action(*f.window, "mnuAnnuler")->text(),
                 QStringLiteral("&Annuler : rechargement"));
        QVERIFY(!f.window->document().isModified());
        action(*f.window, "mnuAnnuler")->trigger();
        QCOMPARE(MapFile::serialize(f.window->store()), MapFile::serialize(start));
        QVERIFY(f.window->document().isModified());
        action(*f.window, "mnuRetablir")->trigger();
        QCOMPARE(MapFile::serialize(f.window->store()), mapOf(4, 7));
        QVERIFY(!f.window->document().isModified());
        // The second round starts from a page that still exists after the reload. Map 3 is level
        // index 2 and the new file has five levels, so both the page and the current level must
        // stay.
        f.click(QStringLiteral("Map 3"));
        QVERIFY(FileOps::writeFile(QStringLiteral("pack.map"), mapOf(5, 2), nullptr));
        QTRY_COMPARE(f.window->store().levelCount(), 5);
        QCOMPARE(f.window->shownPage(), MainWindow::Page::Map);
        QCOMPARE(f.window->store().CurLevel, 2);
        // A reload adds a step and keeps the earlier ones, so two reloads make two steps and both
        // can be undone.
        QCOMPARE(history->count(), 2);
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // Unsaved changes: the question; Non keeps them and Save asks before writing over.
    void outsideChangeAsksWithUnsavedWork_data()
    {
        QTest::addColumn<Answer>("reload");
        QTest::newRow("Oui") << Answer::Yes;
        QTest::newRow("Non") << Answer::No;
    }
    void outsideChangeAsksWithUnsavedWork()
    {
        QFETCH(Answer, reload);
        WindowFixture f;
        WindowFixture::writeMap(QStringLiteral("pack"), 3);
        f.window->openStartUpMap(QStringLiteral("pack.map"));
        // This edit makes the difference with the test before: with unsaved work the editor must
        // ask and not simply follow the file.
        f.window->document().setDecor(0, 9);
        const QByteArray mine = MapFile::serialize(f.window->store());
        // The one answer covers the reload question, which comes up later from the event loop
        // during QTRY_COMPARE, so it has to be waiting before the file is written.
        f.prompter.answer(reload);
        QVERIFY(FileOps::writeFile(QStringLiteral("pack.map"), mapOf(2, 1), nullptr));
        QTRY_COMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.prompter.messages[0].text, kReload);
        QCOMPARE(f.prompter.messages[0].defaultButton, 1);
        if (reload == Answer::Yes) {
            QCOMPARE(MapFile::serialize(f.window->store()), mapOf(2, 1));
            QVERIFY(!f.window->document().isModified());
            // The work the reload replaced is one Annuler away.
            action(*f.window, "mnuAnnuler")->trigger();
            QCOMPARE(MapFile::serialize(f.window->store()), mine);
            QVERIFY(f.window->document().isModified());
            return;
        }
        QCOMPARE(MapFile::serialize(f.window->store()), mine);
        // Keeping one's own version at the reload question doesn't allow Save to write over the
        // file. Save asks separately; Non there brings the notice that nothing was saved, hence
        // the second answer.
        f.prompter.answer(Answer::No);
        f.prompter.answer(Answer::Ok);
        action(*f.window, "mnuFile", 2)->trigger();
        // mid(1) leaves out the reload question already checked above.
        QCOMPARE(f.prompter.texts().mid(1), (QStringList{kWriteOver, kNotSaved}));
        QCOMPARE(readBytes(QStringLiteral("pack.map")), mapOf(2, 1));
        f.prompter.answer(Answer::Yes);
        action(*f.window, "mnuFile", 2)->trigger();
        QCOMPARE(readBytes(QStringLiteral("pack.map")), mine);
        // Written by the editor itself: no question follows.
        QTest::qWait(600);
        // The four messages are the reload question, then from the first Save the write-over
        // question and the not-saved notice, then from the second Save the write-over question
        // answered Oui. A fifth would mean that the editor took its own save for an outside
        // change.
        QCOMPARE(f.prompter.messages.size(), 4);
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // Another program puts a newer file under the map's name right after the editor read or
    // wrote it, before the editor could look at the name again: Save asks before writing over
    // it, and the newer file is then read as any outside change.
    void newerFileRightAfterTheEditorsOwnIsNotWrittenOver_data()
    {
        QTest::addColumn<bool>("afterSave");
        QTest::newRow("after the read") << false;
        QTest::newRow("after a save") << true;
    }
    void newerFileRightAfterTheEditorsOwnIsNotWrittenOver()
    {
        QFETCH(bool, afterSave);
        WindowFixture f;
        WindowFixture::writeMap(QStringLiteral("pack"), 3);
        // The edit is made before the hook is connected, so the change of state it causes doesn't
        // set the hook off; the save further down does.
        if (afterSave) {
            f.window->openStartUpMap(QStringLiteral("pack.map"));
            f.window->document().setDecor(0, 9);
        }
        const QByteArray newer = mapOf(2, 1);
        // The lambda has to disconnect itself, but its connection is known only once connect() has
        // returned. The shared pointer lets the lambda be made first and read the connection when
        // it runs. It disconnects before writing, so the newer file is put in place just once.
        auto once = std::make_shared<QMetaObject::Connection>();
        const auto renameOver = [once, newer] {
            QObject::disconnect(*once);
            QVERIFY(FileOps::writeFile(QStringLiteral("pack.map"), newer, nullptr));
        };
        // The document hears of the read or the save first, then the watch of the file.
        if (afterSave) {
            *once = connect(&f.window->document(), &Document::modifiedChanged, this, renameOver);
            f.window->mnuFile_Click(2);
            // A new unsaved change after the save, so that the newer file isn't simply read in
            // place of the document.
            f.window->document().setDecor(0, 8);
        } else {
            *once = connect(&f.window->document(), &Document::documentReplaced, this, renameOver);
            f.window->openStartUpMap(QStringLiteral("pack.map"));
        }
        // No event loop has run since the file was replaced, so the editor hasn't reacted yet and
        // still holds its three levels. Save must find the difference by itself, without having
        // been told of any change.
        QCOMPARE(f.window->store().levelCount(), 3);
        f.prompter.answer(Answer::No);
        f.prompter.answer(Answer::Ok);
        f.window->mnuFile_Click(2);
        QCOMPARE(f.prompter.texts(), (QStringList{kWriteOver, kNotSaved}));
        QCOMPARE(readBytes(QStringLiteral("pack.map")), newer);
        if (!afterSave) {
            // Nothing unsaved: the newer file is read.
            QTRY_COMPARE(f.window->store().levelCount(), 2);
        }
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // The map changed by another program while no editor ran: taken back, the work is
    // asked about as for a change seen while it runs, and Save asks before writing over.
    void outsideChangeWhileStoppedIsSeen_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<Answer>("reload");
        // An unchanged file brings no reload question, so this row's answer is not used.
        QTest::newRow("unchanged") << false << Answer::No;
        QTest::newRow("changed, Oui") << true << Answer::Yes;
        QTest::newRow("changed, Non") << true << Answer::No;
    }
    void outsideChangeWhileStoppedIsSeen()
    {
        QFETCH(bool, changed);
        QFETCH(Answer, reload);
        WindowFixture f;
        WindowFixture::writeMap(QStringLiteral("pack"), 3);
        f.window->openStartUpMap(QStringLiteral("pack.map"));
        f.window->startRecovery(folder());
        f.window->document().setDecor(0, 9);
        waitForRecoveryFile(*f.window);
        const QByteArray mine = MapFile::serialize(f.window->store());

        // Must come before the file is changed: the test is about a change made while no editor
        // was watching, so the first window has to be gone by then.
        killAndRestart(f);
        if (changed)
            QVERIFY(FileOps::writeFile(QStringLiteral("pack.map"), mapOf(2, 1), nullptr));
        f.prompter.answer(Answer::Yes);
        f.window->startRecovery(folder());
        // The work comes back first, as it was, whatever has happened to its map. The reload
        // question comes later from the event loop, so its answer can still be queued after this
        // point.
        QCOMPARE(MapFile::serialize(f.window->store()), mine);
        if (!changed) {
            // The file is the one the work was read from: no question, and Save writes.
            QTest::qWait(600);
            action(*f.window, "mnuFile", 2)->trigger();
            QCOMPARE(readBytes(QStringLiteral("pack.map")), mine);
            // The one message is the recovery question; neither the wait nor the Save added
            // another.
            QCOMPARE(f.prompter.messages.size(), 1);
            QCOMPARE(f.prompter.unexpected, 0);
            return;
        }
        f.prompter.answer(reload);
        QTRY_COMPARE(f.prompter.messages.size(), 2);
        QCOMPARE(f.prompter.messages[1].text, kReload);
        if (reload == Answer::Yes) {
            QCOMPARE(MapFile::serialize(f.window->store()), mapOf(2, 1));
            QVERIFY(!f.window->document().isModified());
            // The work the reload replaced is one Annuler away.
            action(*f.window, "mnuAnnuler")->trigger();
            QCOMPARE(MapFile::serialize(f.window->store()), mine);
            QVERIFY(f.window->document().isModified());
            return;
        }
        QCOMPARE(MapFile::serialize(f.window->store()), mine);
        f.prompter.answer(Answer::No);
        f.prompter.answer(Answer::Ok);
        action(*f.window, "mnuFile", 2)->trigger();
        // mid(2) leaves out the recovery question and the reload question. What remains is the
        // same exchange as for a change seen while the editor runs.
        QCOMPARE(f.prompter.texts().mid(2), (QStringList{kWriteOver, kNotSaved}));
        QCOMPARE(readBytes(QStringLiteral("pack.map")), mapOf(2, 1));
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // The editor's own saves, a deleted file, a file half written.
    void ownSavesDeletionAndHalfWrittenFiles()
    {
        WindowFixture f;
        WindowFixture::writeMap(QStringLiteral("pack"), 3);
        f.window->openStartUpMap(QStringLiteral("pack.map"));
        // Three saves in a row, each with a different decor so that there is something to write.
        // The wait afterwards gives the watch of the file time to react if it took one of them for
        // another program's.
        for (int decor = 1; decor <= 3; ++decor) {
            f.window->document().setDecor(0, decor);
            action(*f.window, "mnuFile", 2)->trigger();
        }
        QTest::qWait(600);
        QVERIFY(f.prompter.messages.isEmpty());

        // Gone: nothing changes, and Save writes it again without asking.
        QVERIFY(QFile::remove(QStringLiteral("pack.map")));
        QTest::qWait(600);
        QVERIFY(f.prompter.messages.isEmpty());
        // The next Save has a real change to write, and must make the file again although the one
        // it knew is gone. With no file there is nothing to lose, so no question is due.
        f.window->document().setDecor(1, 5);
        action(*f.window, "mnuFile", 2)->trigger();
        QCOMPARE(readBytes(QStringLiteral("pack.map")), MapFile::serialize(f.window->store()));
        QVERIFY(f.prompter.messages.isEmpty());

        // Cut before the reader could accept it: its message, and the document as it was.
        const QByteArray before = MapFile::serialize(f.window->store());
        f.prompter.answer(Answer::Ok);
        // A few bytes stand for a file caught in the middle of being written. The document has no
        // unsaved change, so the editor tries to follow the file; the reader refuses it, and the
        // refusal must leave both the content and the map's name as they were.
        QVERIFY(FileOps::writeFile(QStringLiteral("pack.map"), "\"VL Sc", nullptr));
        QTRY_COMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.prompter.texts().first(), QString::fromUtf8(MapFile::kNotAMapMessage));
        QCOMPARE(MapFile::serialize(f.window->store()), before);
        QCOMPARE(f.window->store().Fichier, QStringLiteral("pack"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The expected action travels as an int, which QTest can store in a column without the
        // enum being registered as a metatype.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("mapFile");
        QTest::addColumn<QString>("output");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::Run) << ""
                                 << "";
        QTest::newRow("a map") << QStringList{"../cartes/pack.map"} << int(A::Run)
                               << "../cartes/pack.map"
                               << "";
        // After "--" an argument is a file name even when it starts with a dash.
        QTest::newRow("after --") << QStringList{"--", "-x.map"} << int(A::Run) << "-x.map"
                                  << "";
        QTest::newRow("--help") << QStringList{"pack.map", "--help"} << int(A::Help) << ""
                                << "Usage : vortalis-editor [OPTIONS] [CARTE.map]";
        QTest::newRow("-h") << QStringList{"-h"} << int(A::Help) << ""
                            << "Options :";
        QTest::newRow("--version") << QStringList{"--version"} << int(A::Version) << ""
                                   << "vortalis-editor 1.2\n";
        QTest::newRow("unknown option") << QStringList{"--vite"} << int(A::Error) << ""
                                        << "option inconnue « --vite »";
        QTest::newRow("two maps") << QStringList{"a.map", "b.map"} << int(A::Error) << ""
                                  << "« b.map » est en trop";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, mapFile);
        QFETCH(QString, output);
        const CommandLine line
                = CommandLine::parse(QStringList{QStringLiteral("vortalis-editor")} + arguments);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.mapFile, mapFile);
        QVERIFY2(line.output.contains(output), qPrintable(line.output));
        // Help and version count as success; a wrong argument ends with status 1, which
        // editorProgramAnswers() checks again on the real program.
        QCOMPARE(line.exitCode(), action == int(CommandLine::Action::Error) ? 1 : 0);
    }

    // --help and --version answer without a display; a wrong argument is said on standard error.
    void editorProgramAnswers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Affiche cette aide."
                                << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "vortalis-editor 1.2\n"
                                   << "";
        QTest::newRow("unknown") << QStringList{"--vite"} << 1 << ""
                                 << "vortalis-editor : option inconnue « --vite »";
        // Help and version need no display, whatever Qt's options come with them.
        QTest::newRow("--help with Qt's options")
                << QStringList{"--help", "-platform", "xcb"} << 0 << "Affiche cette aide."
                << "";
        QTest::newRow("-v after Qt's options")
                << QStringList{"-style", "fusion", "-v"} << 0 << "vortalis-editor 1.2\n"
                << "";
    }
    void editorProgramAnswers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these variables the child process finds no display and no platform chosen from
        // outside, so an answer shows that help and version don't depend on a window system. The
        // rest of the environment is kept, as the program may need it to start.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.start(QStringLiteral(VORTALIS_EDITOR), arguments);
        QVERIFY(editor.waitForFinished(30000));
        // Checked before the exit code, because the code means nothing if the process crashed.
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.exitCode(), status);
        const QString stdOut = QString::fromLocal8Bit(editor.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(editor.readAllStandardError());
        // An empty expected text means that the stream must be empty, so the rows also check that
        // help doesn't go to standard error and that an error isn't written to standard output.
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
    }

    // A map given at start-up: its folder becomes the working directory, so Save and the
    // chooser work there; one that cannot be read leaves the usual empty map, in the folder the
    // editor was started in, and quitting it then asks nothing about saving that empty map.
    void startUpMap_data()
    {
        QTest::addColumn<QByteArray>("content"); // "FOLDER": a folder; "FIFO": a FIFO
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        QTest::newRow("a map") << mapOf(4, 3) << "pack.map"
                               << "";
        QTest::newRow("not a map") << QByteArray("bonjour") << "pack.map"
                                   << QString::fromUtf8(MapFile::kNotAMapMessage);
        QTest::newRow("missing") << QByteArray() << "absente.map"
                                 << "introuvable";
        QTest::newRow("no .map") << mapOf(4, 3) << "pack.txt"
                                 << "n'est pas une carte";
        QTest::newRow("a folder") << QByteArray("FOLDER") << "dossier.map"
                                  << "dossier.map";
        QTest::newRow("a FIFO") << QByteArray("FIFO") << "tube.map"
                                << "tube.map";
    }
    void startUpMap()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        WindowFixture f;
        QVERIFY(QDir(f.workPath()).mkdir(QStringLiteral("cartes")));
        // Canonical paths are needed because the temporary folder may be reached through a
        // symbolic link, while the current folder is reported with links resolved; the comparisons
        // below would then fail on equal folders.
        const QString workFolder = QDir(f.workPath()).canonicalPath();
        const QString mapFolder = QDir(f.workPath() + QStringLiteral("/cartes")).canonicalPath();
        const QString path = mapFolder + QStringLiteral("/") + fileName;
        // The content column doubles as the kind of entry to make. An empty one makes nothing,
        // which is the "missing" row: the folder is there, the file isn't.
        if (content == "FOLDER")
            QVERIFY(QDir().mkdir(path));
        else if (content == "FIFO")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!content.isEmpty())
            QVERIFY(Vortalis::Testing::writeBytes(path, content));
        f.prompter.answer(Answer::Ok);
        // Moves into the map's folder and gives back the bare file name, so "cartes/pack.map"
        // becomes "pack.map". The window opens that name, and also gets the folder it started in,
        // to go back to if the map is refused.
        const QString given = CommandLine::enterMapFolder(QStringLiteral("cartes/") + fileName);
        f.window->openStartUpMap(given, workFolder);
        if (message.isEmpty()) {
            QCOMPARE(given, fileName);
            QVERIFY(f.prompter.messages.isEmpty());
            QCOMPARE(MapFile::serialize(f.window->store()), content);
            QCOMPARE(f.window->store().Fichier, QStringLiteral("pack"));
            QCOMPARE(QDir::currentPath(), mapFolder);
            QCOMPARE(f.window->mapFileWatch()->path(), mapFolder + QStringLiteral("/pack.map"));
            return;
        }
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.texts().first().contains(message), qPrintable(f.prompter.texts()[0]));
        // One level and no name: the state of an editor started without a map, with the working
        // folder put back as it was.
        QCOMPARE(f.window->store().levelCount(), 1);
        QCOMPARE(f.window->store().Fichier, QString());
        QCOMPARE(QDir::currentPath(), workFolder);

        // Nothing to save: the only question is the return to the game, and the hand-off
        // lands beside the folder the editor was started in.
        f.prompter.answer(Answer::No);
        QVERIFY(f.window->requestExit());
        // The refusal and the return to the game make two. A third would be a question about
        // saving an empty map that the user never touched.
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY2(f.prompter.texts().at(1).startsWith(QStringLiteral("Voulez vous retourner")),
                 qPrintable(f.prompter.texts().at(1)));
        QCOMPARE(f.handOff(), QByteArray("\"Vortalis Quit\"\r\n"));
    }

    // The empty map after a refused one is the user's as soon as they change it.
    void changedMapAfterARefusedOneIsAskedAbout()
    {
        WindowFixture f;
        f.prompter.answer(Answer::Ok);
        f.window->openStartUpMap(QStringLiteral("absente.map"));
        f.window->document().setDecor(0, 3);
        // Two answers for the exit: Non to saving, then Non to the return to the game. With the
        // refusal at the start that makes three messages, one more than for the untouched empty
        // map.
        f.prompter.answer(Answer::No);
        f.prompter.answer(Answer::No);
        QVERIFY(f.window->requestExit());
        QCOMPARE(f.prompter.messages.size(), 3);
        QVERIFY(f.prompter.texts().at(1).startsWith(QStringLiteral("Voulez vous sauvegarder")));
    }

    // A folder that is not there: the path is left for the opening to report.
    void startUpMapInAMissingFolder()
    {
        WindowFixture f;
        const QString path = QStringLiteral("nulle-part/pack.map");
        // When the folder can't be entered, the path comes back whole and the current folder stays
        // the same. Shortened to "pack.map", it could have matched a map of that name in the
        // starting folder.
        QCOMPARE(CommandLine::enterMapFolder(path), path);
        QCOMPARE(QDir::currentPath(), QDir(f.workPath()).canonicalPath());
        f.prompter.answer(Answer::Ok);
        f.window->openStartUpMap(path);
        QCOMPARE(f.prompter.texts().size(), 1);
        QVERIFY(f.prompter.texts().first().contains(QStringLiteral("introuvable")));
        QCOMPARE(f.window->store().levelCount(), 1);
    }

private:
    // Held by pointer so that init() can swap in a new folder for each run. It is separate from
    // the fixture's working folder, so listings of the user's maps and of the recovery files don't
    // mix.
    std::unique_ptr<QTemporaryDir> mFolder;
};

// Makes the application object that the windows need, then runs the slots. The moc file is
// included at the end because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
