// The rule status of every level and the pages that show it: the overview on the blank page and
// the level page's list of problems.
#include "mainwindow.h"

#include "levelpage.h"
#include "leveltreemodel.h"
#include "overviewpage.h"

#include <QTreeView>

namespace Vortalis {

void MainWindow::noteChange(Change change, int level)
{
    switch (change) {
    case Change::Cells:
        mStatus.levelCellsChanged(level);
        break;
    case Change::Inserted:
        mStatus.levelInserted(level);
        break;
    case Change::Removed:
        mStatus.levelRemoved(level);
        break;
    case Change::Replaced:
        mStatus.documentReplaced();
        break;
    }
}

void MainWindow::levelStatusChanged()
{
    switch (shownPage()) {
    case 0:
        refreshOverview();
        break;
    case 1:
        showLevelProblems();
        break;
    default:
        break;
    }
}

void MainWindow::refreshOverview()
{
    overviewPage->showMap(mStore.Fichier, mStatus);
}

void MainWindow::showLevelProblems()
{
    levelPage->showProblems(mStatus.problems(mStore.CurLevel));
}

void MainWindow::chooseNode(const QString &key)
{
    const QModelIndex index = node(key);
    if (!index.isValid())
        return;
    Tree->setCurrentIndex(index);
    onNodeClicked(index);
}

} // namespace Vortalis
