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

void MainWindow::mnuObj_Click(int index)
{
    if (index < 1 || index > 15)
        return;
    clearObjectChecks();
    setChecked(mnuObj[index], true);
    // The submenu heads have no code: the brush stays.
    if (const auto code = Catalogue::codeOfMenuItem(Catalogue::MenuGroup::Obj, index))
        mStore.Brush = *code;
}

void MainWindow::mnuObjGarde_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    clearObjectChecks();
    setChecked(mnuObjGarde[index], true);
    if (const auto code = Catalogue::codeOfMenuItem(Catalogue::MenuGroup::ObjGarde, index))
        mStore.Brush = *code;
}

void MainWindow::mnuObjTele_Click(int index)
{
    if (index < 1 || index > 4)
        return;
    clearObjectChecks();
    setChecked(mnuObjTele[index], true);
    if (const auto code = Catalogue::codeOfMenuItem(Catalogue::MenuGroup::ObjTele, index))
        mStore.Brush = *code;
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

} // namespace Vortalis
