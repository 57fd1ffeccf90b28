// The object and brush menus: what painting writes, how densely, and in which shape.
#include "mainwindow.h"

#include "document/catalogue.h"
#include "editing/mappage.h"

#include <QAction>

namespace Vortalis {

namespace {

void setChecked(QAction *action, bool checked)
{
    // A missing item is no reason to stop choosing.
    if (action)
        action->setChecked(checked);
}

} // namespace

void MainWindow::clearObjectChecks()
{
    for (int i = 1; i <= 15; ++i)
        setChecked(mnuObj[i], false);
    for (QAction *action : mnuObjGarde)
        setChecked(action, false);
    for (int i = 1; i <= 4; ++i)
        setChecked(mnuObjTele[i], false);
}

void MainWindow::chooseObject(Catalogue::MenuGroup group, QAction *item, int index)
{
    clearObjectChecks();
    setChecked(item, true);
    // The submenu heads have no code: the brush stays.
    if (const auto code = Catalogue::codeOfMenuItem(group, index))
        mStore.Brush = *code;
    // A shortcut pressed while the pointer rests on the map shows the new brush at once.
    if (mapPage)
        showHoverAt(mapPage->preview().hoverCell());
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
    for (QAction *action : mnuPinceau)
        setChecked(action, false);
    setChecked(mnuPinceau[index], true);
    mStore.BrushDensity = densities[index];
}

void MainWindow::mnuForme_Click(int index)
{
    static constexpr MapShape::Kind kinds[]
            = {MapShape::Kind::FreeHand, MapShape::Kind::Rectangle, MapShape::Kind::Fill};
    if (index < 0 || index > 2)
        return;
    // The group keeps the one mark; a rectangle being dragged ends with the shape.
    setChecked(mnuForme[index], true);
    mShape.setKind(kinds[index]);
    showShapeDrag();
}

} // namespace Vortalis
