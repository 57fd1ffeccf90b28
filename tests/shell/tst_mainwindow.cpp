/*
 * Runs the whole main window through a fixture and checks what a user meets: start-up state,
 * title, menus, shortcuts, the tree of nodes, the pages and the questions asked. Each test builds
 * a fresh WindowFixture, acts through menu actions, clicks, keys or the document, then reads the
 * store, the widgets and the messages that the fixture's prompter recorded. Where a question is
 * expected, its answer is queued before the step that asks it. Levels are indexed from 0 in the
 * store and the document but numbered from 1 in node keys, so index 1 goes with "Niv 2".
 */
#include "windowfixture.h"

#include "editing/maptoolcontroller.h"
#include "shell/pages/levelpage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolTip>

#include <functional>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::cDecor;
using Vortalis::Testing::cSenar;
using Vortalis::Testing::levelPage;
using Vortalis::Testing::menu;
using Vortalis::Testing::pict;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;

// Lets the enum be a column type for addColumn and QFETCH. It has to stand at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(WindowFixture::Tiles)

namespace {

// The tests compare this with the recorded message as a whole, so it has to match the program's
// text character for character.
QString fireWarning()
{
    return QStringLiteral("Le feu n'est permis que dans les niveaux le volcan");
}

// Like the fire warning, this is compared letter by letter; a change to the wording in the program
// has to be made here too.
QString removeQuestion()
{
    return QStringLiteral("Etes vous sur de vouloir supprimmer le scenario ?");
}

// Turns a menu into a list of strings so that a single comparison covers order, captions, keys and
// marks. A separator becomes "-", a key follows a tab, and a checked item ends in " (x)": item
// "Mur" with F2 and a mark gives "Mur\tF2 (x)". Submenus appear by their caption alone and need a
// call of their own.
QStringList captionsOf(const QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions()) {
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        // The portable form spells keys the same in any language and on any platform, which the
        // fixed lists in the tests rely on.
        if (!action->shortcut().isEmpty())
            text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::PortableText);
        if (action->isChecked())
            text += QStringLiteral(" (x)");
        out << text;
    }
    return out;
}

} // namespace

// No test relies on another: a fixture lives as long as the test function and takes its window,
// store and recorded messages with it.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startUpState()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Editeur de niveaux Vortalis 1.2"));
        QCOMPARE(f.treeKeys(), QStringList{QStringLiteral("Niv 1 [Map 1]")});
        QCOMPARE(w.node(QStringLiteral("Niv 1")).data().toString(), QStringLiteral("Niveau 001"));
        QCOMPARE(w.node(QStringLiteral("Map 1")).data().toString(), QStringLiteral("Carte 001"));
        QVERIFY(tree(w)->isExpanded(w.node(QStringLiteral("Niv 1"))));
        // The store keeps the number of levels as text, hence the comparison with "1" and not with
        // a number.
        QCOMPARE(w.store().NbLevel(), QByteArray("1"));
        QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
        // The pages lie on top of each other at the same place, so showing one means hiding the
        // others.
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(pict(w, i)->geometry(), QRect(pict(w, 0)->pos(), QSize(644, 484)));
        }
        QCOMPARE(pict(w, 0)->size(), QSize(649, 489));
        QCOMPARE(tree(w)->geometry(), QRect(8, 0, 129, 353));
        QCOMPARE(cDecor(w)->count(), 10);
        QCOMPARE(cDecor(w)->itemText(0), QStringLiteral("Chateau"));
        QCOMPARE(cDecor(w)->itemText(9), QStringLiteral("Désert"));
        QCOMPARE(cDecor(w)->currentIndex(), 0);
        // The brush starts as wall at the full density of 8, which is why "Mur" and "&Continu"
        // carry the marks in the menu test.
        QCOMPARE(w.store().Brush, 'm');
        QCOMPARE(int(w.store().BrushDensity), 8);
        QCOMPARE(int(w.store().CurLevel), 0);
        QCOMPARE(w.mapEditor().mapTools()->freeHandTool().lastCell(), QPoint(0, 0));
        QVERIFY(w.store().Fichier.isEmpty());
        QVERIFY(levelPage(w)->senarTag.isEmpty());
        QVERIFY(!w.mapEditor().tiles().isNull());
        QCOMPARE(w.pos(), QPoint(0, 0));
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(f.prompter.messages.isEmpty());
        // Blank level rows everywhere, not just in the levels counted.
        QCOMPARE(w.store().mapRow(999, 0), QByteArrayView(QByteArray(32, 'm')));
        // Index 500 is far beyond the single level of a new document, yet its rows already hold
        // the blank map.
        QCOMPARE(w.store().mapRow(500, 5), QByteArrayView(LevelStore::blankRow(5)));
    }

    // The title, as the desktop's window list and a screen reader read it, names the map and
    // marks unsaved changes; a map without a name shows the caption alone.
    void titleNamesTheMapAndItsChanges()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.show();
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w);
        QVERIFY(window);
        // Asks the accessible interface anew at each call, so the checks see the title as it
        // stands after the step just made.
        const auto title = [&] {
            return window->text(QAccessible::Name);
        };
        const QString caption = QStringLiteral("Editeur de niveaux Vortalis 1.2");
        const QString named = caption + QStringLiteral(" \u2014 pack.map");
        QCOMPARE(title(), caption);
        // The document is changed now but has no name, and without a name there is no star either.
        w.document().setDecor(0, 3);
        QCOMPARE(title(), caption);
        w.document().setFileName(QStringLiteral("pack"));
        // The decor change made before the naming is still unsaved, so the star appears together
        // with the name.
        QCOMPARE(title(), named + QLatin1Char('*'));
        action(w, "mnuFile", 2)->trigger();
        QCOMPARE(title(), named);
        w.document().setDecor(0, 4);
        QCOMPARE(title(), named + QLatin1Char('*'));
        // Undoing the one change since saving brings the document back to its saved state, and the
        // star has to go.
        action(w, "mnuAnnuler")->trigger();
        QCOMPARE(title(), named);
        // The answer has to be waiting before the trigger, because the action runs to its end,
        // questions included, before the call returns.
        f.prompter.answer(Prompter::Answer::Ok);
        action(w, "mnuFile", 0)->trigger();
        QCOMPARE(title(), caption);
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // Two 13 x 13 pictures drawn in code: a yellow folder for levels, a white sheet for the rest.
    void nodePictures()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        // Index 0 is level 1; without the flag there would be no "Scenar 1" node to take a picture
        // from.
        w.document().setScenarioFlag(0, true);
        QCOMPARE(tree(w)->iconSize(), QSize(13, 13));
        // Fetches the picture the way a view would, through the decoration role, and converts it
        // to a format with alpha so that opaque pixels can be told from transparent ones.
        auto picture = [&w](const QString &key) {
            return w.node(key)
                    .data(Qt::DecorationRole)
                    .value<QIcon>()
                    .pixmap(13, 13)
                    .toImage()
                    .convertToFormat(QImage::Format_ARGB32);
        };
        // True as soon as one pixel passes the test. The pictures are checked by the colours they
        // contain, not by an exact drawing.
        auto holds = [](const QImage &image, auto test) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (test(QColor::fromRgba(image.pixel(x, y))))
                        return true;
            return false;
        };
        const QImage ouvert = picture(QStringLiteral("Niv 1"));
        const QImage feuille = picture(QStringLiteral("Map 1"));
        QCOMPARE(ouvert.size(), QSize(13, 13));
        QCOMPARE(feuille.size(), QSize(13, 13));
        // Yellow is taken loosely: opaque, with strong red and green and little blue. The shade
        // may change a little without breaking the test.
        QVERIFY(holds(ouvert, [](QColor c) {
            return c.alpha() == 255 && c.red() > 200 && c.green() > 150 && c.blue() < 100;
        }));
        QVERIFY(holds(feuille, [](QColor c) { return c == QColor(Qt::white); }));
        // Scenario and map nodes share one picture; only the level nodes differ.
        QCOMPARE(picture(QStringLiteral("Scenar 1")), feuille);
        QVERIFY(ouvert != feuille);
    }

    void missingTilesIsReportedAndStartGoesOn_data()
    {
        QTest::addColumn<WindowFixture::Tiles>("tiles");
        QTest::newRow("missing") << WindowFixture::Tiles::Missing;
        QTest::newRow("unreadable") << WindowFixture::Tiles::Unreadable;
        // With no writer, a reader that waited on the FIFO would never show the window.
        QTest::newRow("FIFO") << WindowFixture::Tiles::Fifo;
    }
    // Whatever is wrong with the picture file, the window must still open with its first level.
    // There must be a single message naming the file, and no tiles loaded.
    void missingTilesIsReportedAndStartGoesOn()
    {
        QFETCH(WindowFixture::Tiles, tiles);
        WindowFixture f(tiles);
        QVERIFY(f.window->mapEditor().tiles().isNull());
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages[0].text.contains(QStringLiteral("\"tiles.bmp\"")));
        // The other two cases are checked only for the file name; the FIFO must also be refused
        // for not being an ordinary file.
        if (tiles == WindowFixture::Tiles::Fifo)
            QVERIFY2(f.prompter.messages[0].text.contains(
                             QStringLiteral("est illisible : ce n'est pas un fichier ordinaire")),
                     qPrintable(f.prompter.messages[0].text));
        QCOMPARE(f.treeKeys(), QStringList{QStringLiteral("Niv 1 [Map 1]")});
    }

    // Compares the menus with fixed lists, so adding, moving or renaming an item, or changing its
    // key, has to be matched here. The marks shown are those of a window just opened.
    void menuBarAsDesigned()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        QStringList titles;
        for (QAction *a : w.menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, QStringList({"&Fichier", "&Edition", "&Niveaux", "&Objet", "&Pinceau"}));
        QCOMPARE(captionsOf(menu(w, "mnuEdition")),
                 QStringList({"&Annuler\tCtrl+Z", "&Rétablir\tCtrl+Y", "-", "Co&uper\tCtrl+X",
                              "&Copier\tCtrl+C", "C&oller\tShift+Ins", "&Effacer\tDel", "-",
                              "&Tout sélectionner\tCtrl+A", "Sélectionner les &semblables", "-",
                              "Retourner &horizontalement\tX", "Retourner &verticalement\tY",
                              "&Pivoter\tZ", "Pivoter dans l'autre se&ns\tShift+Z", "-",
                              "Chercher et remp&lacer…\tCtrl+F"}));
        QCOMPARE(captionsOf(menu(w, "mnu_0")),
                 QStringList({"&Nouveau\tCtrl+N", "&Ouvrir\tCtrl+O", "Cartes &récentes",
                              "&Enregistrer\tCtrl+S", "&Tester dans le jeu\tCtrl+R",
                              "Enregistrer &sous\tCtrl+Shift+S", "-", "Envoyer au &Korvane", "-",
                              "&Quiter\tCtrl+Q"}));
        QCOMPARE(captionsOf(menu(w, "mnu_1")),
                 QStringList({"&Nouveau\tCtrl+Ins", "&Supprimer", "-", "&Dupliquer\tCtrl+D",
                              "&Monter\tAlt+Up", "Des&cendre\tAlt+Down", "Co&pier le niveau",
                              "Co&ller les niveaux", "Choisir &tous les niveaux\tCtrl+Shift+A",
                              "&Exporter les niveaux choisis…", "-", "&Vue d'ensemble\tCtrl+E", "-",
                              "Problème s&uivant\tCtrl+F8", "Problème p&récédent\tCtrl+Shift+F8",
                              "Signaler les &avertissements (x)"}));
        QCOMPARE(captionsOf(menu(w, "mnu_2")),
                 QStringList({"Sol\tF1", "Mur\tF2 (x)", "Vie\tF3", "Garde normal\tF4",
                              "Gardien\tF5", "Tireur d'élite\tF6", "Clé\tF7", "Porte\tF8",
                              "Téléporteur", "Vision Tireur d'élite\tF9", "Piege\tF11", "Gardes",
                              "Niveau Bonus\tCtrl+B", "Boules de feu\tCtrl+F11", "Mine\tF12"}));
        // Object items are numbered from 1 in menu order, so 9 is "Téléporteur" and 12 is
        // "Gardes", the two that open a submenu.
        QCOMPARE(captionsOf(action(w, "mnuObj", 9)->menu()),
                 QStringList({"Teleport A point 1\tCtrl+F1", "Teleport A point 2\tCtrl+F2",
                              "Teleport B point 1\tCtrl+F3", "Teleport B point 2\tCtrl+F4"}));
        QCOMPARE(captionsOf(action(w, "mnuObj", 12)->menu()),
                 QStringList({"Horizontaux\tCtrl+H", "Verticaux\tCtrl+V"}));
        QCOMPARE(captionsOf(menu(w, "mnu_3")),
                 QStringList({"Saupoudrer &legerement\tShift+F1", "&Saupoudrer\tShift+F2",
                              "&Continu\tShift+F3 (x)", "-", "&Main levée\tShift+F4 (x)",
                              "&Rectangle	Shift+F5", "Rem&plissage	Shift+F6",
                              "Sélec&tion	Shift+F7", "L&igne	Shift+F8",
                              "Rectangle &vide	Shift+F9", "-",
                              "Si&gnaler les problèmes dans une boîte (x)",
                              "M&ontrer les problèmes sur la carte (x)", "-", "T&ampons"}));
    }

    // Each object item says the code it paints where the user meets it: text pasted as cells
    // is written in these codes.
    void objectItemsGiveTheirCodes_data()
    {
        // The menu group travels as a plain int, which QFETCH can read without a declared
        // metatype; the test turns it back into the name of an item family.
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tip");
        // Floor is written as a blank in the map, which could not be seen in a tip, so the tip
        // spells it out as "espace".
        QTest::newRow("floor") << int(Catalogue::MenuGroup::Obj) << 1
                               << QStringLiteral("Sol — code espace");
        QTest::newRow("wall") << int(Catalogue::MenuGroup::Obj) << 2
                              << QStringLiteral("Mur — code m");
        QTest::newRow("mine") << int(Catalogue::MenuGroup::Obj) << 15
                              << QStringLiteral("Mine — code -");
        QTest::newRow("in a submenu")
                << int(Catalogue::MenuGroup::ObjGarde) << 1 << QStringLiteral("Verticaux — code g");
        QTest::newRow("teleporter") << int(Catalogue::MenuGroup::ObjTele) << 3
                                    << QStringLiteral("Teleport B point 1 — code 3");
    }
    void objectItemsGiveTheirCodes()
    {
        QFETCH(int, group);
        QFETCH(int, index);
        QFETCH(QString, tip);
        WindowFixture f;
        MainWindow &w = *f.window;
        // Any group that is neither of the two named falls through to the teleporter family, so a
        // data row for a further group needs a branch here.
        const char *family = group == int(Catalogue::MenuGroup::Obj) ? "mnuObj"
                : group == int(Catalogue::MenuGroup::ObjGarde)       ? "mnuObjGarde"
                                                                     : "mnuObjTele";
        const QAction *item = action(w, family, index);
        QCOMPARE(item->toolTip(), tip);
        QCOMPARE(item->statusTip(), tip);
        // Qt menus do not show the tooltips of their items unless told to. Setting the tip is not
        // enough, and each submenu needs the switch as well.
        QVERIFY(menu(w, "mnu_2")->toolTipsVisible());
        QVERIFY(action(w, "mnuObj", 12)->menu()->toolTipsVisible());
        // Every item that paints has its code; the submenu heads, which paint nothing, have none.
        for (QAction *any : menu(w, "mnu_2")->actions()) {
            if (!any->menu())
                QVERIFY2(any->statusTip().contains(QStringLiteral(" — code ")),
                         qPrintable(any->text()));
            else
                QVERIFY(any->statusTip().isEmpty());
        }
    }

    // Tests and later code find every item by its name: each menu and item of the menu bar has
    // one, and no two share it, whichever room made them.
    void everyItemHasItsOwnName()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        QStringList names;
        QStringList unnamed;
        // A std::function because the walk calls itself for submenus. It collects names instead of
        // checking them on the spot, since a failing QVERIFY would leave only the lambda and let
        // the test run on.
        std::function<void(const QMenu *)> visit = [&](const QMenu *menu) {
            for (const QAction *item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                if (item->objectName().isEmpty())
                    unnamed << item->text();
                names << item->objectName();
                if (item->menu())
                    visit(item->menu());
            }
        };
        for (const QAction *head : w.menuBar()->actions()) {
            QVERIFY(head->menu());
            names << head->menu()->objectName();
            visit(head->menu());
        }
        // Checked before the duplicates: two items without a name would share the empty one, and
        // this list tells which captions they have.
        QCOMPARE(unnamed, QStringList());
        // A set drops repeated names, so it is as large as the list only if no name occurs twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        // A menu's own name is listed before those of its items, so the first two are the file
        // menu and its first item.
        QCOMPARE(names.mid(0, 2), QStringList({"mnu_0", "mnuFile_0"}));
        QVERIFY(names.contains(QStringLiteral("mnuEdition")));
        QVERIFY(names.contains(QStringLiteral("mnuFormeSelection")));
    }

    // With a menu open, an item's underlined letter chooses it: two items of one menu on one
    // letter make that letter only move between them.
    void noLetterChoosesTwoItemsOfAMenu()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        for (QAction *head : w.menuBar()->actions()) {
            QHash<QChar, QString> taken;
            for (QAction *item : head->menu()->actions()) {
                const QString text = item->text();
                const qsizetype at = text.indexOf(QLatin1Char('&'));
                // Passes over separators and items without an underlined letter; the second
                // condition keeps the read of the next character within the text.
                if (at < 0 || at + 1 >= text.size())
                    continue;
                // Lower case on both sides, because the letter is pressed without regard to case:
                // "&Tout" and "S&tyle" would clash on t.
                const QChar letter = text.at(at + 1).toLower();
                QVERIFY2(!taken.contains(letter),
                         qPrintable(head->text() + QStringLiteral(": ") + taken.value(letter)
                                    + QStringLiteral(" / ") + text));
                taken.insert(letter, text);
            }
        }
    }

    // Each key runs one item: two items on one key make Qt run neither ("ambiguous").
    void noKeyRunsTwoItems()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        QHash<QKeySequence, QString> owners;
        // Takes in the actions found anywhere below the window, not just those in the menu bar,
        // because a key also clashes with an action that sits in no menu.
        for (const QAction *action : w.findChildren<QAction *>()) {
            for (const QKeySequence &key : action->shortcuts()) {
                // A key not yet seen gives an empty string, so any text found here names the item
                // that already holds the key.
                const QString before = owners.value(key);
                QVERIFY2(before.isEmpty(),
                         qPrintable(key.toString() + ": " + before + " / " + action->text()));
                owners.insert(key, action->text());
            }
        }
        // Makes sure the loop met a real set of keys; with no shortcuts found it would pass
        // without checking anything.
        QVERIFY(owners.size() > 40);
    }

    void objectAndBrushMenusKeepOneMark()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        // Gathers the marks from the three item families together, since they act as one group of
        // choices although they sit in separate menus. Guards count from 0, the other two families
        // from 1.
        auto checkedObjects = [&w] {
            QStringList out;
            for (int i = 1; i <= 15; ++i)
                if (action(w, "mnuObj", i)->isChecked())
                    out << QStringLiteral("Obj %1").arg(i);
            for (int i = 0; i < 2; ++i)
                if (action(w, "mnuObjGarde", i)->isChecked())
                    out << QStringLiteral("Garde %1").arg(i);
            for (int i = 1; i <= 4; ++i)
                if (action(w, "mnuObjTele", i)->isChecked())
                    out << QStringLiteral("Tele %1").arg(i);
            return out;
        };
        action(w, "mnuObjTele", 3)->trigger();
        // Each pick is checked twice over, by the code in the store and by the one mark in the
        // menus, so the two cannot drift apart unnoticed.
        QCOMPARE(w.store().Brush, '3');
        QCOMPARE(checkedObjects(), QStringList{"Tele 3"});
        action(w, "mnuObjGarde", 1)->trigger();
        QCOMPARE(w.store().Brush, 'g');
        QCOMPARE(checkedObjects(), QStringList{"Garde 1"});
        action(w, "mnuObj", 4)->trigger();
        QCOMPARE(w.store().Brush, 'e');
        QCOMPARE(checkedObjects(), QStringList{"Obj 4"});
        // Chosen again, the item keeps its mark.
        action(w, "mnuObj", 4)->trigger();
        QCOMPARE(checkedObjects(), QStringList{"Obj 4"});
        // A submenu head has no code: the brush stays; it takes no mark, which is no fault.
        action(w, "mnuObj", 12)->trigger();
        QCOMPARE(w.store().Brush, 'e');
        QCOMPARE(checkedObjects(), QStringList());
        // After no mark, the next pick is marked alone.
        action(w, "mnuObjTele", 1)->trigger();
        QCOMPARE(checkedObjects(), QStringList{"Tele 1"});

        const quint8 densities[] = {1, 3, 8};
        // Item 0 is picked twice running: triggering a checkable action can flip its mark off, and
        // the mark has to stay. The picks give densities 3, 1, 1 and 8.
        for (int i : {1, 0, 0, 2}) {
            action(w, "mnuPinceau", i)->trigger();
            QCOMPARE(w.store().BrushDensity, densities[i]);
            for (int k = 0; k < 3; ++k)
                QCOMPARE(action(w, "mnuPinceau", k)->isChecked(), k == i);
        }
    }

    void nodePatternsForLargeNumbers()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        // Eleven insertions on top of the level a new document starts with make twelve.
        for (int i = 2; i <= 12; ++i)
            w.MarkerNouvNiv();
        w.document().setScenarioFlag(11, true);
        QCOMPARE(w.store().NbLevel(), QByteArray("12"));
        // Level and map numbers are padded to three digits, scenario numbers are not: 12 gives
        // "Niveau 012" but "Scenario 12".
        QCOMPARE(w.node(QStringLiteral("Niv 12")).data().toString(), QStringLiteral("Niveau 012"));
        QCOMPARE(w.node(QStringLiteral("Map 12")).data().toString(), QStringLiteral("Carte 012"));
        QCOMPARE(w.node(QStringLiteral("Scenar 12")).data().toString(),
                 QStringLiteral("Scenario 12"));
        QCOMPARE(w.node(QStringLiteral("Scenar 12")).parent(), w.node(QStringLiteral("Niv 12")));
        // Switching off a scenario that is not there is no fault.
        w.document().setScenarioFlag(4, false);
        w.document().setScenarioFlag(11, false);
        QVERIFY(!w.node(QStringLiteral("Scenar 12")).isValid());
        // Only level nodes count at the top of the tree; maps and scenarios are their children.
        QCOMPARE(tree(w)->model()->rowCount(), 12);

        // Sets 999 levels in one go, so that a single insertion reaches 1000, where the
        // three-digit padding has to grow to four digits instead of cutting the number.
        WindowFixture::setUpDocument(w, [](LevelStore &store) { store.setLevelCount(999); });
        w.MarkerNouvNiv();
        QCOMPARE(w.node(QStringLiteral("Niv 1000")).data().toString(),
                 QStringLiteral("Niveau 1000"));
        QCOMPARE(w.node(QStringLiteral("Map 1000")).data().toString(),
                 QStringLiteral("Carte 1000"));
    }

    // The level column holds the index from 0, so "Niv 3" goes with 2. The page column is the
    // number of the page: 1 for the level, 2 for its map, 3 for its scenario.
    void nodeClickSelectsLevelAndPage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("page");
        QTest::newRow("level node") << "Niv 3" << 2 << 1;
        QTest::newRow("map node") << "Map 3" << 2 << 2;
        QTest::newRow("scenario node") << "Scenar 2" << 1 << 3;
    }
    void nodeClickSelectsLevelAndPage()
    {
        QFETCH(QString, key);
        QFETCH(int, level);
        QFETCH(int, page);
        WindowFixture f;
        MainWindow &w = *f.window;
        w.MarkerNouvNiv();
        w.MarkerNouvNiv();
        w.document().setScenarioFlag(1, true);
        f.click(key);
        QCOMPARE(int(w.store().CurLevel), level);
        QCOMPARE(int(w.shownPage()), page);
        // Asks isHidden and not isVisible, because the window itself is never shown here and
        // isVisible would be false for all four pages.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(pict(w, i)->isHidden(), i != page);
        // The blank page never shows again.
        f.click(QStringLiteral("Map 1"));
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    }

    void enterOnANodeIsAClick()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.MarkerNouvNiv();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        tree(w)->setFocus();
        tree(w)->setCurrentIndex(w.node(QStringLiteral("Map 2")));
        // Making the row current from code must not turn the page, so it is the Return key below
        // that does it.
        QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
        QTest::keyClick(tree(w), Qt::Key_Return);
        QCOMPARE(int(w.store().CurLevel), 1);
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    }

    // The page follows the current row as the keys move it, as a click would; rows that a
    // program makes current show nothing until Enter (above).
    void keysThatMoveTheRowShowItsPage_data()
    {
        // Three open levels give the rows Niv 1, Map 1, Niv 2, Map 2, Niv 3, Map 3. Each data row
        // is one key press on that order: Down from Map 1 reaches Niv 2, End reaches Map 3.
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("page");
        QTest::newRow("down to a map") << "Niv 1" << int(Qt::Key_Down) << "Map 1" << 2;
        QTest::newRow("down to the next level") << "Map 1" << int(Qt::Key_Down) << "Niv 2" << 1;
        QTest::newRow("up to the map before") << "Niv 2" << int(Qt::Key_Up) << "Map 1" << 2;
        QTest::newRow("end") << "Niv 1" << int(Qt::Key_End) << "Map 3" << 2;
        QTest::newRow("left to its level") << "Map 3" << int(Qt::Key_Left) << "Niv 3" << 1;
    }
    void keysThatMoveTheRowShowItsPage()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QFETCH(int, page);
        WindowFixture f;
        MainWindow &w = *f.window;
        w.MarkerNouvNiv();
        w.MarkerNouvNiv();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        tree(w)->setFocus();
        f.click(from);
        // The key moves from the tree's current row, so the row is set explicitly after the click
        // has brought up the page.
        tree(w)->setCurrentIndex(w.node(from));
        QTest::keyClick(tree(w), Qt::Key(key));
        QCOMPARE(w.nodeKey(tree(w)->currentIndex()), to);
        QCOMPARE(int(w.shownPage()), page);
        // The store counts levels from 0 and the node's number from 1, hence the added one.
        QCOMPARE(int(w.store().CurLevel) + 1, w.node(to).data(LevelTreeModel::NumberRole).toInt());
    }

    void levelNodeShowsDecorAndScenarioWithTag()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.MarkerNouvNiv();
        w.document().setDecor(1, 4);
        w.document().setScenarioFlag(1, true);

        // The box really changes: the tag makes the switch ignore this one change, and uses
        // itself up.
        f.click(QStringLiteral("Niv 2"));
        QCOMPARE(cDecor(w)->currentIndex(), 4);
        QVERIFY(cSenar(w)->isChecked());
        QVERIFY(levelPage(w)->senarTag.isEmpty());
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(w.node(QStringLiteral("Scenar 2")).isValid());

        // The box already shows the flag: no tag is left behind for the user.
        f.click(QStringLiteral("Niv 2"));
        QVERIFY(levelPage(w)->senarTag.isEmpty());

        // So the user's next click on the box is handled in full.
        f.prompter.answer(Prompter::Answer::Ok);
        cSenar(w)->click();
        QCOMPARE(f.prompter.texts(), QStringList{removeQuestion()});
        QVERIFY(!w.node(QStringLiteral("Scenar 2")).isValid());
        QCOMPARE(int(w.store().levelScenar(1)), 0);

        // A level of a decor that only a file can bring: no entry shown, value kept.
        w.document().setDecor(0, 12);
        f.click(QStringLiteral("Niv 1"));
        // The list has ten entries, 0 to 9, so decor 12 has no place in it and the box shows none.
        QCOMPARE(cDecor(w)->currentIndex(), -1);
        QCOMPARE(int(w.store().levelDecor(0)), 12);
        QVERIFY(!cSenar(w)->isChecked());
        QVERIFY(levelPage(w)->senarTag.isEmpty());
    }

    // Of the decors tried with fire on the map, only the volcano, entry 2, goes without a warning;
    // without fire no decor warns.
    void decorChangeWarnsAboutFire_data()
    {
        QTest::addColumn<int>("decor");
        QTest::addColumn<bool>("fire");
        QTest::addColumn<bool>("warns");
        QTest::newRow("volcan with fire") << 2 << true << false;
        QTest::newRow("neige with fire") << 5 << true << true;
        QTest::newRow("desert without fire") << 9 << false << false;
        QTest::newRow("chateau with fire") << 0 << true << true;
    }
    void decorChangeWarnsAboutFire()
    {
        QFETCH(int, decor);
        QFETCH(bool, fire);
        QFETCH(bool, warns);
        WindowFixture f;
        MainWindow &w = *f.window;
        w.MarkerNouvNiv();
        if (fire) {
            // Seventeen burning cells in row 22, columns 3 to 19, and still a single warning is
            // expected: it is given per change of decor, not per cell.
            for (int c = 3; c < 20; ++c)
                w.document().writeCells(1, {{qint8(22), qint8(c), 'f'}}, QString());
        }
        // No data row chooses decor 7, so setting the box below is a real change in each of them;
        // setting an index already shown would send no signal.
        w.document().setDecor(1, 7);
        f.click(QStringLiteral("Niv 2"));
        // Showing a burning level that is not a volcano can bring up the warning by itself, so the
        // list is emptied to leave just what the change causes.
        f.prompter.messages.clear();
        cDecor(w)->setCurrentIndex(decor);
        // The warning does not refuse anything: the new decor is stored and, as checked further
        // down, the fire stays on the map.
        QCOMPARE(int(w.store().levelDecor(1)), decor);
        QCOMPARE(f.prompter.texts(), warns ? QStringList{fireWarning()} : QStringList());
        if (warns) {
            QCOMPARE(f.prompter.messages[0].buttons, Prompter::Buttons::Ok);
            QCOMPARE(f.prompter.messages[0].icon, Prompter::Icon::None);
        }
        QCOMPARE(w.store().cell(1, 22, 3), fire ? 'f' : ' ');
        QCOMPARE(int(w.store().levelDecor(0)), 0);
    }

    void nodeClickOnFireLevelWarnsBeforeShowing()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.MarkerNouvNiv();
        w.document().writeCells(1, {{qint8(5), qint8(5), 'f'}}, QString());
        w.document().setDecor(1, 3);
        // Starts with a value other than the expected one, so the test also fails if the box never
        // changes and the slot never runs.
        auto shownWhenWarned = MainWindow::Page::Overview;
        QObject::connect(cDecor(w), &QComboBox::currentIndexChanged, &w,
                         [&] { shownWhenWarned = w.shownPage(); });
        f.click(QStringLiteral("Niv 2"));
        QCOMPARE(f.prompter.texts(), QStringList{fireWarning()});
        // The box is filled while no page is on show; the level page appears only once the warning
        // is over.
        QCOMPARE(shownWhenWarned, MainWindow::Page::None);
        QCOMPARE(w.shownPage(), MainWindow::Page::Level);
    }

    void arrowKeysAreASeriesOfChoices()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.document().writeCells(0, {{qint8(10), qint8(10), 'f'}}, QString());
        w.document().setDecor(0, 2);
        f.click(QStringLiteral("Niv 1"));
        f.prompter.messages.clear();
        w.show();
        w.activateWindow();
        cDecor(w)->setFocus();
        // Volcan -> 3 -> 4 -> back to 3 -> 2 (Volcan) -> 1.
        for (auto key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up})
            QTest::keyClick(cDecor(w), key);
        // Of the five stops 3, 4, 3, 2 and 1, only the volcano at 2 passes without a warning,
        // which leaves four.
        QCOMPARE(f.prompter.texts(), QStringList(4, fireWarning()));
        QCOMPARE(int(w.store().levelDecor(0)), 1);
    }

    // Choosing in the list the decor it shows is a choice too; changing it is one choice.
    void userChoiceInThePopupRunsTheDecorChangeOnce_data()
    {
        // Choosing the entry already shown does not change the index, so the box sends no change
        // signal, yet it must warn. Choosing another one sends both a change and a choice, and
        // must still warn once.
        QTest::addColumn<int>("chosen");
        QTest::newRow("the decor already shown") << 3;
        QTest::newRow("another decor") << 4;
    }
    void userChoiceInThePopupRunsTheDecorChangeOnce()
    {
        QFETCH(int, chosen);
        WindowFixture f;
        MainWindow &w = *f.window;
        // Writes the store directly so that level 1 has fire and a decor other than the volcano
        // from the start. Either choice, 3 or 4, is then one that warns.
        WindowFixture::setUpDocument(w, [](LevelStore &store) {
            store.setLevelCount(1);
            store.setCell(0, 10, 10, 'f');
            store.setLevelDecor(0, 3);
        });
        f.click(QStringLiteral("Niv 1"));
        QCOMPARE(cDecor(w)->currentIndex(), 3);
        f.prompter.messages.clear();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        cDecor(w)->showPopup();
        QAbstractItemView *view = cDecor(w)->view();
        // The list opens in a window of its own, which has to be up before a click can reach its
        // entries.
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QRect entry = view->visualRect(cDecor(w)->model()->index(chosen, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
        // The popup may close some time after the click, so this waits for it instead of looking
        // once.
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(cDecor(w)->currentIndex(), chosen);
        QCOMPARE(int(w.store().levelDecor(0)), chosen);
        QCOMPARE(f.prompter.texts(), QStringList{fireWarning()});
    }

    void scenarioSwitch()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.MarkerNouvNiv();
        w.MarkerNouvNiv();
        // The text is stored while the level has no scenario yet; further down it must outlast the
        // removal of the scenario.
        w.document().setScenarioLines(2, {"\"texte\""});
        f.click(QStringLiteral("Niv 3"));

        // Switching a scenario on asks nothing; only taking one away brings up the question.
        cSenar(w)->click();
        QVERIFY(w.node(QStringLiteral("Scenar 3")).isValid());
        QCOMPARE(w.node(QStringLiteral("Scenar 3")).parent(), w.node(QStringLiteral("Niv 3")));
        QVERIFY(tree(w)->isExpanded(w.node(QStringLiteral("Niv 3"))));
        QCOMPARE(int(w.store().levelScenar(2)), 1);
        QVERIFY(f.prompter.messages.isEmpty());

        // Cancel: ticked again without a second question.
        f.prompter.answer(Prompter::Answer::Cancel);
        cSenar(w)->click();
        QCOMPARE(f.prompter.texts(), QStringList{removeQuestion()});
        QCOMPARE(f.prompter.messages[0].buttons, Prompter::Buttons::OkCancel);
        QCOMPARE(f.prompter.messages[0].icon, Prompter::Icon::Exclamation);
        QCOMPARE(f.prompter.messages[0].defaultButton, 1);
        QVERIFY(cSenar(w)->isChecked());
        QVERIFY(levelPage(w)->senarTag.isEmpty());
        QCOMPARE(int(w.store().levelScenar(2)), 1);
        QVERIFY(w.node(QStringLiteral("Scenar 3")).isValid());

        // OK: the node goes, the text stays in the store.
        f.prompter.answer(Prompter::Answer::Ok);
        cSenar(w)->click();
        // Recorded messages add up over the test: one from the cancelled click and one from this.
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY(!w.node(QStringLiteral("Scenar 3")).isValid());
        QCOMPARE(int(w.store().levelScenar(2)), 0);
        QCOMPARE(w.store().scenarLine(2, 0), QByteArray("\"texte\""));

        // The scenario can be switched on again after its removal, and as at first this needs no
        // answer.
        cSenar(w)->click();
        QVERIFY(w.node(QStringLiteral("Scenar 3")).isValid());
        QCOMPARE(int(w.store().levelScenar(2)), 1);
        QCOMPARE(f.prompter.unexpected, 0);
    }

    // The widest texts of a full document show whole beside the scroll bar, so they need no
    // tooltip; in a tree too narrow for them a cut row shows its whole text in one.
    void treeTextsShowWholeOrInATooltip()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        // The last of 1000 levels is given a scenario, because four-digit numbers make the longest
        // texts of the tree.
        WindowFixture::setUpDocument(w, [](LevelStore &store) {
            store.setLevelCount(1000);
            store.setLevelScenar(999, 1);
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Written with its full name because the variable `tree` is already in scope in its own
        // initialiser and hides the function.
        QTreeView *tree = Vortalis::Testing::tree(w);
        QCOMPARE(tree->width(), 129);
        QVERIFY(tree->indentation() >= 8);

        // Hides any earlier tip first, or that one would be read as the answer for this row.
        // scrollTo then brings the node into view, and the help event is sent directly, so no real
        // hovering or delay is involved. An empty result means that no tip came up.
        const auto tooltipAt = [&w, tree](const QString &key) -> QString {
            QToolTip::hideText();
            const QModelIndex node = w.node(key);
            tree->scrollTo(node);
            const QRect rect = tree->visualRect(node);
            const QPoint at(rect.left() + 4, rect.center().y());
            QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
            QApplication::sendEvent(tree->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // Waits for the scroll bar, since it takes width from the rows: without it the texts would
        // be tested with more room than they really have.
        QTRY_VERIFY(tree->verticalScrollBar()->isVisible());
        for (const char *key : {"Niv 1000", "Map 1000", "Scenar 1000"})
            QVERIFY2(tooltipAt(QString::fromLatin1(key)).isEmpty(), key);

        // From 129 down to 70 pixels, too narrow for the four-digit captions, so both rows checked
        // here are cut and need their tip.
        tree->resize(70, tree->height());
        QCOMPARE(tooltipAt(QStringLiteral("Scenar 1000")), QStringLiteral("Scenario 1000"));
        QCOMPARE(tooltipAt(QStringLiteral("Niv 1000")), QStringLiteral("Niveau 1000"));
        QToolTip::hideText();
    }

    // Text widgets claim Ctrl+V and Ctrl+Ins for the clipboard; the menu must win.
    void menuShortcutsWinOverTextWidgets_data()
    {
        QTest::addColumn<bool>("richText");
        QTest::newRow("line edit") << false;
        QTest::newRow("rich-text editor") << true;
    }
    void menuShortcutsWinOverTextWidgets()
    {
        QFETCH(bool, richText);
        WindowFixture f;
        MainWindow &w = *f.window;
        // The editor is put on the level page, which owns it. That page therefore has to be
        // brought up by the click below before the editor can take the focus.
        QWidget *editor = richText ? static_cast<QWidget *>(new QTextEdit(pict(w, 1)))
                                   : static_cast<QWidget *>(new QLineEdit(pict(w, 1)));
        editor->setGeometry(10, 100, 200, 50);
        f.click(QStringLiteral("Niv 1"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        // Shortcuts and focus work only in the active window, so the keys must not be sent before
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        editor->setFocus();
        QVERIFY(editor->hasFocus());

        // Ctrl+Ins changes no brush, so its menu item is watched through a spy; the other keys are
        // read from the brush or its density in the store.
        QSignalSpy insert(action(w, "mnuNiv", 0), &QAction::triggered);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        // Ctrl+V belongs to the vertical guards, whose code is g. Had the editor taken the key as
        // a paste, the brush would still be the wall.
        QCOMPARE(w.store().Brush, 'g');
        QTest::keyClick(editor, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(insert.count(), 1);
        QTest::keyClick(editor, Qt::Key_F3);
        QCOMPARE(w.store().Brush, 'v');
        QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(w.store().Brush, 'G');
        QTest::keyClick(editor, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(w.store().Brush, '2');
        QTest::keyClick(editor, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(int(w.store().BrushDensity), 1);
        // Keys that are no shortcut still reach the editor.
        QTest::keyClicks(editor, QStringLiteral("ab"));
        const QString text = richText ? static_cast<QTextEdit *>(editor)->toPlainText()
                                      : static_cast<QLineEdit *>(editor)->text();
        // Just the two letters: none of the shortcut keys sent before has left any text in the
        // editor.
        QCOMPARE(text, QStringLiteral("ab"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
