/*
 * Runs the editor's New, Open, Save and Exit commands, its file chooser and its list of recent
 * maps, then checks the store, the tree, the files on disk and the messages shown. Every test slot
 * builds its own WindowFixture and queues its answers and dialog scripts before it triggers a
 * command, because the command goes through its questions before it returns. The messages, the
 * dialog count and the hand-off file then tell which path the command took. The executable has a
 * second role: started again as a child with a file-size limit, it leaves the editor twice and
 * prints what happened, and exitWithoutRoomKeepsTheOldFiles compares that output.
 */
#include "dialogscripts.h"
#include "sizelimit.h"
#include "windowfixture.h"

#include "document/fileops.h"
#include "document/systemerror.h"
#include "shell/dialogs/fichiers.h"
#include "shell/tree/leveltreemodel.h"
#include "shell/window/frenchtranslation.h"
#include "shell/window/recentmaps.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::cancelChooser;
using Vortalis::Testing::chooseFile;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;
using Answer = Prompter::Answer;

namespace {

// These texts are compared letter for letter with what the window asks, spelling included, so a
// wording changed in the editor has to change here too.
const QString kDestroy
        = QStringLiteral("Attention !!! Ceci détruira toutes les données non enregistrées");
const QString kReplace = QStringLiteral("Attention ce fichier existe déjà remplacer ?");
const QString kNotSaved = QStringLiteral("Le fichier n'a pas été sauvgardé");
const QString kSaveQuestion
        = QStringLiteral("Voulez vous sauvegarder les modification apportées à cette carte ?");
const QString kReturnQuestion = QStringLiteral("Voulez vous retourner à Vortalis ?");

// Leaves the chooser by its title bar rather than by a button. The difference matters: Annuler
// empties the file name, while the close box keeps the one the document had. The dialog is shown
// first so that what gets closed is a visible window, as it would be for a user.
Testing::ScriptedPrompter::DialogScript closeBox()
{
    return [](QDialog &d) {
        d.show();
        d.close();
        return d.result();
    };
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row. QFETCH finds a column by its name
// and type, so both must agree with addColumn.
class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void chooserListsMapFilesWithoutDemo()
    {
        // Of the nine files, four are listed: the demo map is left out in each of its three
        // spellings, beta.MAP because its ending is in capitals, notes.txt because it is no map.
        // Both alpha.map and ALPHA.map must exist, so this needs a file system that tells case
        // apart.
        WindowFixture f;
        for (const char *name : {"longername12.map", "alpha.map", "DEMO.map", "demo.map",
                                 "Demo.Map", "beta.MAP", "Gamma.map", "ALPHA.map", "notes.txt"})
            WindowFixture::writeFile(QString::fromLatin1(name), "x");
        Fichiers chooser(QStringLiteral("Charger"));
        QStringList names;
        for (int i = 0; i < chooser.List1->count(); ++i)
            names << chooser.List1->item(i)->text();
        // By name whatever the case, not in the directory's order nor capitals first.
        QCOMPARE(names, QStringList({"ALPHA", "alpha", "Gamma", "longername12"}));
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Charger"));
        QVERIFY(chooser.Text1->text().isEmpty());
        QCOMPARE(chooser.Command1[0]->text(), QStringLiteral("&Ok"));
        QCOMPARE(chooser.Command1[1]->text(), QStringLiteral("&Annuler"));
        // Equal minimum and maximum sizes mean that the user cannot resize the chooser.
        QCOMPARE(chooser.minimumSize(), chooser.maximumSize());

        // A click copies the whole entry, even beyond the typing limit.
        QListWidgetItem *longer
                = chooser.List1->findItems(QStringLiteral("longername12"), Qt::MatchExactly)
                          .value(0);
        chooser.List1_Click(longer);
        QCOMPARE(chooser.Text1->text(), QStringLiteral("longername12"));
        // The user can shorten it, not lengthen it.
        chooser.show();
        // The keys go to the end of the text. One Backspace brings the 12 characters down to 11,
        // still beyond the limit of 8, so the X that follows must be refused although the text has
        // just become shorter.
        chooser.Text1->setFocus();
        QTest::keyClick(chooser.Text1, Qt::Key_End);
        QTest::keyClick(chooser.Text1, Qt::Key_Backspace);
        QCOMPARE(chooser.Text1->text(), QStringLiteral("longername1"));
        QTest::keyClick(chooser.Text1, Qt::Key_X);
        QCOMPARE(chooser.Text1->text(), QStringLiteral("longername1"));
    }

    // The list keeps the last maps, the latest first, each once, and outlives the run.
    void recentMapsKeepTheLastEight()
    {
        WindowFixture f;
        // The list lives in the application settings, which outlast a window. It is emptied here
        // and again at the end, so that neither an earlier test nor a later one sees these
        // entries.
        QSettings().remove(QStringLiteral("fichiers"));
        {
            // The inner scope destroys this object before the next one is built, so what the
            // second one lists can only have come from the settings.
            RecentMaps recent;
            for (int i = 1; i <= 10; ++i)
                recent.add(QStringLiteral("/cartes/c%1.map").arg(i));
            // After ten additions the list holds c10 down to c3, since c1 and c2 have dropped off.
            // This path reduces to /cartes/c5.map, already present, so that entry moves to the
            // front and the count stays at eight, with c3 still last.
            recent.add(QStringLiteral("/cartes/sous/../c5.map"));
            QCOMPARE(recent.paths(),
                     (QStringList{"/cartes/c5.map", "/cartes/c10.map", "/cartes/c9.map",
                                  "/cartes/c8.map", "/cartes/c7.map", "/cartes/c6.map",
                                  "/cartes/c4.map", "/cartes/c3.map"}));
            QCOMPARE(recent.menu()->actions().first()->text(), QStringLiteral("&1 /cartes/c5.map"));
        }
        RecentMaps again;
        QCOMPARE(again.paths().size(), RecentMaps::kMaxCount);
        QCOMPARE(again.menu()->actions().size(), RecentMaps::kMaxCount);
        QSettings().remove(QStringLiteral("fichiers"));
        // With the settings emptied, a new list has nothing to offer and its menu is disabled.
        QVERIFY(!RecentMaps().menu()->isEnabled());
    }

    // A map of the list opens as Open opens one, after its question, from its own folder; a
    // map no longer there is said, asks nothing and leaves the list.
    void recentMapOpensFromItsFolder()
    {
        WindowFixture f;
        QSettings().remove(QStringLiteral("fichiers"));
        MainWindow &w = *f.window;
        // Opening a map moves the current directory to the map's folder, so the starting folder is
        // kept as an absolute path and both maps are named from it.
        const QString work = QDir::currentPath();
        QVERIFY(QDir().mkdir(QStringLiteral("autre")));
        // The far map has four levels and the near one two, so the level count alone tells which
        // of them is open.
        WindowFixture::writeMap(QStringLiteral("autre/loin"), 4);
        WindowFixture::writeMap(QStringLiteral("ici"), 2);
        const QString far = work + QStringLiteral("/autre/loin.map");
        const QString near = work + QStringLiteral("/ici.map");
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(chooseFile(QStringLiteral("ici")));
        w.mnuFile_Click(1);
        w.openStartUpMap(far);
        // The list now holds far then near, the latest first, and the current directory has
        // followed the far map into its folder.
        QCOMPARE(w.recentMaps().paths(), (QStringList{far, near}));
        QCOMPARE(QDir::currentPath(), work + QStringLiteral("/autre"));

        // The action is looked up again at each call, because a number stands for a place in the
        // list and not for a map: near is number 2 here, and far is number 2 once near has been
        // opened.
        const auto item = [&w](int number) {
            return w.findChild<QAction *>(QStringLiteral("mnuRecente_%1").arg(number));
        };
        QVERIFY(item(2));
        QCOMPARE(item(2)->text(), QStringLiteral("&2 ") + near);
        // Cancelled at the question: nothing changes.
        f.prompter.answer(Answer::Cancel);
        item(2)->trigger();
        QCOMPARE(w.store().levelCount(), 4);
        QCOMPARE(QDir::currentPath(), work + QStringLiteral("/autre"));
        f.prompter.answer(Answer::Ok);
        item(2)->trigger();
        // A recent map asks the same question as Open before it replaces the document. After it,
        // near is first in the list and the current directory is back where near lies.
        QCOMPARE(f.prompter.messages.last().text, kDestroy);
        QCOMPARE(w.store().levelCount(), 2);
        QCOMPARE(w.store().Fichier, QStringLiteral("ici"));
        QCOMPARE(QDir::currentPath(), work);
        QCOMPARE(w.recentMaps().paths(), (QStringList{near, far}));
        // Saved from there, it stays where it was read.
        w.mnuFile_Click(2);
        // The path is absolute, so this reads the file at its first place. Two LVL lines match the
        // two levels of the near map, not the four of the far one.
        QCOMPARE(WindowFixture::readFile(near).count("LVL"), 2);

        // Far is now the second entry. With its file gone, choosing it must bring exactly one
        // message, the notice, and not the question about losing changes: hence a single queued
        // answer and a count of asked + 1.
        QVERIFY(QFile::remove(far));
        const int asked = int(f.prompter.messages.size());
        f.prompter.answer(Answer::Ok);
        item(2)->trigger();
        QCOMPARE(f.prompter.messages.size(), asked + 1);
        QVERIFY2(f.prompter.messages.last().text.contains(far)
                         && f.prompter.messages.last().text.contains(
                                 QStringLiteral("n'existe plus")),
                 qPrintable(f.prompter.messages.last().text));
        QCOMPARE(w.recentMaps().paths(), QStringList{near});
        QCOMPARE(w.store().Fichier, QStringLiteral("ici"));

        // A map the reader refuses leaves the document, its name and its folder as they were.
        WindowFixture::writeFile(QStringLiteral("autre/rate.map"), "pas une carte\r\n");
        // Adding the path puts it at the front of the list, so this map is number 1 when it is
        // triggered below.
        w.recentMaps().add(work + QStringLiteral("/autre/rate.map"));
        // One answer for the question about losing changes and one for the reader's refusal. With
        // the notice above, that makes asked + 3 messages in all.
        f.prompter.answer(Answer::Ok);
        f.prompter.answer(Answer::Ok);
        item(1)->trigger();
        QCOMPARE(f.prompter.messages.size(), asked + 3);
        QCOMPARE(w.store().Fichier, QStringLiteral("ici"));
        QCOMPARE(w.store().levelCount(), 2);
        QCOMPARE(QDir::currentPath(), work);
        QCOMPARE(f.prompter.unexpected, 0);
        QSettings().remove(QStringLiteral("fichiers"));
    }

    // A character the box does not take is said at once beside it, never dropped in silence;
    // the next character it takes clears the message.
    void chooserSaysWhyItTakesNoNinthCharacter_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ninth character") << false << "campagne1"
                                         << "campagne";
        // The i, the j and the k are refused one after the other, and the message must still be
        // there after the last of them.
        QTest::newRow("several beyond") << false << "abcdefghijk"
                                        << "abcdefgh";
        // After eight characters the box still takes what can begin ".map". The dot and the m
        // pass, the x does not, so the text stops at "abcdefgh.m".
        QTest::newRow("not the ending after a full name") << false << "abcdefgh.mx"
                                                          << "abcdefgh.m";
        // A paste that is too long is refused whole: the box stays empty instead of keeping the
        // first eight characters.
        QTest::newRow("pasted, too long") << true << "campagne12"
                                          << "";
    }
    void chooserSaysWhyItTakesNoNinthCharacter()
    {
        QFETCH(bool, paste);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        WindowFixture f;
        Fichiers chooser(QStringLiteral("Enregistrer"));
        chooser.show();
        chooser.Text1->setFocus();
        const auto *refusal = chooser.findChild<QLabel *>(QStringLiteral("refusal"));
        QVERIFY(refusal);
        // The label exists from the start but stays hidden until a character is refused.
        QVERIFY(refusal->isHidden());
        if (paste) {
            QApplication::clipboard()->setText(typed);
            chooser.Text1->paste();
        } else {
            QTest::keyClicks(chooser.Text1, typed);
        }
        QCOMPARE(chooser.Text1->text(), shown);
        QVERIFY(refusal->isVisible());
        QVERIFY2(refusal->text().contains(QStringLiteral("8 caractères")),
                 qPrintable(refusal->text()));
        // Beside the box, not over it.
        QVERIFY(refusal->geometry().left() > chooser.Text1->geometry().right());
        // The key has to be one the box accepts. In the empty box left by the refused paste a
        // Backspace would change nothing, so a letter is typed; in a full box another letter would
        // be refused, so a character is deleted.
        QTest::keyClick(chooser.Text1, shown.isEmpty() ? Qt::Key_A : Qt::Key_Backspace);
        QVERIFY(refusal->isHidden());
    }

    // A typed ".map" ending is the extension: the name is what comes before it.
    void typedExtensionIsNotPartOfTheName_data()
    {
        // The "shown" column is the text left in the box after typing, and "name" is what the
        // chooser returns after Ok. They differ as soon as an ending is taken off.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::newRow("short name") << "essai.map"
                                    << "essai.map"
                                    << "essai";
        QTest::newRow("upper case") << "essai.MAP"
                                    << "essai.MAP"
                                    << "essai";
        QTest::newRow("mixed case") << "essai.mAp"
                                    << "essai.mAp"
                                    << "essai";
        QTest::newRow("full name") << "abcdefgh.map"
                                   << "abcdefgh.map"
                                   << "abcdefgh";
        // Once the name has its eight characters, an unfinished ending is dropped as well:
        // "abcdefgh.ma" gives "abcdefgh", not a name with a stray ".ma".
        QTest::newRow("full name, part of the ending") << "abcdefgh.ma"
                                                       << "abcdefgh.ma"
                                                       << "abcdefgh";
        QTest::newRow("other ending after a full name") << "abcdefgh.mx"
                                                        << "abcdefgh.m"
                                                        << "abcdefgh";
        // A single ending is taken off, so "ab.map.map" names the file ab.map.map and its name is
        // "ab.map".
        QTest::newRow("the ending twice") << "ab.map.map"
                                          << "ab.map.map"
                                          << "ab.map";
        // The i is refused as the ninth character, but the four characters after it are accepted
        // because they form the ending. The box therefore shows "abcdefgh.map".
        QTest::newRow("too long before the ending") << "abcdefghi.map"
                                                    << "abcdefgh.map"
                                                    << "abcdefgh";
        // A dot by itself does not start an ending: in a name shorter than eight characters it is
        // kept like any other character.
        QTest::newRow("a dot inside") << "a.b"
                                      << "a.b"
                                      << "a.b";
    }
    void typedExtensionIsNotPartOfTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        WindowFixture f;
        Fichiers chooser(QStringLiteral("Enregistrer"));
        chooser.show();
        chooser.Text1->setFocus();
        // The characters are sent one at a time, so each is judged against the text already in the
        // box, as it is when a user types.
        QTest::keyClicks(chooser.Text1, typed);
        QCOMPARE(chooser.Text1->text(), shown);
        chooser.Command1_Click(0);
        // The argument is the name to fall back on. Being empty here, it cannot be mistaken for a
        // name that came from the box.
        QCOMPARE(chooser.nameAfter(QString()), name);
        // The limit is said beside the box.
        QVERIFY(chooser.findChild<QLabel *>(QStringLiteral("hint"))->text().contains("8"));
    }

    // A name picked from the list is a file's own: nothing is taken off it.
    void pickedNameKeepsItsEnding()
    {
        WindowFixture f;
        // The list takes one ending off and shows "vieux.map". Taking another off at Ok, as is
        // done for a typed name, would give "vieux" and so point at a different file.
        WindowFixture::writeFile(QStringLiteral("vieux.map.map"), "x");
        Fichiers chooser(QStringLiteral("Charger"));
        chooser.List1_Click(chooser.List1->item(0));
        chooser.Command1_Click(0);
        QCOMPARE(chooser.nameAfter(QString()), QStringLiteral("vieux.map"));
    }

    void keyboardChoiceSetsTheName_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("shown"); // the name box after each key
        // The entries are sorted as alpha, beta, gamma and the first is current. Down gives beta,
        // Down again gives gamma and Up returns to beta, which is also the name Return must keep.
        QTest::newRow("arrows") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}
                                << QStringList{"beta", "gamma", "beta"};
        // The list takes the focus with its first entry current but not selected.
        QTest::newRow("enter on the entry with the focus") << QList<int>{} << QStringList{};
    }
    void keyboardChoiceSetsTheName()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, shown);
        WindowFixture f;
        for (const char *name : {"beta.map", "alpha.map", "gamma.map"})
            WindowFixture::writeFile(QString::fromLatin1(name), "x");
        Fichiers chooser(QStringLiteral("Charger"));
        chooser.show();
        // Keys and focus only work reliably on a window that is really on screen, so the test
        // waits for that before it sends any.
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        chooser.List1->setFocus();
        // NoUpdate makes the first row current without selecting it. In the row without keys,
        // Return must then take "alpha" from the current entry, as no selection has filled the
        // name box.
        chooser.List1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QStringList seen;
        for (int key : keys) {
            QTest::keyClick(chooser.List1, Qt::Key(key));
            seen << chooser.Text1->text();
        }
        QCOMPARE(seen, shown);
        QTest::keyClick(chooser.List1, Qt::Key_Return);
        QVERIFY(!chooser.isVisible());
        // Without any arrow key the first entry, alpha, is expected. Otherwise it is the name the
        // box showed after the last key.
        QCOMPARE(chooser.nameAfter(QString()), shown.isEmpty() ? "alpha" : shown.constLast());
    }

    // A typed name is a file of the current directory, or it is refused and nothing written.
    void namesThatLeaveTheFolderAreRefused_data()
    {
        // Refused are names with a slash or a backslash and names made only of dots and spaces.
        // Dots between letters, or spaces around a name that has letters, remain valid.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("parent folder") << "../up" << true;
        QTest::newRow("absolute") << "/up" << true;
        QTest::newRow("sub-folder") << "sub/x" << true;
        QTest::newRow("backslash") << "..\\up" << true;
        QTest::newRow("dot") << "." << true;
        QTest::newRow("dot dot") << ".." << true;
        QTest::newRow("two spaces") << "  " << true;
        QTest::newRow("dots and spaces") << ". . " << true;
        QTest::newRow("dots between letters") << "a..b" << false;
        QTest::newRow("spaces around") << " a b " << false;
    }
    void namesThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        WindowFixture f;
        MainWindow &w = *f.window;
        // The sub-folder really exists, so "sub/x" could be written. Its refusal must come from
        // the name, not from a folder that is not there.
        QDir().mkdir(QStringLiteral("sub"));
        // Hidden entries are listed too, so a temporary file left by a refused save would show up
        // in the comparison. The parent folder is listed as well, since "../up" would land there.
        const QStringList before
                = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QStringList parentBefore = QDir(QStringLiteral("..")).entryList(QDir::AllEntries);
        bool stayedOpen = false;
        // The name is set in one go with setText, not key by key. Visibility is read before
        // close() because that is what separates the two cases: a refused name leaves the chooser
        // open for another try, an accepted one has already closed it.
        f.prompter.onDialog([&](QDialog &d) {
            auto &chooser = dynamic_cast<Fichiers &>(d);
            chooser.show();
            chooser.Text1->setText(typed);
            chooser.Command1[0]->click();
            stayedOpen = chooser.isVisible();
            chooser.close();
            return d.result();
        });
        // A refused name brings two messages: the reason, given while the chooser is open, and
        // then the notice that nothing was saved, once it is closed.
        if (refused) {
            f.prompter.answer(Answer::Ok); // the refusal
            f.prompter.answer(Answer::Ok); // not saved
        }
        const auto outcome = w.saveMap(false);
        QCOMPARE(f.prompter.unexpected, 0);
        QCOMPARE(stayedOpen, refused);
        if (refused) {
            QCOMPARE(outcome, MainWindow::SaveOutcome::NotWritten);
            QCOMPARE(f.prompter.texts(), QStringList({Fichiers::refusal(typed), kNotSaved}));
            QVERIFY(f.prompter.messages[0].text.contains(typed));
            QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     before);
            QCOMPARE(QDir(QStringLiteral("..")).entryList(QDir::AllEntries), parentBefore);
            QCOMPARE(QDir(QStringLiteral("sub")).entryList(QDir::Files), QStringList());
        } else {
            QCOMPARE(outcome, MainWindow::SaveOutcome::Written);
            // The accepted name is used as typed, outer spaces included: " a b " is written as " a
            // b .map".
            QVERIFY(QFileInfo::exists(typed + QStringLiteral(".map")));
        }
    }

    void chooserOutcomes_data()
    {
        QTest::addColumn<int>("how"); // 0 Ok, 1 Annuler, 2 close box, 3 Escape
        QTest::addColumn<QString>("after");
        // The name before the dialog is "before" and the box holds "typed" in all four rows. Ok
        // takes the typed text, Annuler and Escape return an empty name, and the close box ignores
        // the box and keeps "before".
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
        // The last argument lists the levels that get a scenario, counted from 0, so 1 and 3 stand
        // for levels 2 and 4.
        WindowFixture::writeMap(QStringLiteral("five"), 5, {1, 3});
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(chooseFile(QStringLiteral("five")));
        action(w, "mnuFile", 1)->trigger();
        QCOMPARE(w.store().levelCount(), 5);
        // A map page is put on show first, so that the return to the overview after New is a real
        // change.
        f.click(QStringLiteral("Map 4"));
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);

        // Cancel: nothing changes.
        f.prompter.answer(Answer::Cancel);
        action(w, "mnuFile", 0)->trigger();
        QCOMPARE(w.store().levelCount(), 5);
        QCOMPARE(w.store().Fichier, QStringLiteral("five"));

        f.prompter.answer(Answer::Ok);
        action(w, "mnuFile", 0)->trigger();
        const auto &question = f.prompter.messages.last();
        QCOMPARE(question.text, kDestroy);
        QCOMPARE(question.buttons, Prompter::Buttons::OkCancel);
        QCOMPARE(question.icon, Prompter::Icon::Exclamation);
        // Buttons are numbered from 0, so 1 is Cancel: pressing Enter without reading does not
        // throw the document away.
        QCOMPARE(question.defaultButton, 1);
        // New leaves one level without a scenario, not an empty tree. The store agrees: a count of
        // 1, flags at 0 and a space in a cell of the second map.
        QCOMPARE(f.treeKeys(), QStringList{QStringLiteral("Niv 1 [Map 1]")});
        QCOMPARE(w.store().NbLevel(), QByteArray("1"));
        QCOMPARE(int(w.store().levelDecor(0)), 0);
        QCOMPARE(int(w.store().levelScenar(1)), 0);
        QCOMPARE(w.store().scenarLineExtent(1), 0);
        QCOMPARE(w.store().cell(3, 1, 4), ' ');
        QCOMPARE(int(w.store().CurLevel), 3);
        // No name any more, and nothing of the old document on show.
        QVERIFY(w.store().Fichier.isEmpty());
        QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
        QCOMPARE(f.prompter.unexpected, 0);

        // So Save asks for a name instead of writing over five.map.
        const QByteArray before = WindowFixture::readFile(QStringLiteral("five.map"));
        // New has cleared the name, so Save has to open the chooser. Cancelling it must leave
        // five.map byte for byte as it was.
        f.prompter.onDialog(cancelChooser());
        action(w, "mnuFile", 2)->trigger();
        // The first dialog was the one Open showed, the second is the one Save has just opened.
        QCOMPARE(f.prompter.dialogsShown, 2);
        QCOMPARE(f.prompter.messages.last().text, kNotSaved);
        QCOMPARE(WindowFixture::readFile(QStringLiteral("five.map")), before);
    }

    void openReadsLevelsAndScenarioNodes()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("three"), 3, {1});
        // Six levels are added to the one a new document has, which makes seven. The flag and the
        // cell set next lie beyond the three levels of the file, so they show whether Open clears
        // what the file does not overwrite.
        for (int i = 0; i < 6; ++i)
            w.MarkerNouvNiv();
        w.document().setScenarioFlag(5, true);
        w.document().writeCells(6, {{qint8(4), qint8(4), 'e'}}, QString());

        QString caption;
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(chooseFile(QStringLiteral("three"), &caption));
        f.click(QStringLiteral("Map 2"));
        // Clicking and setting the current entry give the old document both a page on show and a
        // chosen node. Open must drop the two of them.
        tree(w)->setCurrentIndex(w.node(QStringLiteral("Map 2")));
        // A level node the user folded is made visible again: its map node shows.
        tree(w)->setExpanded(w.node(QStringLiteral("Niv 1")), false);
        action(w, "mnuFile", 1)->trigger();
        QCOMPARE(caption, QStringLiteral("Charger"));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(tree(w)->isExpanded(w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, n))));
        QCOMPARE(f.treeKeys(),
                 QStringList({"Niv 1 [Map 1]", "Niv 2 [Map 2,Scenar 2]", "Niv 3 [Map 3]"}));
        // Nothing of the previous document stays on show or chosen.
        QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
        QVERIFY(!tree(w)->currentIndex().isValid());
        QCOMPARE(w.store().NbLevel(), QByteArray("3"));
        QCOMPARE(w.store().Fichier, QStringLiteral("three"));
        QCOMPARE(int(w.store().levelDecor(2)), 2);
        QCOMPARE(w.store().cell(2, 1, 3), 'e');
        // Level 6 had its scenario flag set and level 7 had a cell written before the file was
        // read. Neither may survive, or adding levels later would bring old content back.
        QCOMPARE(int(w.store().levelScenar(5)), 0);
        QCOMPARE(w.store().cell(6, 4, 4), ' ');
        QVERIFY(tree(w)->isExpanded(w.node(QStringLiteral("Niv 2"))));
        QCOMPARE(f.prompter.texts(), QStringList{kDestroy});
    }

    // Opening expands the level nodes without the tree's signals; a node the user folds after
    // that must still count as folded, so that the next Open unfolds it.
    void levelFoldedAfterOpenUnfoldsOnTheNextOpen()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("three"), 3, {1});
        // The first round opens the file and folds level 2 at its end. The second opens it again,
        // and its check on level 2 is the one this test is about.
        for (int round = 0; round < 2; ++round) {
            f.prompter.answer(Answer::Ok);
            f.prompter.onDialog(chooseFile(QStringLiteral("three")));
            action(w, "mnuFile", 1)->trigger();
            for (int n = 1; n <= 3; ++n)
                QVERIFY2(tree(w)->isExpanded(
                                 w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, n))),
                         qPrintable(QString::number(n)));
            tree(w)->setExpanded(w.node(QStringLiteral("Niv 2")), false);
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
        // Checked first because a replace that finds nothing would leave the file in order, and
        // the test would then pass without testing anything.
        QVERIFY(bytes.contains("LVL  1\r\n"));
        bytes.replace("LVL  1\r\n", "LVL  7\r\n");
        WindowFixture::writeFile(QStringLiteral("odd.map"), bytes);
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(chooseFile(QStringLiteral("odd")));
        action(w, "mnuFile", 1)->trigger();
        // The expected tree is worked out from the store after loading, not written down, because
        // the level count is for the reader to decide. A level whose flag is 1 gives, for
        // instance, "Niv 2 [Map 2,Scenar 2]".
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
        // With two added levels the document has three, while the file has two. The count then
        // tells at each step whether the file was read.
        w.MarkerNouvNiv();
        w.MarkerNouvNiv();

        f.prompter.answer(Answer::Cancel);
        action(w, "mnuFile", 1)->trigger();
        // Cancel at the question stops Open before the chooser appears.
        QCOMPARE(f.prompter.dialogsShown, 0);

        // Annuler empties the name, the document stays.
        w.document().setFileName(QStringLiteral("two"));
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(cancelChooser());
        action(w, "mnuFile", 1)->trigger();
        // Open was given up, yet the name is gone. A later Save would therefore ask for one,
        // although the three levels are still there.
        QVERIFY(w.store().Fichier.isEmpty());
        QCOMPARE(w.store().levelCount(), 3);

        // The close box keeps the name: with none, Open stops.
        f.prompter.answer(Answer::Ok);
        // The close box keeps the current name, but the step before emptied it, so there is
        // nothing to open. With a name set, the same gesture reads that file, as the last step
        // shows.
        f.prompter.onDialog(closeBox());
        action(w, "mnuFile", 1)->trigger();
        QCOMPARE(w.store().levelCount(), 3);

        // With one, the current file is read again.
        w.document().setFileName(QStringLiteral("two"));
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(closeBox());
        action(w, "mnuFile", 1)->trigger();
        QCOMPARE(w.store().levelCount(), 2);
        QCOMPARE(f.prompter.unexpected, 0);
    }

    void openRefusesBadFilesAndKeepsTheName_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind"); // "file", "missing" (no file at all) or "fifo"
        QTest::addColumn<QString>("message");
        // The content column only counts for the kind "file"; the other kinds make something else,
        // or nothing, under the name ghost.map. The message column holds a part of the expected
        // text, not the whole.
        QTest::newRow("not a map")
                << QByteArray("hello\r\n") << "file" << QString::fromUtf8(MapFile::kNotAMapMessage);
        QTest::newRow("empty file")
                << QByteArray() << "file" << QString::fromUtf8(MapFile::kNotAMapMessage);
        QTest::newRow("no such file") << QByteArray() << "missing"
                                      << "\"ghost.map\"";
        // With no writer, a FIFO would hold the editor for ever.
        QTest::newRow("fifo") << QByteArray() << "fifo"
                              << QStringLiteral("\"ghost.map\" n'a pas pu \u00eatre lu.\nCe n'est "
                                                "pas un fichier ordinaire (p\u00e9riph\u00e9rique, "
                                                "tube ou socket).");
        // What stands under the name is named, rather than called missing.
        QTest::newRow("a folder") << QByteArray() << "folder"
                                  << QStringLiteral("\"ghost.map\" n'a pas pu \u00eatre lu.\nC'est "
                                                    "un dossier, pas un fichier.");
        QTest::newRow("a link loop")
                << QByteArray() << "loop"
                << QStringLiteral("\"ghost.map\" n'a pas pu \u00eatre lu.\nTrop de liens "
                                  "symboliques \u00e0 suivre (une boucle de liens ?).");
        // This content gets past the check of the first line and fails later, for want of a level.
        // It therefore has a message of its own, not the one for a file that is no map.
        QTest::newRow("the first line, then no level")
                << QByteArray("\"VL Scenar 1.1\"\r\n\x13\xf0garbage\r\n") << "file"
                << QString::fromUtf8(MapFile::kNoLevelsMessage);
    }
    void openRefusesBadFilesAndKeepsTheName()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("good"), 1);
        if (kind == "file")
            WindowFixture::writeFile(QStringLiteral("ghost.map"), content);
        else if (kind == "fifo")
            QVERIFY(mkfifo("ghost.map", 0600) == 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(QStringLiteral("ghost.map")));
        else if (kind == "loop")
            QVERIFY(QFile::link(QStringLiteral("ghost.map"), QStringLiteral("ghost.map")));
        // The document is made different from good.map: two levels instead of one, the second with
        // a scenario. If Open read that file again instead of leaving the document alone, the
        // count and the tree would show it.
        w.MarkerNouvNiv();
        w.document().setScenarioFlag(1, true);
        w.document().setFileName(QStringLiteral("good"));
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(chooseFile(QStringLiteral("ghost")));
        action(w, "mnuFile", 1)->trigger();
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY2(f.prompter.messages[1].text.contains(message),
                 qPrintable(f.prompter.messages[1].text));
        QCOMPARE(f.treeKeys(), QStringList({"Niv 1 [Map 1]", "Niv 2 [Map 2,Scenar 2]"}));
        QCOMPARE(w.store().levelCount(), 2);
        // "ghost" was chosen, but a failed read puts the former name back. A Save after it still
        // goes to good.map.
        QCOMPARE(w.store().Fichier, QStringLiteral("good"));
    }

    void undecodableNameIsListedAndExplained()
    {
        // "café.map" in Latin-1 on a UTF-8 system.
        WindowFixture f;
        MainWindow &w = *f.window;
        const QByteArray raw = "caf\xe9.map";
        // The file is created with the system call because a QString name would be encoded on its
        // way to the disk, and the lone byte E9, which is not valid UTF-8, could not be produced.
        // O_EXCL makes the call fail if the file already exists.
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        QString listed;
        {
            Fichiers chooser(QStringLiteral("Charger"));
            QCOMPARE(chooser.List1->count(), 1);
            listed = chooser.List1->item(0)->text();
        }
        // The byte that cannot be decoded becomes the replacement character, so the listed name no
        // longer leads back to the file. Opening it has to fail, and the message must give that as
        // the reason.
        QCOMPARE(listed, QStringLiteral("caf") + QChar(QChar::ReplacementCharacter));
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(chooseFile(listed));
        action(w, "mnuFile", 1)->trigger();
        ::unlink(raw.constData()); // the temporary folder cannot see it
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY2(f.prompter.messages[1].text.contains(
                         QString::fromUtf8("son nom n'est pas valide dans l'encodage du système")),
                 qPrintable(f.prompter.messages[1].text));
        QVERIFY(w.store().Fichier.isEmpty());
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
        // The same file is first read straight into a separate store to learn how many lines the
        // reader ignores. The number in the window's message is compared with that, so the test
        // does not depend on how writeMap lays out a map.
        MapFile::LoadSteps none;
        LevelStore probe;
        const int expected = MapFile::LoadMap(probe, QStringLiteral("bad.map"), none).ignoredLines;
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(chooseFile(QStringLiteral("bad")));
        action(w, "mnuFile", 1)->trigger();
        QCOMPARE(w.store().levelCount(), 2);
        // If the reader ignores no line there is no second message to check, and the row is
        // skipped rather than failed.
        if (expected == 0)
            QSKIP("the reader takes such lines");
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY(f.prompter.messages[1].text.contains(QString::number(expected)));
        // Counted as French writes it, not "ligne(s)".
        QVERIFY2(!f.prompter.messages[1].text.contains(QStringLiteral("(s)")),
                 qPrintable(f.prompter.messages[1].text));
    }

    void openedFileSavesToTheSameBytes()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeMap(QStringLiteral("round"), 4, {0, 3});
        const QByteArray original = WindowFixture::readFile(QStringLiteral("round.map"));
        f.prompter.answer(Answer::Ok);
        f.prompter.onDialog(chooseFile(QStringLiteral("round")));
        action(w, "mnuFile", 1)->trigger();
        // The file is deleted, so the bytes compared at the end can only have been written by
        // Save.
        QFile::remove(QStringLiteral("round.map"));
        // Save with a name writes at once: no chooser, no question.
        action(w, "mnuFile", 2)->trigger();
        // The one dialog and the one message both belong to Open. Any more would mean that Save
        // had asked something.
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
        // Answering No to the replacement writes nothing and leaves the document without a name,
        // so the next Save asks again.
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
        // The close box keeps "cur", and since cur.map exists the replacement question still
        // comes. Declining it clears the name, even though the document had one before.
        QTest::newRow("save as close box keeps name, asks") << true << "cur"
                                                            << "<close>" << true << 0 << ""
                                                            << "";
        QTest::newRow("save as close box without name") << true << ""
                                                        << "<close>" << false << -1 << ""
                                                        << "";
        // Whatever case the ending is typed in, the file gets ".map" in small letters.
        QTest::newRow("typed extension is the extension") << true << ""
                                                          << "x.MAP" << false << -1 << "x.map"
                                                          << "x";
        // The demo map is left out of the chooser's list, but its name can be typed. An existing
        // demo.map is then replaced only after the usual question.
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
        w.document().setFileName(current);
        // A value in angle brackets is an instruction, not a name, and the file at stake is then
        // the current one. For the close box row, that makes cur.map the file that exists.
        const QString target = typed.startsWith(QLatin1Char('<')) ? current : typed;
        if (exists)
            WindowFixture::writeFile(target + QStringLiteral(".map"), "old");
        QString caption;
        if (typed == QLatin1String("<annuler>"))
            f.prompter.onDialog(cancelChooser());
        else if (typed == QLatin1String("<close>"))
            f.prompter.onDialog(closeBox());
        else
            f.prompter.onDialog(chooseFile(typed, &caption));
        // Answers are used in the order they are queued: the replacement question comes before the
        // notice that nothing was saved.
        if (replace >= 0)
            f.prompter.answer(replace ? Answer::Yes : Answer::No);
        if (written.isEmpty())
            f.prompter.answer(Answer::Ok);

        const auto outcome = w.saveMap(saveAs);
        QCOMPARE(f.prompter.dialogsShown, 1);
        QCOMPARE(f.prompter.unexpected, 0);
        QCOMPARE(f.prompter.pendingAnswers(), 0);
        // Only chooseFile fills in the caption. It stays empty in the rows where the chooser is
        // cancelled or closed, and there is nothing to compare then.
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
            // Button 1 is No, so a hasty Enter does not overwrite the existing file.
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
            // The file must match the document as it stands now, cell "v" included, so the "old"
            // content is replaced and not added to.
            QCOMPARE(WindowFixture::readFile(written), MapFile::serialize(w.store()));
        }
    }

    void failedWriteSaysWhyAndKeepsTheOldFile()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        // A folder where the file should go: the save cannot replace it.
        QDir().mkdir(QStringLiteral("blocked.map"));
        // The document has a name, so Save goes straight to writing and opens no chooser. The
        // outcome is Failed, which is for system errors; NotWritten is for a save the user gave
        // up.
        w.document().setFileName(QStringLiteral("blocked"));
        QCOMPARE(w.saveMap(false), MainWindow::SaveOutcome::Failed);
        QCOMPARE(f.prompter.messages.size(), 1);
        const QStringList lines = f.prompter.messages[0].text.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), kNotSaved);
        // The notice takes one line and the system's reason a second one. The reason is only
        // required to be there, as its wording is not fixed here.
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
        // An older file, longer than either new content, is put in place. If writing did not cut
        // it off, its last bytes would remain and the comparison would fail.
        WindowFixture::writeFile(f.handOffPath(), "an earlier, longer hand-off file\r\n");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The first answer declines saving; the second decides which of the two lines is written.
        f.prompter.answer(Answer::No);
        f.prompter.answer(back ? Answer::Yes : Answer::No);
        if (byMenu) {
            w.activateWindow();
            // A shortcut only reaches the active window, so being on screen is not enough before
            // Ctrl+Q is sent.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        } else {
            w.close();
        }
        QCOMPARE(f.prompter.texts(), QStringList({kSaveQuestion, kReturnQuestion}));
        QCOMPARE(f.prompter.messages[0].buttons, Prompter::Buttons::YesNoCancel);
        QCOMPARE(f.prompter.messages[0].icon, Prompter::Icon::Exclamation);
        // Button 0 is Yes: here the default is the choice that keeps the user's work, unlike the
        // questions of New and of replacing a file.
        QCOMPARE(f.prompter.messages[0].defaultButton, 0);
        QCOMPARE(f.prompter.messages[1].buttons, Prompter::Buttons::YesNo);
        QCOMPARE(f.prompter.messages[1].icon, Prompter::Icon::None);
        QCOMPARE(f.prompter.messages[1].defaultButton, 0);
        QCOMPARE(f.handOff(), bytes);
        // The quotes and the CR LF count too: 14 characters for Vortalis Reset plus 4 make 18, and
        // 13 for Vortalis Quit plus 4 make 17.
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
        // close() returns false when the window refuses the close event, which is how Cancel keeps
        // the editor open. No second question follows and no hand-off file is written.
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
        // With a name already set, Yes saves without opening the chooser, so two answers are
        // enough for the whole exit.
        w.document().setFileName(QStringLiteral("kept"));
        f.prompter.answer(Answer::Yes);
        f.prompter.answer(Answer::No);
        QVERIFY(w.requestExit());
        QCOMPARE(WindowFixture::readFile(QStringLiteral("kept.map")),
                 MapFile::serialize(w.store()));
        QCOMPARE(f.handOff(), QByteArray("\"Vortalis Quit\"\r\n"));
        QCOMPARE(f.ended, 1);
    }

    // After Yes to saving, a Save that wrote nothing returns to the editor: leaving would
    // throw away the work the user asked to keep.
    void exitAfterUnwrittenSaveStays_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("chooser cancelled") << "annuler";
        QTest::newRow("chooser closed") << "close";
        QTest::newRow("chooser left with Escape") << "escape";
        QTest::newRow("replacement declined") << "decline";
    }
    void exitAfterUnwrittenSaveStays()
    {
        QFETCH(QString, how);
        WindowFixture f;
        MainWindow &w = *f.window;
        WindowFixture::writeFile(QStringLiteral("there.map"), "old");
        w.show();
        // The document has no name, so Yes to saving opens the chooser. Each row then leaves that
        // save unfinished in its own way.
        f.prompter.answer(Answer::Yes);
        if (how == QLatin1String("annuler")) {
            f.prompter.onDialog(cancelChooser());
        } else if (how == QLatin1String("close")) {
            f.prompter.onDialog(closeBox());
        } else if (how == QLatin1String("escape")) {
            f.prompter.onDialog([](QDialog &d) {
                QTest::keyClick(&d, Qt::Key_Escape);
                return d.result();
            });
        } else {
            // there.map exists, so choosing it brings the replacement question, which the next
            // answer declines.
            f.prompter.onDialog(chooseFile(QStringLiteral("there")));
            f.prompter.answer(Answer::No);
        }
        f.prompter.answer(Answer::Ok);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(f.prompter.texts().constFirst(), kSaveQuestion);
        QCOMPARE(f.prompter.texts().constLast(), kNotSaved);
        // The question about going back to the game must not come at all: the exit stops at the
        // save, before anything is handed over.
        QVERIFY(!f.prompter.texts().contains(kReturnQuestion));
        QCOMPARE(f.prompter.unexpected, 0);
        QCOMPARE(f.handOff(), QByteArray("<none>"));
        QCOMPARE(f.ended, 0);
        QCOMPARE(WindowFixture::readFile(QStringLiteral("there.map")), QByteArray("old"));
    }

    // A Save that failed for a system reason keeps the window open: nothing is lost.
    void exitAfterFailedSaveStays()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        QDir().mkdir(QStringLiteral("blocked.map"));
        w.document().setFileName(QStringLiteral("blocked"));
        w.show();
        f.prompter.answer(Answer::Yes);
        QVERIFY(!w.close());
        // The exit question and the failure notice make two messages. The second is only compared
        // at its start because the system's reason follows it.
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
        // The folder in this path does not exist, so opening the file for writing fails with
        // ENOENT whatever rights the test runs with.
        w.handOffPath = QStringLiteral("../no such folder/Vortalis.tmp");
        // No to saving, No to going back, then Ok to the notice that the file could not be
        // written.
        f.prompter.answer(Answer::No);
        f.prompter.answer(Answer::No);
        f.prompter.answer(Answer::Ok);
        // The editor still ends: a hand-off file that cannot be written is reported, but it does
        // not hold the user back.
        QVERIFY(w.requestExit());
        QCOMPARE(f.ended, 1);
        QCOMPARE(f.handOff(), QByteArray("<none>"));
        QCOMPARE(f.prompter.texts().value(2),
                 QStringLiteral("Le fichier \"../no such folder/Vortalis.tmp\" n'a pas pu être "
                                "écrit : ")
                         + SystemError::text(ENOENT));
    }

    // With no room for the files, the old map and the old hand-off file stay as they were
    // and the user is told why; the editor is not killed by the file-size limit.
    void exitWithoutRoomKeepsTheOldFiles()
    {
        WindowFixture f;
        WindowFixture::writeFile(QStringLiteral("kept.map"), "old map");
        WindowFixture::writeFile(f.handOffPath(), "old hand-off");
        // The limit applies to a whole process, so the exit is played in a child, this executable
        // started again in the fixture's work folder, where it runs leaveAsChild. Both old files
        // are written beforehand, outside the limit.
        const auto run = Testing::SizeLimit::runSelf(10, {}, f.workPath());
        QVERIFY2(run.normalExit, "the editor was killed by the file-size limit");
        QCOMPARE(run.exitCode, 0);
        const QString reason = SystemError::text(EFBIG);
        // The first four lines, up to the reason, are the exit with saving: it stays, after the
        // question and the failure notice. The others are the exit without saving: it ends once,
        // after two questions and the notice about the hand-off file.
        QCOMPARE(run.out.split(QLatin1Char('\n')),
                 QStringList({"stayed ended=0", kSaveQuestion,
                              kNotSaved + QStringLiteral(" / kept.map : ") + reason, "left ended=1",
                              kSaveQuestion, kReturnQuestion,
                              QStringLiteral("Le fichier \"../Vortalis.tmp\" n'a pas pu être "
                                             "écrit : ")
                                      + reason}));
        QCOMPARE(WindowFixture::readFile(QStringLiteral("kept.map")), QByteArray("old map"));
        QCOMPARE(f.handOff(), QByteArray("old hand-off"));
        // No temporary file is left beside either.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
                 QStringList({"kept.map", "tiles.bmp"}));
        QCOMPARE(QDir(QStringLiteral("..")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"Vortalis.tmp"}));
    }

    // The real message boxes, in French, with the application's title.
    void realMessageBoxes()
    {
        QVERIFY(FrenchTranslation::install());
        WindowFixture f;
        MainWindow &w = *f.window;
        QtPrompter real(&w);
        QStringList seen;
        // ask() does not return until its box is closed, so the press is queued beforehand. The
        // timer fires inside the box's own event loop, reads what is on show and then clicks.
        auto pressLater = [&seen](QMessageBox::StandardButton button) {
            QTimer::singleShot(0, [&seen, button] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                seen << box->windowTitle() + QLatin1Char('|') + box->text();
                QStringList buttons;
                // Button texts carry an & for their shortcut letter; it is removed so that only
                // the words are compared.
                for (QAbstractButton *b : box->buttons())
                    buttons << b->text().remove(QLatin1Char('&'));
                // Platforms place the buttons in different orders, so the names are sorted before
                // they are compared.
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
        // Each box adds three strings: title and text joined by a bar, the sorted button names,
        // and the default button. Default 0 of Yes, No and Cancel comes out as Oui.
        QCOMPARE(seen,
                 QStringList({QtPrompter::applicationTitle() + QLatin1Char('|') + kSaveQuestion,
                              "Annuler,Non,Oui", "Oui"}));
        seen.clear();
        pressLater(QMessageBox::Ok);
        QCOMPARE(real.ask({kDestroy, Prompter::Buttons::OkCancel, Prompter::Icon::Exclamation, 1}),
                 Answer::Ok);
        QCOMPARE(seen.value(1), QStringLiteral("Annuler,OK"));
        // Default 1 of Ok and Cancel is Annuler, so the numbers used in the scripted tests stand
        // for the same buttons in the real boxes.
        QCOMPARE(seen.value(2), QStringLiteral("Annuler"));
    }

    // The whole exit through the real boxes: No to saving, Yes to going back.
    void exitThroughRealBoxes()
    {
        FrenchTranslation::install();
        WindowFixture f;
        // The window needs its prompter when it is built and the boxes need the window as their
        // parent, so the prompter is made first and given its parent afterwards.
        QtPrompter real;
        MainWindow w(real);
        real.setParent(&w);
        int ended = 0;
        // Ending the program is replaced by a counter; the test process has to go on after the
        // window has left.
        w.endProgram = [&ended] {
            ++ended;
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList answered;
        QList<QMessageBox::StandardButton> script{QMessageBox::No, QMessageBox::Yes};
        QTimer clicker;
        clicker.setInterval(5);
        // Both boxes open while close() is still running, the second after the first, so a
        // repeating timer looks for them. A tick that finds no box, or no answer left, does
        // nothing, and each box takes one answer from the script.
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
        // Two texts in this order show that each box was answered once and that no other came up.
        QCOMPARE(answered, QStringList({kSaveQuestion, kReturnQuestion}));
        QCOMPARE(f.handOff(), QByteArray("\"Vortalis Reset\"\r\n"));
        QCOMPARE(ended, 1);
    }
};

namespace {

// The limited child of exitWithoutRoomKeepsTheOldFiles: leaving with Yes to saving "kept",
// then leaving without saving. Prints what happened and every message.
int leaveAsChild()
{
    // By default the system ends a process that writes beyond its file-size limit. With the signal
    // ignored the write fails with EFBIG instead, and the editor can report it. This must come
    // before the first save.
    FileOps::ignoreFileSizeSignal();
    Testing::ScriptedPrompter prompter;
    MainWindow w(prompter);
    int ended = 0;
    w.endProgram = [&ended] {
        ++ended;
    };
    w.document().setFileName(QStringLiteral("kept"));
    QStringList out;
    prompter.answer(Answer::Yes);
    // Yes leads to a save that fails, so the exit is refused and the counter is still 0. It is not
    // reset between the two tries: 0 and then 1 show that only the second one ended the program.
    bool left = w.requestExit();
    out << (left ? "left" : "stayed") + QStringLiteral(" ended=%1").arg(ended);
    // A message may hold a line break of its own. It is replaced so that each message takes one
    // line of output, as the parent splits on line breaks.
    out << prompter.texts().replaceInStrings(QStringLiteral("\n"), QStringLiteral(" / "));
    // The messages of the first exit are already in the output; without this they would be printed
    // again after the second.
    prompter.messages.clear();
    prompter.answer(Answer::No);
    prompter.answer(Answer::No);
    left = w.requestExit();
    out << (left ? "left" : "stayed") + QStringLiteral(" ended=%1").arg(ended);
    out << prompter.texts().replaceInStrings(QStringLiteral("\n"), QStringLiteral(" / "));
    // The lines are joined without a final line break, as the parent would read one as an extra,
    // empty line.
    std::fputs(out.join(QLatin1Char('\n')).toUtf8().constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Fonts are measured as on a 96 DPI screen, so sizes and positions do not vary with the
    // display the tests run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // This has to be decided before any test runs, or the child would run the whole suite under
    // the limit. It comes after the application object because the child builds a window too.
    if (Testing::SizeLimit::isChild(argc, argv))
        return leaveAsChild();
    TestFileCommands test;
    // Qt Test offers a macro that writes a whole main, but this one needs the child branch, so its
    // steps are written out. This step tells Qt Test where the source file lies.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_filecommands.moc"
