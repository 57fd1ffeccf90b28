// The object and brush menus: what painting writes, how densely, and in which shape.
#include "mapeditor.h"

#include "editing/document.h"
#include "editing/hollowrectangletool.h"
#include "editing/linetool.h"
#include "editing/maptoolcontroller.h"
#include "editing/pastetool.h"
#include "editing/selectiontool.h"
#include "maptoolregistry.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QWidget>

namespace Vortalis {

namespace {

// The user's choice of the rule box, kept between runs.
const QString kReportAfterStrokeKey = QStringLiteral("carte/signalerApresChaqueTrait");

// Reads the shortcut in its portable form, so "Shift+F1" means the same keys whatever the language
// of the system. An empty string leaves the item without a shortcut. The window context lets a key
// work wherever the focus is in the window.
QAction *addItem(QMenu *menu, const QString &caption, const QString &shortcut)
{
    auto *action = menu->addAction(caption);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace

// Walks the catalogue's table once, in order, so the order of its rows decides the layout: a row
// that heads a submenu opens it, and the rows of the other two groups that follow go into it until
// the next Obj row. One exclusive group spans the menu and its submenus, so at most one object is
// marked in the whole tree.
void MapEditor::createObjectMenu(QWidget &window)
{
    mnu[2] = new QMenu(QStringLiteral("&Objet"), &window);
    mnu[2]->setObjectName(QStringLiteral("mnu_2"));
    mObjectMarks = new QActionGroup(this);
    mObjectMarks->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    int count = 0;
    const Catalogue::ObjectMenuItem *items = Catalogue::objectMenuItems(&count);
    QMenu *submenu = nullptr;
    for (int k = 0; k < count; ++k) {
        const auto &item = items[k];
        const QString caption = QString::fromUtf8(item.caption);
        const QString shortcut = QString::fromLatin1(item.shortcut);
        QAction *action = nullptr;
        // The item's number within its own group, not its place k in the table. It indexes the
        // member arrays and is what the click handlers receive, so it has to fit the array of its
        // group.
        const int i = item.index;
        if (item.group == Catalogue::MenuGroup::Obj) {
            if (item.submenuHead) {
                submenu = mnu[2]->addMenu(caption);
                action = submenu->menuAction();
            } else {
                // A plain item closes the submenu before it; without this, later rows of the other
                // groups would still be added there.
                submenu = nullptr;
                action = addItem(mnu[2], caption, shortcut);
            }
            mnuObj[i] = action;
            action->setObjectName(QStringLiteral("mnuObj_%1").arg(i));
            // A submenu head opens its submenu and takes no mark.
            if (!submenu) {
                action->setCheckable(true);
                mObjectMarks->addAction(action);
            }
            connect(action, &QAction::triggered, this, [this, i] { mnuObj_Click(i); });
        } else {
            QMenu *parentMenu = submenu ? submenu : mnu[2];
            action = addItem(parentMenu, caption, shortcut);
            action->setCheckable(true);
            mObjectMarks->addAction(action);
            if (item.group == Catalogue::MenuGroup::ObjGarde) {
                mnuObjGarde[i] = action;
                action->setObjectName(QStringLiteral("mnuObjGarde_%1").arg(i));
                connect(action, &QAction::triggered, this, [this, i] { mnuObjGarde_Click(i); });
            } else {
                // Reached for any group other than Obj and ObjGarde, so a new group in the
                // catalogue would need a branch of its own.
                mnuObjTele[i] = action;
                action->setObjectName(QStringLiteral("mnuObjTele_%1").arg(i));
                connect(action, &QAction::triggered, this, [this, i] { mnuObjTele_Click(i); });
            }
        }
    }
    // Only the mark is set: setChecked emits toggled and not triggered, so mnuObj_Click does not
    // run and the document's brush is left as it is.
    if (mnuObj[2])
        mnuObj[2]->setChecked(true);
}

// The order of the calls is the order of the menu, as createMarks and createStampMenu add to the
// end of mnu[3]. The menu must exist before either runs, and mMapTools before the registry is
// made.
void MapEditor::createBrushMenu(QWidget &window)
{
    mnu[3] = new QMenu(QStringLiteral("&Pinceau"), &window);
    mnu[3]->setObjectName(QStringLiteral("mnu_3"));
    mDensityMarks = new QActionGroup(this);
    mDensityMarks->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const struct
    {
        const char *caption;
        const char *shortcut;
    } brushItems[] = {{"Saupoudrer &legerement", "Shift+F1"},
                      {"&Saupoudrer", "Shift+F2"},
                      {"&Continu", "Shift+F3"}};
    for (int i = 0; i < 3; ++i) {
        mnuPinceau[i] = addItem(mnu[3], QString::fromUtf8(brushItems[i].caption),
                                QString::fromLatin1(brushItems[i].shortcut));
        mnuPinceau[i]->setObjectName(QStringLiteral("mnuPinceau_%1").arg(i));
        mnuPinceau[i]->setCheckable(true);
        mDensityMarks->addAction(mnuPinceau[i]);
        connect(mnuPinceau[i], &QAction::triggered, this, [this, i] { mnuPinceau_Click(i); });
    }
    mnu[3]->addSeparator();
    // Which cells a gesture covers, between the two separators; the density above still says
    // which of them are written.
    QAction *shapesEnd = mnu[3]->addSeparator();
    // The registry inserts its items before shapesEnd, so the shapes stay between the separators
    // whatever is added to the menu later.
    mToolRegistry = new MapToolRegistry(*mMapTools, *mnu[3], shapesEnd, this);
    registerTools();

    mnuSignaler = mnu[3]->addAction(QStringLiteral("Si&gnaler les problèmes dans une boîte"));
    mnuSignaler->setObjectName(QStringLiteral("mnuSignaler"));
    mnuSignaler->setCheckable(true);
    // With nothing stored the box is on. The state is restored before toggled is connected, so
    // reading the setting does not write it back.
    mnuSignaler->setChecked(QSettings().value(kReportAfterStrokeKey, true).toBool());
    connect(mnuSignaler, &QAction::toggled, this,
            [](bool on) { QSettings().setValue(kReportAfterStrokeKey, on); });
    createMarks();

    // As with the first object, this moves the mark without running mnuPinceau_Click, so no
    // density is sent to the document here.
    mnuPinceau[2]->setChecked(true);
    createStampMenu(*mnu[3]);
}

// The first three tools already belong to the controller and only get an item. The others are
// handed over as unique_ptr, and mSelectionTool and mPasteTool are plain pointers that do not own
// them. The paste tool goes straight to the controller, and so has no item in the menu.
void MapEditor::registerTools()
{
    // The shapes, in the order of their items.
    mToolRegistry->add(mMapTools->freeHandTool());
    mToolRegistry->add(mMapTools->rectangleTool());
    mToolRegistry->add(mMapTools->fillTool());
    mSelectionTool = &mToolRegistry->add(std::make_unique<SelectionTool>());
    mToolRegistry->add(std::make_unique<LineTool>());
    mToolRegistry->add(std::make_unique<HollowRectangleTool>());
    // Coller's, chosen by the paste itself.
    mPasteTool = static_cast<PasteTool *>(&mMapTools->addTool(std::make_unique<PasteTool>()));
    connect(mMapTools, &MapToolController::previewChanged, this, &MapEditor::followClipboardTools);
}

// Menu clicks and pickCode both end here. The mark and the brush are settled separately, so an
// item without a code can change the first and leave the second.
void MapEditor::chooseObject(Catalogue::MenuGroup group, QAction *item, int index)
{
    // The group moves the mark to the item; a submenu head (or a missing item) takes none, and
    // so leaves no item marked.
    if (item && item->isCheckable()) {
        item->setChecked(true);
    } else if (QAction *marked = mObjectMarks->checkedAction()) {
        // A click cannot clear the checked item of an exclusive group, but a call from code can.
        marked->setChecked(false);
    }
    // The submenu heads have no code: the brush stays.
    if (const auto code = Catalogue::codeOfMenuItem(group, index))
        mDocument.setBrush(*code);
}

// Goes from a code back to its menu item, then takes the same path as a click, so mark and brush
// agree. A code without an item changes nothing.
void MapEditor::pickCode(char code)
{
    if (const Catalogue::ObjectMenuItem *item = Catalogue::menuItemOfCode(code))
        chooseObject(item->group, objectItem(item->group, item->index), item->index);
}

// The ranges follow the arrays: Obj counts from 1 to 15, ObjGarde from 0 to 1, ObjTele from 1 to
// 4. Any other index gives null, which chooseObject takes as an item that cannot be marked.
QAction *MapEditor::objectItem(Catalogue::MenuGroup group, int index) const
{
    switch (group) {
    case Catalogue::MenuGroup::Obj:
        return index >= 1 && index <= 15 ? mnuObj[index] : nullptr;
    case Catalogue::MenuGroup::ObjGarde:
        return index >= 0 && index <= 1 ? mnuObjGarde[index] : nullptr;
    case Catalogue::MenuGroup::ObjTele:
        return index >= 1 && index <= 4 ? mnuObjTele[index] : nullptr;
    }
    return nullptr;
}

// An index out of range is dropped here, before chooseObject could clear the current mark.
void MapEditor::mnuObj_Click(int index)
{
    if (index >= 1 && index <= 15)
        chooseObject(Catalogue::MenuGroup::Obj, mnuObj[index], index);
}

void MapEditor::mnuObjGarde_Click(int index)
{
    if (index >= 0 && index <= 1)
        chooseObject(Catalogue::MenuGroup::ObjGarde, mnuObjGarde[index], index);
}

void MapEditor::mnuObjTele_Click(int index)
{
    if (index >= 1 && index <= 4)
        chooseObject(Catalogue::MenuGroup::ObjTele, mnuObjTele[index], index);
}

// Turns the item's index into a density: Shift+F2 is index 1 and sends 3. The range is checked
// before the array is read.
void MapEditor::mnuPinceau_Click(int index)
{
    static constexpr quint8 densities[] = {1, 3, 8};
    if (index < 0 || index > 2)
        return;
    mnuPinceau[index]->setChecked(true);
    mDocument.setBrushDensity(densities[index]);
}

} // namespace Vortalis
