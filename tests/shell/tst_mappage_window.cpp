/*
 * Drives the editor's main window through menu actions, key strokes, tree clicks and synthetic
 * mouse events, and checks what its map page draws, writes and reports. An edit is followed along
 * one path: a menu item sets the brush, density or shape, a press and its moves work on cells, and
 * the release redraws the level, repairs its outer wall and start cell, and checks its rules.
 * Results are read back from the level store, from the page's own picture, from a grab of the
 * widget, which adds the preview, and from the prompter that records the message boxes. Order
 * matters: the map node is clicked before the page is drawn on, and a repair or rule box is
 * expected only after a release or when the map is shown.
 */
#include "scriptedrandom.h"
#include "windowfixture.h"

#include "document/catalogue.h"
#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "editing/rulecheck.h"
#include "editing/selectiontool.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::part;
using Vortalis::Testing::pict;
using Vortalis::Testing::ScriptedRandom;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;

namespace {

// Pixel rectangle of a map cell in the page's picture, at 20 pixels a cell. The row comes first in
// the arguments but gives y: mapCell(2, 3) starts at x 60, y 40.
QRect mapCell(int row, int column)
{
    return QRect(20 * column, 20 * row, 20, 20);
}

// Cuts out one cell for comparison. Both sides of a comparison go through the same conversion,
// because two QImages of different formats can compare unequal even when their pixels look alike.
QImage cellOf(const QImage &image, const QRect &rect)
{
    return image.copy(rect).convertToFormat(QImage::Format_RGB32);
}

// Sends a mouse event to the map page at a point of its drawing area.
void mouse(MapPage *page, QEvent::Type type, QPointF area, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    // The drawing area starts 2 pixels in from the widget's corner on both axes, so area
    // coordinates are shifted before they are sent. Area point (0, 0) is widget point (2, 2).
    const QPointF local = area + QPointF(2, 2);
    QMouseEvent event(type, local, page->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &event);
}

// Qt reports the button just pressed among the held buttons too, hence the same value in both
// places.
void press(MapPage *page, QPointF area, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(page, QEvent::MouseButtonPress, area, button, button);
}

// A move is caused by no button; only the held ones are given. Passing Qt::NoButton for them makes
// the move a hover instead of part of a drag.
void move(MapPage *page, QPointF area, Qt::MouseButtons buttons = Qt::LeftButton)
{
    mouse(page, QEvent::MouseMove, area, Qt::NoButton, buttons);
}

// By the time of a release the button no longer counts as held, so the held buttons are empty.
void release(MapPage *page, QPointF area, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(page, QEvent::MouseButtonRelease, area, button, Qt::NoButton);
}

// Middle of a cell in area coordinates, 10 pixels from its edges: row 5, column 6 gives x 130, y
// 110. Aiming there keeps a test clear of the borders between cells.
QPointF centreOf(int row, int column)
{
    return QPointF(20 * column + 10, 20 * row + 10);
}

// What the page shows at a pixel of its drawing area, preview included.
QRgb shownAt(MapPage *page, QPoint area)
{
    // Grabbing renders the widget as it would be painted, whereas backImage() holds the picture
    // without the preview. The 2 pixel shift is the same as for mouse events.
    return page->grab(QRect(area + QPoint(2, 2), QSize(1, 1))).toImage().pixel(0, 0);
}

// Collects the checked object items so that a test can demand that one item, or none, is marked.
// The underscore in each prefix keeps the families apart: "mnuObj_" does not match an item of
// "mnuObjGarde_".
QList<QAction *> markedObjects(const MainWindow &w)
{
    QList<QAction *> marked;
    // In the order of the three families, as their items' marks are cleared.
    for (const char *family : {"mnuObj_", "mnuObjGarde_", "mnuObjTele_"}) {
        for (QAction *a : w.findChildren<QAction *>()) {
            if (a->objectName().startsWith(QLatin1String(family)) && a->isChecked())
                marked << a;
        }
    }
    return marked;
}

// Copies the bytes of a level's rows, so a comparison looks at the cells alone and leaves out
// whatever else the store holds, such as the brush or the current level.
QList<QByteArray> rowsOf(const LevelStore &store, int level)
{
    QList<QByteArray> rows;
    for (int row = 0; row < kRowCount; ++row)
        rows << store.mapRow(level, row).toByteArray();
    return rows;
}

// Builds the exact text of the rule box from rule numbers, in the order given. Each number is an
// index into the table and adds its sentence and a line end; the closing sentence follows after
// one more line end. So {2, 6} gives the enemy limit, the single bonus level, an empty line and
// the closing words. Only 1, 2 and 6 have a sentence here, so a test that expects another rule
// needs its text added first.
QString reportFor(const QList<int> &numbers)
{
    static const char *const texts[] = {
            nullptr,
            ("Les boules de feu ne peuvent pas etre placées sur la meme colonne que : des vies, "
             "des tireurs d'élite, des clés, des portes, des pieges, des bonus, des mines et des "
             "téléproteurs"),
            "Le nombre d'enemi est trop important veuiller vous limiter à 50.",
            nullptr,
            nullptr,
            nullptr,
            "Un seul niveau bonus est autorisé",
    };
    QString text;
    for (int n : numbers)
        text += QString::fromUtf8(texts[n]) + QStringLiteral("\r\n");
    return text
            + QString::fromUtf8("\r\nLa carte ne peut pas etre executée tant que le(s) "
                                "probleme(s) ne sera pas resolu");
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot whose name ends in
// _data supplies the rows for the test of the same name. Each test builds its own WindowFixture,
// so levels and brush do not carry over; the setting behind mnuSignaler does, which is why the
// tests about it remove the key first.
class TestMapPageWindow : public QObject
{
    Q_OBJECT
private slots:
    void mapNodeDrawsAndReports();
    void cleanLevelShowsNoBox();
    void drawsWithTheBuiltInSheetWhenTilesAreMissing();
    void menusChooseWhatIsPainted_data();
    void menusChooseWhatIsPainted();
    void strokeThenReleaseRedraws();
    void otherButtonsPaintNothingButReleaseRedraws();
    void ruleBoxAfterEachStrokeCanBeTurnedOff();
    void ruleBoxTurnsItselfOff();
    void brushPanelFollowsTheBrush();
    void brushPanelNamesTheCellUnderThePointer();
    void densityUsesTheWindowsGenerator();
    void shapeItemsAreOneExclusiveGroup();
    void rectangleShowsItsOutlineThenWritesAtRelease();
    void escapeDropsTheRectangle();
    void fillWritesAtThePressAndReleaseChecks();
    void pickerChoosesTheCellsItem_data();
    void pickerChoosesTheCellsItem();
    void hoverShowsTheBrushOverThePicture();
};

void TestMapPageWindow::mapNodeDrawsAndReports()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    // Two levels are added to the first, so the broken one has index 2 while the tree calls it
    // "Map 3".
    w.MarkerNouvNiv();
    w.MarkerNouvNiv();
    // Breaks two rules at once. Two full rows make 64 guards, and 60 are left when the repair
    // turns both ends of each row into wall, still above the limit of 50. Two 'b' cells break the
    // rule of a single bonus level. The 'm' at row 1, column 1 blocks the start cell, which the
    // repair has to clear.
    WindowFixture::setUpDocument(w, [](LevelStore &store) {
        for (int row = 2; row < 4; ++row)
            store.setMapRow(2, row, QByteArray(32, 'e'));
        store.setCell(2, 5, 5, 'b');
        store.setCell(2, 5, 6, 'b');
        store.setCell(2, 1, 1, 'm');
    });
    // A reference, not a copy: the checks after the click must see the repair written into the
    // window's own store.
    const LevelStore &store = w.store();

    f.click(QStringLiteral("Map 3"));
    QCOMPARE(store.CurLevel, qint16(2));
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    // The page in the window's third picture place has to be the very widget that the map editor
    // owns, since the later checks read the picture through the editor.
    QVERIFY(pict(w, 2) == w.mapEditor().mapPage());
    QCOMPARE(f.prompter.texts(), QStringList{reportFor({2, 6})});
    QCOMPARE(f.prompter.messages.last().buttons, Prompter::Buttons::Ok);
    QCOMPARE(f.prompter.messages.last().icon, Prompter::Icon::None);
    // The repair is written into the level.
    QCOMPARE(store.cell(2, 2, 0), 'm');
    QCOMPARE(store.cell(2, 1, 1), ' ');
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(2, 3)),
             cellOf(w.mapEditor().tiles(), TileSheet::cellRect(Catalogue::sheetCell('e', 0))));

    // Clicking again draws again and repeats the message.
    f.click(QStringLiteral("Map 3"));
    QCOMPARE(f.prompter.messages.size(), 2);
}

// The counterpart of the test above: a level that breaks no rule is shown without any box, so the
// messages counted elsewhere come from the problems those tests plant.
void TestMapPageWindow::cleanLevelShowsNoBox()
{
    WindowFixture f;
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(f.window->shownPage(), MainWindow::Page::Map);
    QVERIFY(f.prompter.messages.isEmpty());
}

void TestMapPageWindow::drawsWithTheBuiltInSheetWhenTilesAreMissing()
{
    WindowFixture f(WindowFixture::Tiles::Missing);
    MainWindow &w = *f.window;
    QVERIFY(w.mapEditor().tiles().isNull());
    // Start-up with missing tiles may already have produced messages, so the count is taken as a
    // base and only additions are looked for.
    const int startUpMessages = f.prompter.messages.size();
    w.document().setDecor(0, 6);
    w.document().writeCells(0, {{qint8(7), qint8(7), 'g'}}, QString());
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(f.prompter.messages.size(), startUpMessages);
    const QImage &sheet = TileSheetGenerator::shared();
    // The sheet holds 20 cells for each decor. With decor 6, the 'g' tile is number 19 + 120 =
    // 139, and the start cell at row 1, column 1 has a tile of its own, 9 + 120 = 129, although
    // its code is plain floor.
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(7, 7)),
             cellOf(sheet, TileSheet::cellRect(19 + 6 * 20)));
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(1, 1)),
             cellOf(sheet, TileSheet::cellRect(9 + 6 * 20)));
}

// Each row names a menu family, an index in it and the code a press must then write. The two
// submenu heads expect 'm', the brush a new window starts with, because triggering a head chooses
// nothing.
void TestMapPageWindow::menusChooseWhatIsPainted_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<char>("code");
    QTest::newRow("Sol") << "obj" << 1 << ' ';
    QTest::newRow("Garde normal") << "obj" << 4 << 'e';
    QTest::newRow("Vision Tireur d'élite") << "obj" << 10 << 't';
    QTest::newRow("Mine") << "obj" << 15 << '-';
    QTest::newRow("Horizontaux") << "garde" << 0 << 'G';
    QTest::newRow("Verticaux") << "garde" << 1 << 'g';
    QTest::newRow("Teleport B point 1") << "tele" << 3 << '3';
    QTest::newRow("submenu head Téléporteur keeps the wall") << "obj" << 9 << 'm';
    QTest::newRow("submenu head Gardes keeps the wall") << "obj" << 12 << 'm';
}

void TestMapPageWindow::menusChooseWhatIsPainted()
{
    QFETCH(QString, group);
    QFETCH(int, index);
    QFETCH(char, code);
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    QAction *item = group == "obj" ? action(w, "mnuObj", index)
            : group == "garde"     ? action(w, "mnuObjGarde", index)
                                   : action(w, "mnuObjTele", index);
    item->trigger();

    // Exactly the chosen item is marked in the three groups.
    // A submenu head cannot show a mark; the marks of the others are cleared all the same.
    const bool head = group == "obj" && (index == 9 || index == 12);
    QCOMPARE(markedObjects(w), head ? QList<QAction *>{} : QList<QAction *>{item});

    // The cell is filled with 'v', a code that no row expects, so that painting floor shows as a
    // change as well. The press at x 85, y 125 lands in column 85 / 20 = 4 and row 125 / 20 = 6.
    w.document().writeCells(0, {{qint8(6), qint8(4), 'v'}}, QString());
    press(w.mapEditor().mapPage(), QPointF(85, 125));
    QCOMPARE(w.store().cell(0, 6, 4), code);
}

void TestMapPageWindow::strokeThenReleaseRedraws()
{
    // The built-in sheet, whose tiles differ from one another.
    WindowFixture f(WindowFixture::Tiles::Missing);
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    // The missing sheet may have added messages at start-up, so the stroke is measured against
    // this count.
    const int messages = f.prompter.messages.size();
    action(w, "mnuObj", 4)->trigger(); // Garde normal
    const QImage &sheet = w.mapEditor().drawingSheet();
    // The level keeps the first decor, so the sheet numbers need no offset: 1 is wall, 3 the guard
    // and 0 the floor.
    const QImage wallTile = cellOf(sheet, TileSheet::cellRect(1));
    const QImage guardTile = cellOf(sheet, TileSheet::cellRect(3));
    const QImage floorTile = cellOf(sheet, TileSheet::cellRect(0));

    // Each cell shows its tile as soon as it is painted; the rest of the page stays as drawn.
    press(w.mapEditor().mapPage(), QPointF(105, 5)); // on the outer wall
    QCOMPARE(w.store().cell(0, 0, 5), 'e');
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(0, 5)), guardTile);
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(0, 6)), wallTile);
    // x runs from 106 to 157 in steps of 3 at y 45, so the pointer crosses columns 5, 6 and 7 of
    // row 2. The first move jumps over row 1, and the tool must fill the gap with a line from its
    // last cell.
    for (qreal x = 106; x < 160; x += 3)
        move(w.mapEditor().mapPage(), QPointF(x, 45));
    // From the wall straight down to row 2, then along it.
    QCOMPARE(w.store().cell(0, 1, 5), 'e');
    // Bytes 4 to 8 of the row: the three painted columns with untouched floor on both sides, so a
    // stroke that runs one cell too far fails as well.
    QCOMPARE(w.store().mapRow(0, 2).toByteArray().mid(4, 5), QByteArray(" eee "));
    // The tool remembers the last cell it reached, column 7 here, as the starting point of the
    // next piece of line.
    QCOMPARE(w.mapEditor().mapTools()->freeHandTool().lastCell().x(), 7);
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(1, 5)), guardTile);
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(2, 7)), guardTile);
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(2, 8)), floorTile);
    QCOMPARE(f.prompter.messages.size(), messages);

    release(w.mapEditor().mapPage(), QPointF(150, 45));
    // Forgetting the last cell, marked by -1, keeps the next stroke from being joined to the end
    // of this one.
    QCOMPARE(w.mapEditor().mapTools()->freeHandTool().lastCell().x(), -1);
    QCOMPARE(w.mapEditor().mapTools()->freeHandTool().lastCell().y(), -1);
    // The redraw put the wall back and drew every cell with its tile again.
    QCOMPARE(w.store().cell(0, 0, 5), 'm');
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(0, 5)), wallTile);
    QCOMPARE(cellOf(w.mapEditor().mapPage()->backImage(), mapCell(2, 6)), guardTile);
    QCOMPARE(f.prompter.messages.size(), messages);
}

void TestMapPageWindow::otherButtonsPaintNothingButReleaseRedraws()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    // Two bonus cells make the level break a rule, so each redraw with its check shows up as one
    // more box, which is what the test counts.
    w.document().writeCells(0, {{qint8(3), qint8(3), 'b'}}, QString());
    w.document().writeCells(0, {{qint8(3), qint8(4), 'b'}}, QString());
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(f.prompter.messages.size(), 1);
    const LevelStore before = w.store();

    press(w.mapEditor().mapPage(), QPointF(205, 205), Qt::RightButton);
    move(w.mapEditor().mapPage(), QPointF(225, 205), Qt::RightButton);
    // The left button joins in during the drag, but no left press was sent, so no stroke has begun
    // and the move must not paint.
    move(w.mapEditor().mapPage(), QPointF(245, 205), Qt::LeftButton | Qt::RightButton);
    for (int row = 0; row < kRowCount; ++row)
        QCOMPARE(w.store().mapRow(0, row), before.mapRow(0, row));
    release(w.mapEditor().mapPage(), QPointF(245, 205), Qt::RightButton);
    QCOMPARE(f.prompter.messages.size(), 2);
    QCOMPARE(w.mapEditor().mapTools()->freeHandTool().lastCell().x(), -1);
}

// Off, the release still draws and checks the level, and the lists show its problems; only
// the box is left out. The choice outlives the window.
void TestMapPageWindow::ruleBoxAfterEachStrokeCanBeTurnedOff()
{
    // The choice is stored and would otherwise come from an earlier run or test. Without the key,
    // the item starts checked.
    QSettings().remove(QStringLiteral("carte/signalerApresChaqueTrait"));
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        QVERIFY(action(w, "mnuSignaler")->isChecked());
        w.document().writeCells(0, {{qint8(3), qint8(3), 'b'}}, QString());
        w.document().writeCells(0, {{qint8(3), qint8(4), 'b'}}, QString());
        f.click(QStringLiteral("Map 1"));
        QCOMPARE(f.prompter.messages.size(), 1); // showing the map still tells
        press(w.mapEditor().mapPage(), QPointF(205, 205));
        release(w.mapEditor().mapPage(), QPointF(205, 205));
        QCOMPARE(f.prompter.messages.size(), 2);

        action(w, "mnuSignaler")->trigger();
        QVERIFY(!action(w, "mnuSignaler")->isChecked());
        press(w.mapEditor().mapPage(), QPointF(225, 205));
        release(w.mapEditor().mapPage(), QPointF(225, 205));
        // x 225, y 205 is row 10, column 11. The stroke itself works as before; the count on the
        // next line shows that only the box is missing.
        QCOMPARE(w.store().cell(0, 10, 11), 'm');
        QCOMPARE(f.prompter.messages.size(), 2);
        // The problems are still worked out and kept for the lists, so silencing the box must not
        // skip the check.
        QVERIFY(!w.levelStatus().problems(0).isEmpty());
    }
    WindowFixture again;
    QVERIFY(!action(*again.window, "mnuSignaler")->isChecked());
    // Turns the box on again and with it the stored value, so that windows built later in the run
    // do not start with it off.
    action(*again.window, "mnuSignaler")->trigger();
    QVERIFY(QSettings().value(QStringLiteral("carte/signalerApresChaqueTrait")).toBool());
}

// The box's own check box turns off the brush menu's item, and with it the box after a stroke
// and on showing a broken level's map; the item turns both on again.
void TestMapPageWindow::ruleBoxTurnsItselfOff()
{
    QSettings().remove(QStringLiteral("carte/signalerApresChaqueTrait"));
    WindowFixture f;
    MainWindow &w = *f.window;
    // Both bonus cells go in with one call, and the level is broken before its map is first shown.
    w.document().writeCells(0, {{qint8(3), qint8(3), 'b'}, {qint8(3), qint8(4), 'b'}}, QString());
    // Tells the prompter how to leave the box's check box. Left unticked, the first box must
    // change nothing, which the item still being checked confirms.
    f.prompter.leaveCheckBox(false);
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.checkBoxes, QStringList{QStringLiteral("Ne plus afficher cette boîte")});
    QVERIFY(action(w, "mnuSignaler")->isChecked());

    // From here the box is answered with its check box ticked. The box for this stroke still
    // appears, as it is the one that carries the choice; the silence starts after it.
    f.prompter.leaveCheckBox(true);
    press(w.mapEditor().mapPage(), centreOf(10, 10));
    release(w.mapEditor().mapPage(), centreOf(10, 10));
    QCOMPARE(f.prompter.messages.size(), 2);
    QVERIFY(!action(w, "mnuSignaler")->isChecked());

    // Leaves the map and comes back, then paints once more: neither showing the map nor the
    // release may add to the two boxes so far, though the cell is written.
    f.click(QStringLiteral("Niv 1"));
    f.click(QStringLiteral("Map 1"));
    press(w.mapEditor().mapPage(), centreOf(10, 11));
    release(w.mapEditor().mapPage(), centreOf(10, 11));
    QCOMPARE(f.prompter.messages.size(), 2);
    QCOMPARE(w.store().cell(0, 10, 11), 'm');

    action(w, "mnuSignaler")->trigger();
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(f.prompter.messages.size(), 3);
    QCOMPARE(f.prompter.unexpected, 3); // every box was answered by its default, Ok
}

namespace {

// Finds a label by its accessible name, so the tests hold on to what a screen reader is told and
// not to the layout. A name that is not found ends the whole run through qFatal, so callers use
// the result unchecked; the return after it only satisfies the compiler.
QLabel *panelPart(const MainWindow &window, const QString &accessibleName)
{
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->accessibleName() == accessibleName)
            return label;
    }
    qFatal("no label \"%s\"", qPrintable(accessibleName));
    return nullptr;
}

// Takes the name as UTF-8 bytes because several names hold accented letters.
QString panelText(const MainWindow &window, const char *accessibleName)
{
    // The colon keeps to its words with a space that does not break.
    return panelPart(window, QString::fromUtf8(accessibleName))
            ->text()
            .replace(QChar(0x00a0), QLatin1Char(' '));
}

} // namespace

// Under the tree, the panel shows the brush as the menus, the keys and the picker change it:
// the object's tile in the current level's decor, its name, the density and the shape.
void TestMapPageWindow::brushPanelFollowsTheBrush()
{
    WindowFixture f(WindowFixture::Tiles::Missing);
    MainWindow &w = *f.window;
    w.show();
    // Keyboard shortcuts are only delivered to an active window, so the key clicks below depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget *panel = part<QWidget>(w, QStringLiteral("brushPanel"));
    QCOMPARE(panel->accessibleName(), QStringLiteral("Pinceau"));
    // Having the same parent puts both geometries in one coordinate system; the comparisons below
    // rely on it.
    QCOMPARE(panel->parentWidget(), tree(w)->parentWidget());
    QVERIFY(panel->geometry().top() > tree(w)->geometry().bottom());
    QCOMPARE(panel->geometry().left(), tree(w)->geometry().left());
    QCOMPARE(panel->width(), tree(w)->width());
    // In whole pixels, less than the bottom plus one lets the two bottoms be level but not the
    // panel lower.
    QVERIFY(panel->geometry().bottom() < pict(w, 0)->parentWidget()->geometry().bottom() + 1);

    QCOMPARE(panelText(w, "Objet du pinceau"), QStringLiteral("Mur"));
    QCOMPARE(panelText(w, "Densité du pinceau"), QStringLiteral("Continu"));
    QCOMPARE(panelText(w, "Forme du pinceau"), QStringLiteral("Main levée"));

    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(panelText(w, "Objet du pinceau"), QStringLiteral("Gardes verticaux"));
    action(w, "mnuObjTele", 3)->trigger();
    QCOMPARE(panelText(w, "Objet du pinceau"), QStringLiteral("Teleport B point 1"));
    QTest::keyClick(&w, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(panelText(w, "Densité du pinceau"), QStringLiteral("Saupoudrer legerement"));
    QTest::keyClick(&w, Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(panelText(w, "Forme du pinceau"), QStringLiteral("Remplissage"));
    action(w, "mnuFormeSelection")->trigger();
    QCOMPARE(panelText(w, "Forme du pinceau"), QStringLiteral("Sélection"));

    // The picker, and the tile in the decor of the level made current.
    w.MarkerNouvNiv();
    // The second level gets another decor than the first, so the same guard must be shown with two
    // different tiles as the current level changes.
    w.document().setDecor(1, 3);
    w.document().writeCells(1, {{qint8(5), qint8(6), 'e'}}, QString());
    f.click(QStringLiteral("Map 2"));
    // The selection shape is still chosen at this point, and the right button has to pick the
    // cell's object under that shape too.
    press(w.mapEditor().mapPage(), centreOf(5, 6), Qt::RightButton);
    release(w.mapEditor().mapPage(), centreOf(5, 6), Qt::RightButton);
    QCOMPARE(panelText(w, "Objet du pinceau"), QStringLiteral("Garde normal"));
    const auto tileOf = [](char code, int decor) {
        const QImage tile = cellOf(TileSheetGenerator::shared(),
                                   TileSheet::cellRect(Catalogue::sheetCell(code, decor)));
        // The panel shows the tile at twice its size, 40 pixels for 20. The default scaling
        // repeats pixels without smoothing, which makes an exact comparison possible.
        return tile.scaled(tile.size() * 2);
    };
    const auto shownTile = [&w] {
        return panelPart(w, QStringLiteral("Tuile du pinceau"))
                ->pixmap()
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(shownTile(), tileOf('e', 3));
    // No new brush is chosen here: going to the level with decor 0 is enough to change the tile.
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(shownTile(), tileOf('e', 0));
}

// The panel counts rows and columns from 1 while the store counts from 0, so cell (11, 6) reads
// "Ligne 12, colonne 7". The text must also be emptied when the pointer leaves the page and when
// another page takes the map's place, since no move arrives then to correct it.
void TestMapPageWindow::brushPanelNamesTheCellUnderThePointer()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    w.document().writeCells(0, {{qint8(11), qint8(6), 'm'}}, QString());
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(panelText(w, "Case sous le pointeur"), QString());
    move(w.mapEditor().mapPage(), centreOf(11, 6), Qt::NoButton);
    QCOMPARE(panelText(w, "Case sous le pointeur"), QStringLiteral("Ligne 12, colonne 7 : Mur"));
    // It changes under the pointer as it is painted.
    w.document().writeCells(0, {{qint8(11), qint8(6), 'g'}}, QString());
    QCOMPARE(panelText(w, "Case sous le pointeur"),
             QStringLiteral("Ligne 12, colonne 7 : Gardes verticaux"));
    move(w.mapEditor().mapPage(), centreOf(11, 7), Qt::NoButton);
    QCOMPARE(panelText(w, "Case sous le pointeur"), QStringLiteral("Ligne 12, colonne 8 : Sol"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w.mapEditor().mapPage(), &leave);
    QCOMPARE(panelText(w, "Case sous le pointeur"), QString());
    move(w.mapEditor().mapPage(), centreOf(11, 7), Qt::NoButton);
    f.click(QStringLiteral("Niv 1"));
    QCOMPARE(panelText(w, "Case sous le pointeur"), QString());
}

void TestMapPageWindow::densityUsesTheWindowsGenerator()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    action(w, "mnuPinceau", 0)->trigger(); // one in eight
    QVERIFY(action(w, "mnuPinceau", 0)->isChecked());
    QVERIFY(!action(w, "mnuPinceau", 1)->isChecked() && !action(w, "mnuPinceau", 2)->isChecked());
    ScriptedRandom random;
    // One in eight paints when the number drawn is below 0.125. The press draws 0.5 and leaves the
    // floor; the move draws 0.124 and paints. The values after them must stay unused, as the count
    // of two draws shows.
    random.values = {0.5, 0.124, 0.1, 0.1, 0.1};
    // The editor draws from this very object, as its count shows, so it has to stay alive for as
    // long as strokes are sent.
    w.mapEditor().setRandomSource(random);
    press(w.mapEditor().mapPage(), QPointF(45, 45));
    QCOMPARE(w.store().cell(0, 2, 2), ' ');
    // One pixel on is still the same cell, row 2, column 2: a move within a cell takes a new
    // chance there.
    move(w.mapEditor().mapPage(), QPointF(46, 46));
    QCOMPARE(w.store().cell(0, 2, 2), 'm');
    QCOMPARE(random.draws, 2);
}

void TestMapPageWindow::shapeItemsAreOneExclusiveGroup()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    MapToolController &tools = *w.mapEditor().mapTools();
    QCOMPARE(&tools.currentTool(), &tools.freeHandTool());
    // Addresses are compared, because the current tool must be the very object that the controller
    // or the editor owns. The two arrays share their order, so index i stands for the same shape
    // in both.
    const MapTool *const kinds[] = {&tools.freeHandTool(), &tools.rectangleTool(),
                                    &tools.fillTool(), w.mapEditor().selectionTool()};
    const char *const items[] = {"mnuFormeMainLevee", "mnuFormeRectangle", "mnuFormeRemplissage",
                                 "mnuFormeSelection"};
    // Shape 1 is triggered twice in a row: choosing an item that is already marked must keep it
    // marked, not switch it off.
    for (int i : {2, 3, 1, 1, 0}) {
        action(w, items[i])->trigger();
        QCOMPARE(&tools.currentTool(), kinds[i]);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(action(w, items[k])->isChecked(), k == i);
        // The density is a choice of its own.
        QVERIFY(action(w, "mnuPinceau", 2)->isChecked());
    }
}

void TestMapPageWindow::rectangleShowsItsOutlineThenWritesAtRelease()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    action(w, "mnuObj", 13)->trigger(); // Niveau Bonus
    action(w, "mnuFormeRectangle")->trigger();
    // A copy taken before the drag, to show that nothing reaches the level until the button is
    // released.
    const LevelStore before = w.store();
    const QImage picture = w.mapEditor().mapPage()->backImage();

    press(w.mapEditor().mapPage(), centreOf(2, 4));
    move(w.mapEditor().mapPage(), centreOf(1, 3));
    move(w.mapEditor().mapPage(),
         QPointF(45, -30)); // above the page: the nearest cell, on the top row
    // QRect takes column before row and includes both corner points. From the press at row 2,
    // column 4 to the clamped end at row 0, column 2, that makes columns 2 to 4 and rows 0 to 2,
    // whichever way the drag went.
    QCOMPARE(w.mapEditor().mapPage()->preview().outlineCells(), QRect(QPoint(2, 0), QPoint(4, 2)));
    // Shown over the picture: the document and the page's own picture stay as they were.
    QCOMPARE(rowsOf(w.store(), 0), rowsOf(before, 0));
    QCOMPARE(w.mapEditor().mapPage()->backImage(), picture);
    // The outline is white on the outermost pixels with black just inside. The cell at column 2
    // starts at x 40, so (40, 0) is white and (41, 1) black, while (50, 10), the middle of the
    // cell, shows the picture unchanged.
    QCOMPARE(shownAt(w.mapEditor().mapPage(), QPoint(40, 0)), qRgb(255, 255, 255));
    QCOMPARE(shownAt(w.mapEditor().mapPage(), QPoint(41, 1)), qRgb(0, 0, 0));
    QCOMPARE(shownAt(w.mapEditor().mapPage(), QPoint(50, 10)), picture.pixel(50, 10));
    QVERIFY(f.prompter.messages.isEmpty());

    release(w.mapEditor().mapPage(), QPointF(45, -30));
    QVERIFY(!w.mapEditor().mapPage()->preview().outlineCells());
    QCOMPARE(shownAt(w.mapEditor().mapPage(), QPoint(40, 0)),
             w.mapEditor().mapPage()->backImage().pixel(40, 0));
    // Redrawn and checked as after a stroke: the top row is wall again, six bonus cells stay.
    QCOMPARE(w.store().mapRow(0, 0), LevelStore::blankRow(0));
    QCOMPARE(w.store().mapRow(0, 1).toByteArray().mid(2, 3), QByteArray("bbb"));
    QCOMPARE(w.store().mapRow(0, 2).toByteArray().mid(1, 5), QByteArray(" bbb "));
    QCOMPARE(f.prompter.texts(), QStringList{reportFor({6})});
    // The rectangle does not go through the free hand tool, so no last cell is left from which a
    // later stroke could be continued.
    QCOMPARE(w.mapEditor().mapTools()->freeHandTool().lastCell().x(), -1);
}

void TestMapPageWindow::escapeDropsTheRectangle()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The key goes to the tree while the drag is on the map page, so Escape has to work without
    // the page having the focus.
    tree(w)->setFocus();
    action(w, "mnuObj", 4)->trigger();
    action(w, "mnuFormeRectangle")->trigger();
    const LevelStore before = w.store();
    ScriptedRandom random;
    w.mapEditor().setRandomSource(random);

    press(w.mapEditor().mapPage(), centreOf(3, 3));
    move(w.mapEditor().mapPage(), centreOf(8, 9));
    QVERIFY(w.mapEditor().mapPage()->preview().outlineCells());
    QTest::keyClick(tree(w), Qt::Key_Escape);
    QVERIFY(!w.mapEditor().mapPage()->preview().outlineCells());
    // The button is still held after Escape, yet neither further moves nor the release may bring
    // the dropped rectangle back.
    move(w.mapEditor().mapPage(), centreOf(9, 9));
    QVERIFY(!w.mapEditor().mapPage()->preview().outlineCells());
    release(w.mapEditor().mapPage(), centreOf(9, 9));
    QCOMPARE(rowsOf(w.store(), 0), rowsOf(before, 0));
    // No number drawn means that no cell was even considered for painting, not merely that none
    // was changed.
    QCOMPARE(random.draws, 0);

    // The next drag starts afresh.
    press(w.mapEditor().mapPage(), centreOf(3, 3));
    release(w.mapEditor().mapPage(), centreOf(3, 4));
    // The rectangle runs from column 3 to 4 in row 3, so bytes 2 to 5 read floor, two guards,
    // floor. It starts at the new press and keeps nothing of the dropped one.
    QCOMPARE(w.store().mapRow(0, 3).toByteArray().mid(2, 4), QByteArray(" ee "));
}

void TestMapPageWindow::fillWritesAtThePressAndReleaseChecks()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    action(w, "mnuObj", 4)->trigger(); // Garde normal
    action(w, "mnuFormeRemplissage")->trigger();
    ScriptedRandom random;
    w.mapEditor().setRandomSource(random);

    // The floor inside the ring, start cell included, is one region.
    press(w.mapEditor().mapPage(), centreOf(10, 10));
    // Inside the wall lie rows 1 to 22 and columns 1 to 30, 660 cells in all. One number is drawn
    // for each, even with the density that paints them all.
    QCOMPARE(random.draws, 22 * 30);
    QCOMPARE(w.store().cell(0, 1, 1), 'e');
    QCOMPARE(w.store().cell(0, 22, 30), 'e');
    QCOMPARE(w.store().cell(0, 0, 5), 'm');
    // The fill writes at once, but repair and check wait for the release, so until then the start
    // cell holds a guard and no box is shown.
    QVERIFY(f.prompter.messages.isEmpty());
    release(w.mapEditor().mapPage(), centreOf(10, 10));
    QCOMPARE(w.store().cell(0, 1, 1), ' ');
    // With the start cell cleared, 659 guards remain, far over the limit of 50.
    QCOMPARE(f.prompter.texts(), QStringList{reportFor({2})});

    // On a cell that holds the brush already: nothing, and no number drawn.
    press(w.mapEditor().mapPage(), centreOf(5, 5));
    QCOMPARE(random.draws, 22 * 30);
    release(w.mapEditor().mapPage(), centreOf(5, 5));
    // A press beside the drawing area fills nothing.
    action(w, "mnuObj", 1)->trigger();
    // x -1 lies just left of the area, level with row 5. A fill does not take the nearest cell as
    // a rectangle's drag does, so column 1 of that row keeps its guard although the brush is now
    // floor.
    press(w.mapEditor().mapPage(), QPointF(-1, 100));
    QCOMPARE(w.store().cell(0, 5, 1), 'e');
}

// Each row gives a cell and its code, then the item that must end up marked and the brush. The
// last two expect the guard, which the test chooses beforehand: an unlisted code or a point beside
// the area leaves the brush alone. The start cell picks floor even while it holds a wall, the code
// that the repair would give it.
void TestMapPageWindow::pickerChoosesTheCellsItem_data()
{
    QTest::addColumn<QPoint>("cell"); // column, row
    QTest::addColumn<char>("code");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<char>("brush");
    QTest::newRow("Verticaux") << QPoint(6, 5) << 'g' << "garde" << 1 << 'g';
    QTest::newRow("Teleport B point 1") << QPoint(6, 5) << '3' << "tele" << 3 << '3';
    QTest::newRow("Mine on the outer wall") << QPoint(31, 7) << '-' << "obj" << 15 << '-';
    QTest::newRow("start cell picks floor") << QPoint(1, 1) << 'm' << "obj" << 1 << ' ';
    QTest::newRow("unlisted code picks nothing") << QPoint(6, 5) << 'x' << "obj" << 4 << 'e';
    QTest::newRow("beside the area picks nothing") << QPoint(-1, 5) << ' ' << "obj" << 4 << 'e';
}

void TestMapPageWindow::pickerChoosesTheCellsItem()
{
    QFETCH(QPoint, cell);
    QFETCH(char, code);
    QFETCH(QString, group);
    QFETCH(int, index);
    QFETCH(char, brush);
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    // The guard is chosen first so that a pick that does nothing can be told from one that chooses
    // wall, the brush of a new window.
    action(w, "mnuObj", 4)->trigger(); // Garde normal
    // Points are given as column and row, but writeCells takes the row first, hence y before x. It
    // is done after the map is shown, so the repair made on showing does not undo a code on the
    // outer wall or the start cell.
    w.document().writeCells(0, {{qint8(cell.y()), qint8(cell.x()), code}}, QString());
    const LevelStore before = w.store();
    ScriptedRandom random;
    w.mapEditor().setRandomSource(random);

    press(w.mapEditor().mapPage(), centreOf(cell.y(), cell.x()), Qt::RightButton);
    // Checked right after the press: picking does not wait for the release, and the menu mark
    // follows along with the brush.
    QCOMPARE(w.store().Brush, brush);
    QAction *item = group == "obj" ? action(w, "mnuObj", index)
            : group == "garde"     ? action(w, "mnuObjGarde", index)
                                   : action(w, "mnuObjTele", index);
    QCOMPARE(markedObjects(w), QList<QAction *>{item});
    // It paints nothing.
    QCOMPARE(rowsOf(w.store(), 0), rowsOf(before, 0));
    QCOMPARE(random.draws, 0);
}

void TestMapPageWindow::hoverShowsTheBrushOverThePicture()
{
    WindowFixture f(WindowFixture::Tiles::Missing);
    MainWindow &w = *f.window;
    w.document().setDecor(0, 3);
    f.click(QStringLiteral("Map 1"));
    action(w, "mnuObj", 4)->trigger(); // Garde normal
    const QImage picture = w.mapEditor().mapPage()->backImage();
    const QImage guard = cellOf(TileSheetGenerator::shared(),
                                TileSheet::cellRect(Catalogue::sheetCell('e', 3)));

    move(w.mapEditor().mapPage(), centreOf(5, 6), Qt::NoButton);
    // The hovered cell is a point with the column as x, so row 5, column 6 appears as (6, 5).
    QCOMPARE(w.mapEditor().mapPage()->preview().hoverCell(), QPoint(6, 5));
    QCOMPARE(w.mapEditor().mapPage()->backImage(), picture);
    // A thin light outline round the guard's tile, dimmed over the floor.
    QCOMPARE(shownAt(w.mapEditor().mapPage(), QPoint(120, 100)), qRgb(255, 255, 255));
    QCOMPARE(shownAt(w.mapEditor().mapPage(), QPoint(139, 119)), qRgb(255, 255, 255));
    bool differs = false;
    // Pixels 1 to 18 leave out the outline on the cell's border. Inside, each colour must be the
    // tile's share at kHoverOpacity plus the rest from the picture beneath; a difference of up to
    // 2 allows for rounding.
    for (int y = 1; y < 19; ++y) {
        for (int x = 1; x < 19; ++x) {
            const QColor shown = shownAt(w.mapEditor().mapPage(), QPoint(120 + x, 100 + y));
            const QColor tile = guard.pixel(x, y);
            const QColor under = picture.pixel(120 + x, 100 + y);
            const qreal o = MapPreview::kHoverOpacity;
            QVERIFY(qAbs(shown.red() - (o * tile.red() + (1 - o) * under.red())) <= 2);
            QVERIFY(qAbs(shown.blue() - (o * tile.blue() + (1 - o) * under.blue())) <= 2);
            differs = differs || tile != under;
        }
    }
    // Where tile and floor have the same colour the blend holds at any opacity, so at least one
    // pixel must differ for the loop to prove anything.
    QVERIFY(differs);

    // A new brush shows at once; with a button held, or once the pointer has left, none.
    action(w, "mnuObj", 3)->trigger(); // Vie
    // Read without a move in between: the preview follows the menu while the pointer rests, and
    // takes its tile from decor 3 as before.
    QCOMPARE(w.mapEditor().mapPage()->preview().hoverSheetCell(), Catalogue::sheetCell('v', 3));
    action(w, "mnuFormeRectangle")->trigger();
    press(w.mapEditor().mapPage(), centreOf(5, 6));
    QVERIFY(!w.mapEditor().mapPage()->preview().hoverCell());
    move(w.mapEditor().mapPage(), centreOf(5, 7));
    QVERIFY(!w.mapEditor().mapPage()->preview().hoverCell());
    release(w.mapEditor().mapPage(), centreOf(5, 7));
    move(w.mapEditor().mapPage(), centreOf(5, 7), Qt::NoButton);
    QCOMPARE(w.mapEditor().mapPage()->preview().hoverCell(), QPoint(7, 5));
    // x 640 is 32 columns of 20 pixels, the first pixel to the right of the area, so there is no
    // cell to show.
    move(w.mapEditor().mapPage(), QPointF(640, 100), Qt::NoButton);
    QVERIFY(!w.mapEditor().mapPage()->preview().hoverCell());
    move(w.mapEditor().mapPage(), centreOf(5, 7), Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w.mapEditor().mapPage(), &leave);
    QVERIFY(!w.mapEditor().mapPage()->preview().hoverCell());
    // x 140, y 100 is the corner of the cell hovered last, where the white outline was. The grab
    // must show the plain picture there again.
    QCOMPARE(shownAt(w.mapEditor().mapPage(), QPoint(140, 100)),
             w.mapEditor().mapPage()->backImage().pixel(140, 100));
}

// Supplies main() with the application object that the widgets need and runs the slots. As the
// class with Q_OBJECT is declared in a source file and not in a header, its moc output has to be
// included after it.
QTEST_MAIN(TestMapPageWindow)
#include "tst_mappage_window.moc"
