// The object and brush menus: what painting writes, and how densely.
#include "mainwindow.h"

#include "document/catalogue.h"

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
        mDocument->editingState().Brush = *code;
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
    mDocument->editingState().BrushDensity = densities[index];
}

} // namespace Vortalis
