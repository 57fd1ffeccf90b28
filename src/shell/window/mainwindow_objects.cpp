// The object and brush menus: what painting writes, how densely, and in which shape.
#include "mainwindow.h"

#include "document/catalogue.h"
#include "editing/maptoolcontroller.h"
#include "editing/selectiontool.h"

#include <QAction>
#include <QActionGroup>

namespace Vortalis {

void MainWindow::chooseObject(Catalogue::MenuGroup group, QAction *item, int index)
{
    // The group moves the mark to the item; a submenu head (or a missing item) takes none, and
    // so leaves no item marked.
    if (item && item->isCheckable()) {
        item->setChecked(true);
    } else if (QAction *marked = mObjectMarks->checkedAction()) {
        marked->setChecked(false);
    }
    // The submenu heads have no code: the brush stays.
    if (const auto code = Catalogue::codeOfMenuItem(group, index))
        mDocument->setBrush(*code);
}

void MainWindow::pickCode(char code)
{
    if (const Catalogue::ObjectMenuItem *item = Catalogue::menuItemOfCode(code))
        chooseObject(item->group, objectItem(item->group, item->index), item->index);
}

QAction *MainWindow::objectItem(Catalogue::MenuGroup group, int index) const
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

void MainWindow::mnuObj_Click(int index)
{
    if (index >= 1 && index <= 15)
        chooseObject(Catalogue::MenuGroup::Obj, mnuObj[index], index);
}

void MainWindow::mnuObjGarde_Click(int index)
{
    if (index >= 0 && index <= 1)
        chooseObject(Catalogue::MenuGroup::ObjGarde, mnuObjGarde[index], index);
}

void MainWindow::mnuObjTele_Click(int index)
{
    if (index >= 1 && index <= 4)
        chooseObject(Catalogue::MenuGroup::ObjTele, mnuObjTele[index], index);
}

void MainWindow::mnuPinceau_Click(int index)
{
    static constexpr quint8 densities[] = {1, 3, 8};
    if (index < 0 || index > 2)
        return;
    mnuPinceau[index]->setChecked(true);
    mDocument->setBrushDensity(densities[index]);
}

void MainWindow::mnuForme_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    MapTool *const tools[] = {&mapTools->freeHandTool(), &mapTools->rectangleTool(),
                              &mapTools->fillTool(), selectionTool};
    // The group keeps the one mark; a rectangle being dragged, or a selection, ends with the
    // shape.
    mnuForme[index]->setChecked(true);
    mapTools->setCurrentTool(*tools[index]);
}

} // namespace Vortalis
