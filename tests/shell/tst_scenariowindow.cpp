/*
 * Drives a whole main window through tree clicks, menu actions and key events, and checks how text
 * in the scenario editor reaches the level store and then the map file. init() gives each test a
 * window with three levels of one scenario line each and points mBox at the editor. The usual path
 * is to show "Scenar 1", type or only look, leave the page or trigger a menu action, then compare
 * the store's lines byte for byte. The scripted prompter stands in for the user in messages and
 * dialogs, so its answers must be queued before the action that needs them is triggered.
 */
#include "dialogscripts.h"
#include "windowfixture.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "scriptedprompter.h"
#include "shell/pages/scenariopage.h"
#include "shell/window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

#include <functional>
#include <memory>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::scenarioPage;
using Vortalis::Testing::ScriptedPrompter;
using Vortalis::Testing::WindowFixture;
using Lines = QList<QByteArray>;

namespace {

// Reads the catalogue's value with its alpha channel, so a comparison with a text colour covers
// opacity as well.
QColor palette(int index)
{
    return QColor::fromRgba(Catalogue::paletteColour(index));
}

// Levels count from 0 here while the tree keys count from 1: "Scenar 1" is level 0. The list is as
// long as the level's extent, so comparing whole lists also catches lines left over after the end
// of a shorter text.
Lines linesOf(const LevelStore &store, int level)
{
    Lines out;
    for (int line = 0; line < store.scenarLineExtent(level); ++line)
        out << store.scenarLine(level, line);
    return out;
}

} // namespace

class TestScenarioWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(): the tests open their saved files by relative name, so
    // the folder must be settled first.
    void initTestCase() { mShared.enterFolder(Qt::gray); }

    // Qt Test runs this before each test function, and again for each data row, so no row sees
    // text or queued answers handled by another.
    void init()
    {
        // Has to come first: mWindow is a reference into mShared and is used on the next line.
        mShared.open();
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
        // Three levels, each with a scenario of one line.
        WindowFixture::setUpDocument(*mWindow, [](LevelStore &store) {
            for (int level = 0; level < 3; ++level) {
                store.setLevelScenar(level, 1);
                // A stored line is a number, a comma and quoted text. The number is the colour,
                // with a blank in the sign position, so level 0 holds 6,"old 1" after one blank;
                // -1 with empty text marks a line break.
                store.setScenarLine(level, 0, " 6,\"old " + QByteArray::number(level + 1) + '"');
            }
            store.setLevelCount(3);
        });
        // Fetched after open(), because the box belongs to the page of the window now in use.
        mBox = scenarioPage(*mWindow)->ScenarioBox;
    }
    void cleanup() { mShared.close(); }

    void leavingStoresAndComingBackShowsTheSame()
    {
        click(QStringLiteral("Scenar 1"));
        QCOMPARE(mBox->toPlainText(), QStringLiteral("old 1"));
        typeOnPage();
        // The click goes to level 1 but the text belongs to level 0: the store must go to the
        // level that was on show, not to the one being entered.
        click(QStringLiteral("Niv 2"));
        QCOMPARE(linesOf(mWindow->store(), 0), typedLines);
        QCOMPARE(linesOf(mWindow->store(), 1), Lines{" 6,\"old 2\""});

        // Its page shows again what was typed, the quote as an apostrophe, the tab gone.
        mBox->clear();
        // The box was cleared while its page was hidden, so whatever it shows now was loaded from
        // the store.
        click(QStringLiteral("Scenar 1"));
        QCOMPARE(mBox->toPlainText(), QStringLiteral("ab\nc'de"));
        QTextCursor cursor(mBox->document());
        // charFormat() describes the character before the cursor: position 1 looks at the a of
        // colour 4, and position 5, in ab, break, c'de, at the apostrophe of colour 9.
        cursor.setPosition(1);
        QCOMPARE(cursor.charFormat().foreground().color(), palette(4));
        cursor.setPosition(5);
        QCOMPARE(cursor.charFormat().foreground().color(), palette(9));
        // Loading a text sets the typing colour back to 15, although 9 was the last one picked.
        QCOMPARE(scenarioPage(*mWindow)->typingColour(), palette(15));
    }

    void emptyScenarioShowsAnEmptyEditor()
    {
        mWindow->document().setScenarioLines(1, {});
        click(QStringLiteral("Scenar 1"));
        // Level 0 has text in the box at this moment, so an empty scenario must actively clear it.
        click(QStringLiteral("Scenar 2"));
        QVERIFY(mBox->document()->isEmpty());
        QCOMPARE(scenarioPage(*mWindow)->typingColour(), palette(15));
        // Storing a shorter text empties every line after its end.
        mWindow->document().setScenarioLines(0, {" 1,\"x\"", " 1,\"y\"", " 1,\"z\""});
        // The three lines were set while the page showed level 1, so this click loads them and
        // nothing older is written over them.
        click(QStringLiteral("Scenar 1"));
        mBox->selectAll();
        QTest::keyClicks(mBox, QStringLiteral("q"));
        click(QStringLiteral("Niv 1"));
        // One entry means the extent shrank from 3 to 1. The q has colour 1, taken from the text
        // it replaced, not the typing colour 15.
        QCOMPARE(linesOf(mWindow->store(), 0), Lines{" 1,\"q\""});
    }

    // Every moment at which the page on show is stored, and what it does with it.
    void storesAtEveryListedMoment_data()
    {
        // The value is either one of the four words the test looks for (save, save as, open, send)
        // or a tree key handed to click() as it stands.
        QTest::addColumn<QString>("moment");
        QTest::newRow("level node") << "Niv 3";
        QTest::newRow("map node") << "Map 2";
        QTest::newRow("scenario node of another level") << "Scenar 3";
        // Clicking the node already on show loads its text again, so the typed text must be stored
        // before that or it would be lost.
        QTest::newRow("its own scenario node") << "Scenar 1";
        QTest::newRow("save") << "save";
        QTest::newRow("save as") << "save as";
        QTest::newRow("open, chooser cancelled") << "open";
        QTest::newRow("send") << "send";
    }
    void storesAtEveryListedMoment()
    {
        QFETCH(QString, moment);
        click(QStringLiteral("Scenar 1"));
        typeOnPage();
        // Set after typing, so that a plain save has a name to write to; the extension is added on
        // saving, which gives stored.map.
        mWindow->document().setFileName(QStringLiteral("stored"));
        if (moment == QLatin1String("save")) {
            action(*mWindow, "mnuFile", 2)->trigger();
        } else if (moment == QLatin1String("save as")) {
            // The chooser runs inside trigger(), so its script is queued beforehand.
            mPrompter->onDialog(Testing::chooseFile(QStringLiteral("other")));
            action(*mWindow, "mnuFile", 3)->trigger();
        } else if (moment == QLatin1String("open")) {
            // Ok answers the message and the chooser is then cancelled: the old document stays,
            // and what was typed must already be in its store.
            mPrompter->answer(Prompter::Answer::Ok);
            mPrompter->onDialog(Testing::cancelChooser());
            action(*mWindow, "mnuFile", 1)->trigger();
        } else if (moment == QLatin1String("send")) {
            // The dialog is turned down, which shows that storing does not depend on its being
            // accepted.
            mPrompter->onDialog([](QDialog &dialog) {
                dialog.reject();
                return dialog.result();
            });
            action(*mWindow, "mnuFile", 5)->trigger();
        } else {
            click(moment);
        }
        QCOMPARE(linesOf(mWindow->store(), 0), typedLines);
        // The neighbouring levels keep their first text, also when the click went to one of them.
        QCOMPARE(linesOf(mWindow->store(), 1), Lines{" 6,\"old 2\""});
        QCOMPARE(linesOf(mWindow->store(), 2), Lines{" 6,\"old 3\""});
        // Covers both save rows. The store alone would look right even if the page were stored
        // after the file was written; reading the file back proves the order.
        if (moment.startsWith(QLatin1String("save"))) {
            const QString name = moment == QLatin1String("save") ? "stored.map" : "other.map";
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains(" 9,\"c'de\""));
        }
    }

    // Lines the box would write otherwise: no sign position, a tab, a colour beyond the
    // palette, a line longer than the box writes one. Looking at them changes none.
    void viewingStoresNothing_data()
    {
        QTest::addColumn<QString>("leave"); // how the page is left
        QTest::newRow("level node") << "Niv 2";
        QTest::newRow("save") << "save";
        QTest::newRow("test in the game") << "game";
    }
    void viewingStoresNothing()
    {
        QFETCH(QString, leave);
        // Byte for byte, a rewrite of any of these would show: the first would gain a blank before
        // the 4, and the 200 letters would be split over several lines.
        const Lines lines{"4,\"Bienvenue\"", " 2,\"a\tb\"", "999999,\"x\"",
                          " 3,\"" + QByteArray(200, 'L') + '"', "-1,\"\""};
        WindowFixture::setUpDocument(*mWindow, [&](LevelStore &store) {
            store.setLevelCount(2);
            store.setLevelScenar(0, 1);
            for (int line = 0; line < lines.size(); ++line)
                store.setScenarLine(0, line, lines.at(line));
        });
        mWindow->document().setFileName(QStringLiteral("vu"));
        // Both are starting conditions: the checks at the end mean something only if the document
        // begins unmodified and the undo count is taken before the page is shown.
        QVERIFY(!mWindow->document().isModified());
        const int steps = mWindow->document().undoStack()->count();

        click(QStringLiteral("Scenar 1"));
        // Makes sure the text was really loaded; with an empty box the test would prove nothing.
        QVERIFY(mBox->toPlainText().startsWith(QStringLiteral("Bienvenue")));
        if (leave == QLatin1String("save"))
            action(*mWindow, "mnuFile", 2)->trigger();
        else if (leave == QLatin1String("game"))
            action(*mWindow, "mnuTester")->trigger(); // no game set: said, and nothing else
        else
            click(leave);

        QCOMPARE(linesOf(mWindow->store(), 0), lines);
        // Catches a store that pushes an undo step even when it leaves the same bytes behind.
        QCOMPARE(mWindow->document().undoStack()->count(), steps);
        // After a save the unmodified state says nothing, since saving itself could bring it
        // about. The written form is checked instead: one blank after LDS, where a line from the
        // box has two.
        if (leave != QLatin1String("save"))
            QVERIFY(!mWindow->document().isModified());
        else
            QVERIFY(MapFile::serialize(mWindow->store()).contains("LDS 4,\"Bienvenue\""));
    }

    void hiddenPageIsNeverStored_data()
    {
        // Either page hides the editor without loading another scenario into it, so the box still
        // holds the text of level 0.
        QTest::addColumn<QString>("page"); // the node on show when saving
        QTest::newRow("level page") << "Niv 1";
        QTest::newRow("map page") << "Map 1";
    }
    void hiddenPageIsNeverStored()
    {
        QFETCH(QString, page);
        click(QStringLiteral("Scenar 1"));
        click(page);
        // The editor keeps its text while hidden; changing it there must reach no level.
        mBox->setPlainText(QStringLiteral("changed while hidden"));
        mWindow->document().setFileName(QStringLiteral("hidden"));
        // Saving stores the scenario page when it is on show, and the click on "Niv 2" is a change
        // of node; neither may pick up the hidden text.
        action(*mWindow, "mnuFile", 2)->trigger();
        click(QStringLiteral("Niv 2"));
        QCOMPARE(linesOf(mWindow->store(), 0), Lines{" 6,\"old 1\""});
        QFile file(QStringLiteral("hidden.map"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("changed"));
    }

    void newDocumentGetsNoTextOfTheOldOne()
    {
        click(QStringLiteral("Scenar 1"));
        typeOnPage();
        // Answers the message that comes up because the typed text would be lost.
        mPrompter->answer(Prompter::Answer::Ok);
        action(*mWindow, "mnuFile", 0)->trigger();
        QCOMPARE(mWindow->store().levelCount(), 1);
        QVERIFY(mWindow->shownPage() != MainWindow::Page::Scenario);
        click(QStringLiteral("Niv 1"));
        mWindow->document().setFileName(QStringLiteral("fresh"));
        // Saving is a moment at which the page is stored, so text left in the box would now land
        // in level 0 of the new document; the extent of 0 shows that none did.
        action(*mWindow, "mnuFile", 2)->trigger();
        QCOMPARE(mWindow->store().scenarLineExtent(0), 0);
    }

    void openedDocumentGetsNoTextOfTheOldOne()
    {
        // Builds the file to open from a store of its own, apart from the window's. It has two
        // levels against the window's three, so the count checked later shows that the file was
        // really loaded.
        LevelStore other;
        other.setLevelCount(2);
        other.setLevelScenar(0, 1);
        other.setScenarLine(0, 0, " 3,\"from the file\"");
        QString error;
        QVERIFY2(MapFile::Enregistre(other, QStringLiteral("other.map"), &error),
                 qPrintable(error));

        click(QStringLiteral("Scenar 1"));
        typeOnPage();
        mPrompter->answer(Prompter::Answer::Ok);
        mPrompter->onDialog(Testing::chooseFile(QStringLiteral("other")));
        action(*mWindow, "mnuFile", 1)->trigger();
        QCOMPARE(mWindow->store().levelCount(), 2);
        QVERIFY(mWindow->shownPage() != MainWindow::Page::Scenario);
        click(QStringLiteral("Scenar 1"));
        QCOMPARE(mBox->toPlainText(), QStringLiteral("from the file"));
        // Showing the loaded page must not have written to it either.
        QCOMPARE(linesOf(mWindow->store(), 0), Lines{" 3,\"from the file\""});
    }

    void textFromAnotherDocumentIsNeverStored()
    {
        // Even with the page left on show, text loaded before the document was replaced is not
        // written into the new document.
        click(QStringLiteral("Scenar 1"));
        typeOnPage();
        // Replaces the content directly in the store, with no node click or menu action that would
        // give the page a chance to store or reload its text.
        WindowFixture::setUpDocument(*mWindow, [](LevelStore &store) {
            store.blankAll();
            store.setLevelCount(1);
        });
        // Called directly instead of through click(), so that the page is on show at the moment of
        // storing and its being hidden cannot be what keeps the text out.
        mWindow->showPage(MainWindow::Page::Scenario);
        mWindow->storeScenarioPage();
        QCOMPARE(mWindow->store().scenarLineExtent(0), 0);
    }

    void tooLongScenarioKeepsItsStartAndSaysSo()
    {
        click(QStringLiteral("Scenar 1"));
        // 600 paragraphs cost at least 1200 lines.
        QString text;
        for (int i = 0; i < 600; ++i)
            text += QStringLiteral("p%1\n").arg(i);
        mBox->setPlainText(text);
        // setPlainText() clears the modified flag, and a text that was only viewed is not stored.
        mBox->document()->setModified(true); // as the user's paste leaves it
        click(QStringLiteral("Niv 1"));
        // One message for the whole text, not one for each line that found no place.
        QCOMPARE(mPrompter->messages.size(), 1);
        QCOMPARE(mPrompter->messages[0].icon, Prompter::Icon::Exclamation);
        QVERIFY(mPrompter->messages[0].text.contains(QStringLiteral("pas été conservée")));
        const Lines lines = linesOf(mWindow->store(), 0);
        QCOMPARE(lines.size(), 1000);
        QCOMPARE(lines[0], QByteArray(" 15,\"p0\""));
        QVERIFY(!lines[999].isEmpty());
        // The lines beyond the limit must not run over into the next level.
        QCOMPARE(linesOf(mWindow->store(), 1), Lines{" 6,\"old 2\""});
    }

    void scenarioOfExactly1000FullLinesIsKeptWithoutAWord()
    {
        click(QStringLiteral("Scenar 1"));
        // White text: a full record of colour 15 holds 75 characters.
        mBox->setPlainText(QString(75 * 1000, QLatin1Char('x')));
        mBox->document()->setModified(true);
        click(QStringLiteral("Niv 1"));
        QCOMPARE(mPrompter->messages.size(), 0);
        const Lines lines = linesOf(mWindow->store(), 0);
        QCOMPARE(lines.size(), 1000);
        QCOMPARE(lines[999], QByteArray(" 15,\"") + QByteArray(75, 'x') + '"');
    }

    // In the box its own editing keys win over the menu items that share them (Ctrl+V picks
    // the brush "Verticaux", Ctrl+Ins inserts a level); every other menu shortcut still wins.
    void editingKeysStayTheBoxs_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        // from becomes the anchor and to the cursor, so 1 and 3 select bc in abcdef, while equal
        // values only place the cursor.
        QTest::addColumn<int>("from"); // selection before the key, from..to
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("clipboard");

        QTest::newRow("Ctrl+V pastes") << (Qt::CTRL | Qt::Key_V) << 6 << 6 << "abcdefXY"
                                       << ""
                                       << "XY";
        QTest::newRow("Shift+Ins pastes") << (Qt::SHIFT | Qt::Key_Insert) << 6 << 6 << "abcdefXY"
                                          << ""
                                          << "XY";
        // The clipboard holds XY before each key, so finding bc there afterwards shows that the
        // copy took place.
        QTest::newRow("Ctrl+C copies") << (Qt::CTRL | Qt::Key_C) << 1 << 3 << "abcdef"
                                       << "bc"
                                       << "bc";
        QTest::newRow("Ctrl+Ins copies") << (Qt::CTRL | Qt::Key_Insert) << 1 << 3 << "abcdef"
                                         << "bc"
                                         << "bc";
        QTest::newRow("Ctrl+X cuts") << (Qt::CTRL | Qt::Key_X) << 1 << 3 << "adef"
                                     << ""
                                     << "bc";
        QTest::newRow("Shift+Del cuts") << (Qt::SHIFT | Qt::Key_Delete) << 1 << 3 << "adef"
                                        << ""
                                        << "bc";
        QTest::newRow("Ctrl+A selects all") << (Qt::CTRL | Qt::Key_A) << 2 << 2 << "abcdef"
                                            << "abcdef"
                                            << "XY";
    }
    void editingKeysStayTheBoxs()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(QString, clipboard);

        // Menu shortcuts work only in the active window; without this the keys would reach the box
        // with no menu item competing for them.
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
        click(QStringLiteral("Scenar 1"));
        mBox->setPlainText(QStringLiteral("abcdef"));
        mBox->setFocus();
        QTextCursor cursor = mBox->textCursor();
        // The first call moves anchor and cursor together, the second moves the cursor alone and
        // so spans the selection.
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the selection takes effect only once it is set back.
        mBox->setTextCursor(cursor);
        QApplication::clipboard()->setText(QStringLiteral("XY"));
        const char brush = mWindow->store().Brush;

        QTest::keyClick(mBox, key.key(), key.keyboardModifiers());

        QCOMPARE(mBox->toPlainText(), text);
        QCOMPARE(mBox->textCursor().selectedText(), selected);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        // The next checks look for traces of a menu item having run as well: a changed brush for
        // Ctrl+V, a dialog, or a fourth level for Ctrl+Ins.
        QCOMPARE(mWindow->store().Brush, brush);
        QCOMPARE(mPrompter->dialogsShown, 0);
        QCOMPARE(mWindow->store().levelCount(), 3);

        // The counterpart: Ctrl+H and F3 are no editing keys of the box, so they must reach the
        // menu and change the brush without touching the text. This also proves that shortcuts
        // were live during the checks above.
        QTest::keyClick(mBox, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(mWindow->store().Brush, 'G');
        QTest::keyClick(mBox, Qt::Key_F3);
        QCOMPARE(mWindow->store().Brush, 'v');
        QCOMPARE(mBox->toPlainText(), text);
    }

    // What the box lets in reaches the file as the game shows it; what it refuses is named.
    void typedAndPastedTextIsFitForTheGame_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("fileLine"); // the LDS line, code page 437
        QTest::addColumn<QString>("refusal"); // a part of the page's message; empty: none

        struct Row
        {
            const char *name;
            QString text;
            QByteArray fileLine;
            QString refusal;
            // False keeps the row to pasting. The typed way sends one code point per key event, so
            // an e and a combining accent would arrive separately.
            bool typable;
        };
        // A hex escape swallows every hex digit after it, so \x82 followed by the letter e would
        // read as one number; the literals are split at such places.
        const Row rows[] = {
                {"the reported line",
                 QStringLiteral(u"Mon cœur, 5 € et l’épée"),
                 "LDS  15,\"Mon coeur, 5 EUR et l'\x82p\x82"
                 "e\"",
                 {},
                 true},
                // The scenario lines hold no double quote: the box shows the apostrophe the
                // file will hold.
                {"quotes",
                 QStringLiteral(u"“a” «\u00a0b\u00a0» ‘c’ ‚d‛ \"e\""),
                 "LDS  15,\"'a' ' b ' 'c' 'd' 'e'\"",
                 {},
                 true},
                {"French quotes",
                 QStringLiteral(u"« doucement »"),
                 "LDS  15,\"' doucement '\"",
                 {},
                 true},
                {"dashes and ellipsis",
                 QStringLiteral(u"a – b — c‑d − e…"),
                 "LDS  15,\"a - b - c-d - e...\"",
                 {},
                 true},
                {"French spaces",
                 QStringLiteral(u"Prêt\u202f? Oui\u2009!"),
                 "LDS  15,\"Pr\x88t ? Oui !\"",
                 {},
                 true},
                {"capitals the code page lacks",
                 QStringLiteral(u"ÀÂÉÈÊËÎÏÔÙÛÇŒŸÿ"),
                 "LDS  15,\"AA\x90"
                 "EEEIIOUU\x80OEYy\"",
                 {},
                 true},
                {"letters of the table",
                 QStringLiteral(u"äöüßÄÖÜâàåçêëèïîÅôûùæÆ¢£ªº½¼Ø±÷²§¥¶"),
                 "LDS  15,\"\x84\x94\x81\xe1\x8e\x99\x9a\x83\x85\x86\x87\x88\x89\x8a\x8b"
                 "\x8c\x8f\x93\x96\x97\x91\x92\x9b\x9c\xa6\xa7\xab\xac\xed\xf1\xf6\xfd\x15"
                 "\x9d\x14\"",
                 {},
                 true},
                {"a letter the table lacks", QStringLiteral(u"año"), "LDS  15,\"ao\"",
                 QStringLiteral(u"« ñ »"), true},
                {"a sign the game cannot show", QStringLiteral(u"1°C ☃"), "LDS  15,\"1C \"",
                 QStringLiteral(u"« ° », « ☃ »"), false},
                {"beyond 16 bits", QStringLiteral(u"a😀b"), "LDS  15,\"ab\"",
                 QStringLiteral(u"« 😀 »"), false},
                {"a decomposed accent",
                 QStringLiteral(u"e\u0301te\u0301"),
                 "LDS  15,\"\x82t\x82\"",
                 {},
                 false},
        };
        // The 8 typable entries are added twice and the other 3 once, which makes 19 data rows.
        for (const Row &row : rows) {
            if (row.typable) {
                QTest::addRow("typed: %s", row.name)
                        << false << row.text << row.fileLine << row.refusal;
            }
            QTest::addRow("pasted: %s", row.name)
                    << true << row.text << row.fileLine << row.refusal;
        }
    }
    void typedAndPastedTextIsFitForTheGame()
    {
        QFETCH(bool, paste);
        QFETCH(QString, text);
        QFETCH(QByteArray, fileLine);
        QFETCH(QString, refusal);

        click(QStringLiteral("Scenar 1"));
        mBox->setFocus();
        mBox->selectAll();
        // Deleting first matters for the colour: the expected lines start with 15, though the text
        // removed had colour 6. Typing over a selection would keep the old colour.
        QTest::keyClick(mBox, Qt::Key_Delete);
        const QLabel *label = scenarioPage(*mWindow)->refusalLabel();
        // A typed refusal shows until the next key lets a character in.
        QString message;
        if (paste) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(mBox, Qt::Key_V, Qt::ControlModifier);
            message = label->text();
        } else {
            // Goes by code points, not by QChar, so that a character beyond 16 bits would arrive
            // in one event and not as two halves.
            for (const char32_t c : text.toUcs4()) {
                // The character travels only in the event's text; the key code says nothing about
                // it.
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                              QString::fromUcs4(&c, 1));
                QApplication::sendEvent(mBox, &key);
                // Collected after each key: for año the label names ñ after the second key and is
                // empty again after the o, so reading it once at the end would miss the refusal.
                message += label->text();
            }
        }
        if (refusal.isEmpty())
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.contains(refusal), qPrintable(message));
        // What the box shows at once is what comes back: nothing changes on the way to the
        // file and back.
        const QString shown = mBox->toPlainText();

        mWindow->document().setFileName(QStringLiteral("fit"));
        action(*mWindow, "mnuFile", 2)->trigger();
        const QByteArray bytes = WindowFixture::readFile(QStringLiteral("fit.map"));
        // Finds the first LDS line, that of level 0, and compares it up to its line end. Each text
        // here has one colour and no break, so it fits in one line.
        const qsizetype at = bytes.indexOf("LDS ");
        QVERIFY(at >= 0);
        QCOMPARE(bytes.mid(at, bytes.indexOf("\r\n", at) - at), fileLine);
        // Leaving and coming back makes the page load the text from the store.
        click(QStringLiteral("Niv 1"));
        click(QStringLiteral("Scenar 1"));
        QCOMPARE(mBox->toPlainText(), shown);
    }

    // Pasted rich text keeps its colours while its characters are made fit.
    void pastedRichTextKeepsItsColours()
    {
        click(QStringLiteral("Scenar 1"));
        mBox->setFocus();
        mBox->selectAll();
        QTest::keyClick(mBox, Qt::Key_Delete);
        // The clipboard takes ownership in setMimeData(), so the object is not deleted here.
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral(u"<span style=\"color:#ff0000\">l’œil</span>"
                                     u"<span style=\"color:#00ff00\"> ñ…</span>"));
        QApplication::clipboard()->setMimeData(data);
        QTest::keyClick(mBox, Qt::Key_V, Qt::ControlModifier);
        click(QStringLiteral("Niv 1"));
        // Each colour makes its own line, red going to 12 and green to 10, with no break between
        // them. The ñ is dropped, but the blank before it stays.
        QCOMPARE(linesOf(mWindow->store(), 0), (Lines{" 12,\"l'oeil\"", " 10,\" ...\""}));
        QVERIFY(scenarioPage(*mWindow)->refusalLabel()->text().contains(QStringLiteral(u"« ñ »")));
    }

private:
    // A failed check returns from this helper only: the test is marked as failed, but the calling
    // function runs on.
    void click(const QString &key)
    {
        const QModelIndex index = mWindow->node(key);
        QVERIFY2(index.isValid(), qPrintable(key));
        mWindow->onNodeClicked(index);
    }

    // Empties the editor and types ab and a break in colour 4, then c"d<tab>e in colour 9.
    void typeOnPage()
    {
        mBox->setFocus();
        mBox->selectAll();
        QTest::keyClick(mBox, Qt::Key_Delete);
        // Picked after the box has been emptied and before the keys, since a colour applies to
        // what is typed next.
        scenarioPage(*mWindow)->onSwatchClicked(4);
        QTest::keyClicks(mBox, QStringLiteral("ab"));
        QTest::keyClick(mBox, Qt::Key_Return);
        scenarioPage(*mWindow)->onSwatchClicked(9);
        QTest::keyClicks(mBox, QStringLiteral("c\"d\te"));
    }
    // What the store must hold after typeOnPage(): the break is a line of its own with -1, the
    // double quote has become an apostrophe, and the tab is gone.
    const Lines typedLines{" 4,\"ab\"", "-1,\"\"", " 9,\"c'de\""};

    // Must be declared before the two references below, which are bound to its members.
    Testing::SharedFolderWindow mShared;
    // Refers to the smart pointer and not to the object, so it stays right when open() and close()
    // change what the pointer holds.
    std::unique_ptr<ScriptedPrompter> &mPrompter = mShared.prompter;
    std::unique_ptr<MainWindow> &mWindow = mShared.window;
    // Not owned; set by init() and good only until cleanup() closes the window.
    QTextEdit *mBox = nullptr;
};

// The generated main() creates the application object that widgets need. The class is declared in
// a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestScenarioWindow)
#include "tst_scenariowindow.moc"
