// A tool the editor does not have, added the way every shape of the brush menu is: one class
// and one call of the registry. Nothing else of the window or the menus knows of it.
#include "editing/document.h"
#include "editing/mapcells.h"
#include "editing/maptool.h"
#include "editing/maptoolcontroller.h"
#include "shell/map/mapeditor.h"
#include "shell/map/maptoolregistry.h"
#include "windowfixture.h"

#include <QActionGroup>
#include <QMenu>
#include <QTest>
#include <QUndoStack>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::menu;
using Vortalis::Testing::WindowFixture;

namespace {

// A left click writes the brush into the cell and the one to its right, as one step.
class StampTool : public MapTool
{
public:
    QString name() const override { return QStringLiteral("Tampon"); }
    QString caption() const override { return QStringLiteral("&Tampon"); }
    QString shortcut() const override { return QStringLiteral("Alt+Shift+F8"); }
    bool enabled() const override { return usable; }

    void press(MapToolHost &host, const MapToolEvent &event) override
    {
        if (event.button != Qt::LeftButton || !MapCells::isGridCell(event.cell))
            return;
        Document &document = host.document();
        const char brush = document.store().Brush;
        const auto row = qint8(event.cell.y());
        std::vector<CellWrite> writes{{row, qint8(event.cell.x()), brush}};
        if (event.cell.x() + 1 < kColumnCount)
            writes.push_back({row, qint8(event.cell.x() + 1), brush});
        document.writeCells(document.store().CurLevel, writes, QStringLiteral("tampon"));
    }
    void move(MapToolHost &, const MapToolEvent &) override { }
    void release(MapToolHost &, const MapToolEvent &) override { }

    bool usable = true;
};

QStringList captionsOf(const QMenu *menu)
{
    QStringList out;
    for (const QAction *item : menu->actions())
        out << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return out;
}

} // namespace

class TestMapToolRegistry : public QObject
{
    Q_OBJECT

private slots:
    void addedToolHasItsItemAndPaints()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        MapEditor &editor = w.mapEditor();
        StampTool &stamp = editor.toolRegistry().add(std::make_unique<StampTool>());

        // Its item comes last among the shapes, before the separator of the rule box.
        QAction *item = action(w, QStringLiteral("mnuFormeTampon"));
        QCOMPARE(captionsOf(menu(w, QStringLiteral("mnu_3"))),
                 QStringList({"Saupoudrer &legerement", "&Saupoudrer", "&Continu", "-",
                              "&Main levée", "&Rectangle", "Rem&plissage", "Sélec&tion", "L&igne",
                              "Rectangle &vide", "&Tampon", "-",
                              "Si&gnaler les problèmes dans une boîte",
                              "M&ontrer les problèmes sur la carte", "-", "T&ampons"}));
        QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Alt+Shift+F8")));
        QVERIFY(item->isCheckable() && !item->isChecked());
        QCOMPARE(editor.toolRegistry().group().actions().size(), 7);

        f.click(QStringLiteral("Map 1"));
        w.document().undoStack()->clear();
        action(w, "mnuObj", 4)->trigger(); // Garde normal
        item->trigger();
        QCOMPARE(&editor.mapTools()->currentTool(), static_cast<MapTool *>(&stamp));
        QVERIFY(item->isChecked());
        QVERIFY(!action(w, QStringLiteral("mnuFormeMainLevee"))->isChecked());

        const QPointF cell(5 * 20 + 5, 3 * 20 + 5); // row 3, column 5
        editor.Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, cell);
        editor.Pict_MouseUp(2, Qt::LeftButton, Qt::NoModifier, cell);
        QCOMPARE(w.store().cell(0, 3, 5), 'e');
        QCOMPARE(w.store().cell(0, 3, 6), 'e');
        QCOMPARE(w.store().cell(0, 3, 7), ' ');
        QCOMPARE(w.document().undoStack()->count(), 1);
        QCOMPARE(w.document().undoStack()->undoText(), QStringLiteral("tampon (niveau 1)"));

        // Another shape takes the mark and the left button back.
        action(w, QStringLiteral("mnuFormeMainLevee"))->trigger();
        QVERIFY(!item->isChecked());
        QCOMPARE(&editor.mapTools()->currentTool(),
                 static_cast<MapTool *>(&editor.mapTools()->freeHandTool()));
    }

    void addedToolIsChosenByItsKey()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        StampTool &stamp = w.mapEditor().toolRegistry().add(std::make_unique<StampTool>());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.click(QStringLiteral("Map 1"));
        QTest::keyClick(&w, Qt::Key_F8, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(&w.mapEditor().mapTools()->currentTool(), static_cast<MapTool *>(&stamp));
        QVERIFY(action(w, QStringLiteral("mnuFormeTampon"))->isChecked());
    }

    // An item follows what its tool says of itself whenever what the tools show changes; a
    // greyed item chooses nothing.
    void itemIsGreyedWhenItsToolCannotBeChosen()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        StampTool &stamp = w.mapEditor().toolRegistry().add(std::make_unique<StampTool>());
        QAction *item = action(w, QStringLiteral("mnuFormeTampon"));
        QVERIFY(item->isEnabled());
        stamp.usable = false;
        w.mapEditor().mapTools()->updatePreview();
        QVERIFY(!item->isEnabled());
        item->trigger();
        QCOMPARE(&w.mapEditor().mapTools()->currentTool(),
                 static_cast<MapTool *>(&w.mapEditor().mapTools()->freeHandTool()));
        stamp.usable = true;
        w.mapEditor().mapTools()->updatePreview();
        QVERIFY(item->isEnabled());
    }
};

QTEST_MAIN(TestMapToolRegistry)
#include "tst_maptoolregistry.moc"
