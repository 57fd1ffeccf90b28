// The rule status of every level and the pages that show it: the overview on the blank page and
// the level page's list of problems.
#include "mainwindow.h"

#include "shell/pages/levelpage.h"
#include "shell/pages/overviewpage.h"
#include "shell/tree/leveltreemodel.h"

#include <QTreeView>

namespace Vortalis {

void MainWindow::levelStatusChanged()
{
    switch (shownPage()) {
    case Page::Overview:
        refreshOverview();
        break;
    case Page::Level:
        showLevelProblems();
        break;
    default:
        break;
    }
}

void MainWindow::refreshOverview()
{
    overviewPage->showMap(store().Fichier, *mStatus);
}

void MainWindow::showLevelProblems()
{
    levelPage->showProblems(mStatus->problems(store().CurLevel));
    levelPage->showWarnings(mStatus->warnings(store().CurLevel), mStatus->warningsReported());
    showLevelCounts();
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
