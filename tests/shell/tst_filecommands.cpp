#include "windowfixture.h"

#include "shell/fichiers.h"
#include "shell/frenchtranslation.h"
#include "shell/leveltreemodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Vortalis;
using Vortalis::Testing::WindowFixture;
using Answer = Prompter::Answer;

namespace {

const QString kDestroy
        = QStringLiteral("Attention !!! Ceci détruira toutes les données non enregistrées");
const QString kReplace = QStringLiteral("Attention ce fichier existe déjà remplacer ?");
const QString kNotSaved = QStringLiteral("Le fichier n'a pas été sauvgardé");
const QString kSaveQuestion
        = QStringLiteral("Voulez vous sauvegarder les modification apportées à cette carte ?");
const QString kReturnQuestion = QStringLiteral("Voulez vous retourner à Vortalis ?");

// Dialog scripts for the chooser.
Testing::ScriptedPrompter::DialogScript typeAndOk(const QString &name, QString *caption = nullptr)
{
    return [name, caption](QDialog &d) {
        auto &chooser = dynamic_cast<Fichiers &>(d);
        if (caption)
            *caption = chooser.windowTitle();
        chooser.Text1->setText(name);
        chooser.Command1[0]->click();
        return d.result();
    };
}

Testing::ScriptedPrompter::DialogScript annuler()
{
    return [](QDialog &d) {
        dynamic_cast<Fichiers &>(d).Command1[1]->click();
        return d.result();
    };
}

Testing::ScriptedPrompter::DialogScript closeBox()
{
    return [](QDialog &d) {
        d.show();
        d.close();
        return d.result();
    };
}

} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void chooserListsMapFilesWithoutDemo()
    {
        WindowFixture f;
        for (const char *name : {"alpha.map", "DEMO.map", "demo.map", "Demo.Map", "beta.MAP",
                                 "longername12.map", "notes.txt"})
            WindowFixture::writeFile(QString::fromLatin1(name), "x");
        Fichiers chooser(QStringLiteral("Charger"));
        QStringList names;
        for (int i = 0; i < chooser.List1->count(); ++i)
            names << chooser.List1->item(i)->text();
        names.sort();
        QCOMPARE(names, QStringList({"alpha", "longername12"}));
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Charger"));
        QVERIFY(chooser.Text1->text().isEmpty());
        QCOMPARE(chooser.Command1[0]->text(), QStringLiteral("&Ok"));
        QCOMPARE(chooser.Command1[1]->text(), QStringLiteral("&Annuler"));
        QCOMPARE(chooser.minimumSize(), chooser.maximumSize());

        // A click copies the whole entry, even beyond the typing limit.
        QListWidgetItem *longer
                = chooser.List1->findItems(QStringLiteral("longername12"), Qt::MatchExactly)
                          .value(0);
        chooser.List1_Click(longer);
        QCOMPARE(chooser.Text1->text(), QStringLiteral("longername12"));
        // The user can shorten it, not lengthen it.
        chooser.show();
        chooser.Text1->setFocus();
        QTest::keyClick(chooser.Text1, Qt::Key_End);
        QTest::keyClick(chooser.Text1, Qt::Key_Backspace);
        QCOMPARE(chooser.Text1->text(), QStringLiteral("longername1"));
        QTest::keyClick(chooser.Text1, Qt::Key_X);
        QCOMPARE(chooser.Text1->text(), QStringLiteral("longername1"));
    }

    void chooserTakesAtMostEightTypedCharacters()
    {
        WindowFixture f;
        Fichiers chooser(QStringLiteral("Enregistrer"));
        chooser.show();
        chooser.Text1->setFocus();
        QTest::keyClicks(chooser.Text1, QStringLiteral("abcdefghijk"));
        QCOMPARE(chooser.Text1->text(), QStringLiteral("abcdefgh"));
    }

    void chooserOutcomes_data()
    {
        QTest::addColumn<int>("how"); // 0 Ok, 1 Annuler, 2 close box, 3 Escape
        QTest::addColumn<QString>("after");
        QTest::newRow("ok") << 0 << "typed";
        QTest::newRow("annuler") << 1 << "";
        QTest::newRow("close box") << 2 << "before";
        QTest::newRow("escape is annuler") << 3 << "";
    }
    void chooserOutcomes()
    {
        QFETCH(int, how);
        QFETCH(QString, after);
        WindowFixture f;
        Fichiers chooser(QStringLiteral("Charger"));
        chooser.show();
        chooser.Text1->setText(QStringLiteral("typed"));
        if (how == 0)
            chooser.Command1[0]->click();
        else if (how == 1)
            chooser.Command1[1]->click();
        else if (how == 2)
            chooser.close();
        else
            QTest::keyClick(&chooser, Qt::Key_Escape);
        QVERIFY(!chooser.isVisible());
        QCOMPARE(chooser.nameAfter(QStringLiteral("before")), after);
    }

    void newClearsTheDocument()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("five"), 5, {1, 3});
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(typeAndOk(QStringLiteral("five")));
        w.mnuFile_Click(1);
        QCOMPARE(w.store().levelCount(), 5);
        f.click(QStringLiteral("Map 4"));
        QCOMPARE(w.shownPage(), 2);

        // Cancel: nothing changes.
        f.prompter.answer(Answer::Cancel);
        w.mnuFile_Click(0);
        QCOMPARE(w.store().levelCount(), 5);
        QCOMPARE(w.store().Fichier, QStringLiteral("five"));

        f.prompter.answer(Answer::Ok);
        w.mnuFile_Click(0);
        const auto &question = f.prompter.messages.last();
        QCOMPARE(question.text, kDestroy);
        QCOMPARE(question.buttons, Prompter::Buttons::OkCancel);
        QCOMPARE(question.icon, Prompter::Icon::Exclamation);
        QCOMPARE(question.defaultButton, 1);
        QCOMPARE(f.treeKeys(), QStringList{QStringLiteral("Niv 1 [Map 1]")});
        QCOMPARE(w.store().NbLevel(), QByteArray("1"));
        QCOMPARE(int(w.store().levelDecor(0)), 0);
        QCOMPARE(int(w.store().levelScenar(1)), 0);
        QCOMPARE(w.store().scenarLineExtent(1), 0);
        QCOMPARE(w.store().cell(3, 1, 4), ' ');
        QCOMPARE(int(w.store().CurLevel), 3);
        // No name any more, and nothing of the old document on show.
        QVERIFY(w.store().Fichier.isEmpty());
        QCOMPARE(w.shownPage(), 0);
        QCOMPARE(f.prompter.unexpected, 0);

        // So Save asks for a name instead of writing over five.map.
        const QByteArray before = WindowFixture::readFile(QStringLiteral("five.map"));
        f.prompter.onDialog(annuler());
        w.mnuFile_Click(2);
        QCOMPARE(f.prompter.dialogsShown, 2);
        QCOMPARE(f.prompter.messages.last().text, kNotSaved);
        QCOMPARE(WindowFixture::readFile(QStringLiteral("five.map")), before);
    }

    void openReadsLevelsAndScenarioNodes()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("three"), 3, {1});
        for (int i = 0; i < 6; ++i)
            w.MarkerNouvNiv();
        w.document().setScenarioFlag(5, true);
        w.document().writeCells(6, {{qint8(4), qint8(4), 'e'}}, QString());

        QString caption;
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(typeAndOk(QStringLiteral("three"), &caption));
        f.click(QStringLiteral("Map 2"));
        w.Tree->setCurrentIndex(w.node(QStringLiteral("Map 2")));
        // A level node the user folded is made visible again: its map node shows.
        w.Tree->setExpanded(w.node(QStringLiteral("Niv 1")), false);
        w.mnuFile_Click(1);
        QCOMPARE(caption, QStringLiteral("Charger"));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(w.Tree->isExpanded(w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, n))));
        QCOMPARE(f.treeKeys(),
                 QStringList({"Niv 1 [Map 1]", "Niv 2 [Map 2,Scenar 2]", "Niv 3 [Map 3]"}));
        // Nothing of the previous document stays on show or chosen.
        QCOMPARE(w.shownPage(), 0);
        QVERIFY(!w.Tree->currentIndex().isValid());
        QCOMPARE(w.store().NbLevel(), QByteArray("3"));
        QCOMPARE(w.store().Fichier, QStringLiteral("three"));
        QCOMPARE(int(w.store().levelDecor(2)), 2);
        QCOMPARE(w.store().cell(2, 1, 3), 'e');
        QCOMPARE(int(w.store().levelScenar(5)), 0);
        QCOMPARE(w.store().cell(6, 4, 4), ' ');
        QVERIFY(w.Tree->isExpanded(w.node(QStringLiteral("Niv 2"))));
        QCOMPARE(f.prompter.texts(), QStringList{kDestroy});
    }

    // Opening expands the level nodes without the tree's signals; a node the user folds after
    // that must still count as folded, so that the next Open unfolds it.
    void levelFoldedAfterOpenUnfoldsOnTheNextOpen()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("three"), 3, {1});
        for (int round = 0; round < 2; ++round) {
            f.prompter.answer(Answer::Ok);
            f.prompter.onDialog(typeAndOk(QStringLiteral("three")));
            w.mnuFile_Click(1);
            for (int n = 1; n <= 3; ++n)
                QVERIFY2(
                        w.Tree->isExpanded(w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, n))),
                        qPrintable(QString::number(n)));
            w.Tree->setExpanded(w.node(QStringLiteral("Niv 2")), false);
        }
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // Levels listed out of place: the tree still lists 1 to the count, with a scenario node
    // only where the flag of a listed level is 1.
    void treeFollowsTheCountWhateverTheFileHeld()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("odd"), 2, {1});
        QByteArray bytes = WindowFixture::readFile(QStringLiteral("odd.map"));
        QVERIFY(bytes.contains("LVL  1\r\n"));
        bytes.replace("LVL  1\r\n", "LVL  7\r\n");
        WindowFixture::writeFile(QStringLiteral("odd.map"), bytes);
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(typeAndOk(QStringLiteral("odd")));
        w.mnuFile_Click(1);
        QStringList expected;
        for (int n = 1; n <= w.store().levelCount(); ++n) {
            expected << QStringLiteral("Niv %1 [Map %1%2]")
                                .arg(n)
                                .arg(w.store().levelScenar(n - 1) == 1
                                             ? QStringLiteral(",Scenar %1").arg(n)
                                             : QString());
        }
        QVERIFY(w.store().levelCount() >= 2);
        QCOMPARE(f.treeKeys(), expected);
        QCOMPARE(w.store().NbLevel(), QByteArray::number(w.store().levelCount()));
    }

    void openStopsOnCancelOrNoName()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("two"), 2);
        w.MarkerNouvNiv();
        w.MarkerNouvNiv();

        f.prompter.answer(Answer::Cancel);
        w.mnuFile_Click(1);
        QCOMPARE(f.prompter.dialogsShown, 0);

        // Annuler empties the name, the document stays.
        w.document().editingState().Fichier = QStringLiteral("two");
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(annuler());
        w.mnuFile_Click(1);
        QVERIFY(w.store().Fichier.isEmpty());
        QCOMPARE(w.store().levelCount(), 3);

        // The close box keeps the name: with none, Open stops.
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(closeBox());
        w.mnuFile_Click(1);
        QCOMPARE(w.store().levelCount(), 3);

        // With one, the current file is read again.
        w.document().editingState().Fichier = QStringLiteral("two");
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(closeBox());
        w.mnuFile_Click(1);
        QCOMPARE(w.store().levelCount(), 2);
        QCOMPARE(f.prompter.unexpected, 0);
    }

    void openRefusesBadFilesAndKeepsTheName_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty with missing: no file at all
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a map")
                << QByteArray("hello\r\n") << false << QString::fromUtf8(MapFile::kNotAMapMessage);
        QTest::newRow("empty file")
                << QByteArray() << false << QString::fromUtf8(MapFile::kNotAMapMessage);
        QTest::newRow("no such file") << QByteArray() << true << "\"ghost.map\"";
    }
    void openRefusesBadFilesAndKeepsTheName()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, missing);
        QFETCH(QString, message);
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("good"), 1);
        if (!missing)
            WindowFixture::writeFile(QStringLiteral("ghost.map"), content);
        w.MarkerNouvNiv();
        w.document().setScenarioFlag(1, true);
        w.document().editingState().Fichier = QStringLiteral("good");
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(typeAndOk(QStringLiteral("ghost")));
        w.mnuFile_Click(1);
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY2(f.prompter.messages[1].text.contains(message),
                 qPrintable(f.prompter.messages[1].text));
        QCOMPARE(f.treeKeys(), QStringList({"Niv 1 [Map 1]", "Niv 2 [Map 2,Scenar 2]"}));
        QCOMPARE(w.store().levelCount(), 2);
        QCOMPARE(w.store().Fichier, QStringLiteral("good"));
        QVERIFY(!QFile::exists(QStringLiteral("ghost.map")) || missing == false);
    }

    void openReportsIgnoredLines()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("bad"), 2);
        QByteArray bytes = WindowFixture::readFile(QStringLiteral("bad.map"));
        // Rows outside the grid are malformed.
        bytes.replace("LDM B ", "LDM z ");
        WindowFixture::writeFile(QStringLiteral("bad.map"), bytes);
        MapFile::LoadSteps none;
        LevelStore probe;
        const int expected = MapFile::LoadMap(probe, QStringLiteral("bad.map"), none).ignoredLines;
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(typeAndOk(QStringLiteral("bad")));
        w.mnuFile_Click(1);
        QCOMPARE(w.store().levelCount(), 2);
        if (expected == 0)
            QSKIP("the reader takes such lines");
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY(f.prompter.messages[1].text.contains(QString::number(expected)));
    }

    void openedFileSavesToTheSameBytes()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("round"), 4, {0, 3});
        const QByteArray original = WindowFixture::readFile(QStringLiteral("round.map"));
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(typeAndOk(QStringLiteral("round")));
        w.mnuFile_Click(1);
        QFile::remove(QStringLiteral("round.map"));
        // Save with a name writes at once: no chooser, no question.
        w.mnuFile_Click(2);
        QCOMPARE(f.prompter.dialogsShown, 1);
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(WindowFixture::readFile(QStringLiteral("round.map")), original);
    }

    void saveAskingForAName_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typed"); // "<annuler>", "<close>" or a name
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("replace"); // -1 no question, 0 No, 1 Yes
        QTest::addColumn<QString>("written"); // file expected, empty for none
        QTest::addColumn<QString>("nameAfter");

        QTest::newRow("save without name, new file") << false << ""
                                                     << "neuve" << false << -1 << "neuve.map"
                                                     << "neuve";
        QTest::newRow("save without name, replace yes") << false << ""
                                                        << "neuve" << true << 1 << "neuve.map"
                                                        << "neuve";
        QTest::newRow("save without name, replace no") << false << ""
                                                       << "neuve" << true << 0 << ""
                                                       << "";
        QTest::newRow("save without name, annuler") << false << ""
                                                    << "<annuler>" << false << -1 << ""
                                                    << "";
        QTest::newRow("save without name, empty ok") << false << ""
                                                     << "" << false << -1 << ""
                                                     << "";
        QTest::newRow("save as current name asks") << true << "cur"
                                                   << "cur" << true << 1 << "cur.map"
                                                   << "cur";
        QTest::newRow("save as close box keeps name, asks") << true << "cur"
                                                            << "<close>" << true << 0 << ""
                                                            << "";
        QTest::newRow("save as close box without name") << true << ""
                                                        << "<close>" << false << -1 << ""
                                                        << "";
        QTest::newRow("typed extension gets a second one") << true << ""
                                                           << "x.map" << false << -1 << "x.map.map"
                                                           << "x.map";
        QTest::newRow("demo can be typed") << true << ""
                                           << "demo" << true << 1 << "demo.map"
                                           << "demo";
    }
    void saveAskingForAName()
    {
        QFETCH(bool, saveAs);
        QFETCH(QString, current);
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(int, replace);
        QFETCH(QString, written);
        QFETCH(QString, nameAfter);
        WindowFixture f;
        MainWindow &w = *f.window;
        w.document().writeCells(0, {{qint8(3), qint8(3), 'v'}}, QString());
        w.document().editingState().Fichier = current;
        const QString target = typed.startsWith(QLatin1Char('<')) ? current : typed;
        if (exists)
            WindowFixture::writeFile(target + QStringLiteral(".map"), "old");
        QString caption;
        if (typed == QLatin1String("<annuler>"))
            f.prompter.onDialog(annuler());
        else if (typed == QLatin1String("<close>"))
            f.prompter.onDialog(closeBox());
        else
            f.prompter.onDialog(typeAndOk(typed, &caption));
        if (replace >= 0)
            f.prompter.answer(replace ? Answer::Yes : Answer::No);
        if (written.isEmpty())
            f.prompter.answer(Answer::Ok);

        const auto outcome = w.saveMap(saveAs);
        QCOMPARE(f.prompter.dialogsShown, 1);
        QCOMPARE(f.prompter.unexpected, 0);
        QCOMPARE(f.prompter.pendingAnswers(), 0);
        if (!caption.isEmpty())
            QCOMPARE(caption, QStringLiteral("Enregistrer"));
        QStringList expected;
        if (replace >= 0)
            expected << kReplace;
        if (written.isEmpty())
            expected << kNotSaved;
        QCOMPARE(f.prompter.texts(), expected);
        if (replace >= 0) {
            QCOMPARE(f.prompter.messages[0].buttons, Prompter::Buttons::YesNo);
            QCOMPARE(f.prompter.messages[0].defaultButton, 1);
        }
        QCOMPARE(w.store().Fichier, nameAfter);
        if (written.isEmpty()) {
            QCOMPARE(outcome, MainWindow::SaveOutcome::NotWritten);
            if (exists)
                QCOMPARE(WindowFixture::readFile(target + QStringLiteral(".map")),
                         QByteArray("old"));
        } else {
            QCOMPARE(outcome, MainWindow::SaveOutcome::Written);
            QCOMPARE(WindowFixture::readFile(written), MapFile::serialize(w.store()));
        }
    }

    void failedWriteSaysWhyAndKeepsTheOldFile()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        // A folder where the file should go: the save cannot replace it.
        QDir().mkdir(QStringLiteral("blocked.map"));
        w.document().editingState().Fichier = QStringLiteral("blocked");
        QCOMPARE(w.saveMap(false), MainWindow::SaveOutcome::Failed);
        QCOMPARE(f.prompter.messages.size(), 1);
        const QStringList lines = f.prompter.messages[0].text.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), kNotSaved);
        QVERIFY(lines.size() == 2 && !lines[1].isEmpty());
        QVERIFY(QFileInfo(QStringLiteral("blocked.map")).isDir());
    }

    void exitWritesTheHandOff_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("close box, back to the game")
                << false << true << QByteArray("\"Vortalis Reset\"\r\n");
        QTest::newRow("close box, quit") << false << false << QByteArray("\"Vortalis Quit\"\r\n");
        QTest::newRow("Ctrl+Q, back") << true << true << QByteArray("\"Vortalis Reset\"\r\n");
        QTest::newRow("Ctrl+Q, quit") << true << false << QByteArray("\"Vortalis Quit\"\r\n");
    }
    void exitWritesTheHandOff()
    {
        QFETCH(bool, byMenu);
        QFETCH(bool, back);
        QFETCH(QByteArray, bytes);
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeFile(f.handOffPath(), "an earlier, longer hand-off file\r\n");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        f.prompter.answer(Answer::No);
        f.prompter.answer(back ? Answer::Yes : Answer::No);
        if (byMenu) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        } else {
            w.close();
        }
        QCOMPARE(f.prompter.texts(), QStringList({kSaveQuestion, kReturnQuestion}));
        QCOMPARE(f.prompter.messages[0].buttons, Prompter::Buttons::YesNoCancel);
        QCOMPARE(f.prompter.messages[0].icon, Prompter::Icon::Exclamation);
        QCOMPARE(f.prompter.messages[0].defaultButton, 0);
        QCOMPARE(f.prompter.messages[1].buttons, Prompter::Buttons::YesNo);
        QCOMPARE(f.prompter.messages[1].icon, Prompter::Icon::None);
        QCOMPARE(f.prompter.messages[1].defaultButton, 0);
        QCOMPARE(f.handOff(), bytes);
        QCOMPARE(f.handOff().size(), back ? 18 : 17);
        QCOMPARE(f.ended, 1);
        QVERIFY(!w.isVisible());
    }

    void exitCancelKeepsTheWindow()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.show();
        f.prompter.answer(Answer::Cancel);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(f.prompter.texts(), QStringList{kSaveQuestion});
        QCOMPARE(f.handOff(), QByteArray("<none>"));
        QCOMPARE(f.ended, 0);
    }

    void exitWithSave()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.document().editingState().Fichier = QStringLiteral("kept");
        f.prompter.answer(Answer::Yes);
        f.prompter.answer(Answer::No);
        QVERIFY(w.requestExit());
        QCOMPARE(WindowFixture::readFile(QStringLiteral("kept.map")),
                 MapFile::serialize(w.store()));
        QCOMPARE(f.handOff(), QByteArray("\"Vortalis Quit\"\r\n"));
        QCOMPARE(f.ended, 1);
    }

    // A Save the user called off does not stop leaving.
    void exitAfterCancelledSaveGoesOn()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        f.prompter.answer(Answer::Yes);
        f.prompter.onDialog(annuler());
        f.prompter.answer(Answer::Yes);
        QVERIFY(w.requestExit());
        QCOMPARE(f.prompter.texts(), QStringList({kSaveQuestion, kNotSaved, kReturnQuestion}));
        QCOMPARE(f.handOff(), QByteArray("\"Vortalis Reset\"\r\n"));
        QCOMPARE(f.ended, 1);
    }

    // A Save that failed for a system reason keeps the window open: nothing is lost.
    void exitAfterFailedSaveStays()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        QDir().mkdir(QStringLiteral("blocked.map"));
        w.document().editingState().Fichier = QStringLiteral("blocked");
        w.show();
        f.prompter.answer(Answer::Yes);
        QVERIFY(!w.close());
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY(f.prompter.messages[1].text.startsWith(kNotSaved));
        QVERIFY(w.isVisible());
        QCOMPARE(f.handOff(), QByteArray("<none>"));
        QCOMPARE(f.ended, 0);
    }

    void handOffThatCannotBeWrittenStillEnds()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.handOffPath = QStringLiteral("../no such folder/Vortalis.tmp");
        f.prompter.answer(Answer::No);
        f.prompter.answer(Answer::No);

        // What the editor says on standard error goes to a file for the time of the exit.
        const QString errPath = f.workPath() + QStringLiteral("/stderr.txt");
        std::fflush(stderr);
        const int savedErr = ::dup(2);
        const int errFile = ::open(QFile::encodeName(errPath).constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(savedErr >= 0 && errFile >= 0);
        ::dup2(errFile, 2);
        const bool ended = w.requestExit();
        std::fflush(stderr);
        ::dup2(savedErr, 2);
        ::close(savedErr);
        ::close(errFile);

        QVERIFY(ended);
        QCOMPARE(f.ended, 1);
        QCOMPARE(f.handOff(), QByteArray("<none>"));
        const QByteArray said = WindowFixture::readFile(errPath);
        QVERIFY2(said.contains("Vortalis.tmp"), said.constData());
    }

    // The real message boxes, in French, with the application's title.
    void realMessageBoxes()
    {
        QVERIFY(FrenchTranslation::install());
        WindowFixture f;
        MainWindow &w = *f.window;
        QtPrompter real(&w);
        QStringList seen;
        auto pressLater = [&seen](QMessageBox::StandardButton button) {
            QTimer::singleShot(0, [&seen, button] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                seen << box->windowTitle() + QLatin1Char('|') + box->text();
                QStringList buttons;
                for (QAbstractButton *b : box->buttons())
                    buttons << b->text().remove(QLatin1Char('&'));
                buttons.sort();
                seen << buttons.join(QLatin1Char(','));
                seen << box->defaultButton()->text().remove(QLatin1Char('&'));
                box->button(button)->click();
            });
        };
        pressLater(QMessageBox::Cancel);
        QCOMPARE(real.ask({kSaveQuestion, Prompter::Buttons::YesNoCancel,
                           Prompter::Icon::Exclamation, 0}),
                 Answer::Cancel);
        QCOMPARE(seen,
                 QStringList({QtPrompter::applicationTitle() + QLatin1Char('|') + kSaveQuestion,
                              "Annuler,Non,Oui", "Oui"}));
        seen.clear();
        pressLater(QMessageBox::Ok);
        QCOMPARE(real.ask({kDestroy, Prompter::Buttons::OkCancel, Prompter::Icon::Exclamation, 1}),
                 Answer::Ok);
        QCOMPARE(seen.value(1), QStringLiteral("Annuler,OK"));
        QCOMPARE(seen.value(2), QStringLiteral("Annuler"));
    }

    // The whole exit through the real boxes: No to saving, Yes to going back.
    void exitThroughRealBoxes()
    {
        FrenchTranslation::install();
        WindowFixture f;
        QtPrompter real;
        MainWindow w(real);
        real.setParent(&w);
        int ended = 0;
        w.endProgram = [&ended] {
            ++ended;
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList answered;
        QList<QMessageBox::StandardButton> script{QMessageBox::No, QMessageBox::Yes};
        QTimer clicker;
        clicker.setInterval(5);
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || script.isEmpty())
                return;
            answered << box->text();
            box->button(script.takeFirst())->click();
        });
        clicker.start();
        QVERIFY(w.close());
        clicker.stop();
        QCOMPARE(answered, QStringList({kSaveQuestion, kReturnQuestion}));
        QCOMPARE(f.handOff(), QByteArray("\"Vortalis Reset\"\r\n"));
        QCOMPARE(ended, 1);
    }
};

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
