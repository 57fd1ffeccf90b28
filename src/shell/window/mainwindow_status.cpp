// The rule status of every level and the pages that show it: the overview on the blank page and
// the level page's list of problems.
#include "mainwindow.h"

#include "levelchoice.h"

#include "shell/pages/levelpage.h"
#include "shell/pages/overviewpage.h"
#include "shell/tree/leveltreemodel.h"

#include <QItemSelectionModel>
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
    // One node chosen, whatever keys are held: Ctrl+D must not add the copy to a choice.
    Tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    onNodeClicked(index);
}

void MainWindow::selectShownNode()
{
    const int number = store().CurLevel + 1;
    QModelIndex index;
    switch (shownPage()) {
    case Page::Level:
        index = mTreeModel->nodeIndex(LevelTreeModel::Level, number);
        break;
    case Page::Map:
        index = mTreeModel->nodeIndex(LevelTreeModel::Map, number);
        break;
    case Page::Scenario:
        index = mTreeModel->nodeIndex(LevelTreeModel::Scenario, number);
        break;
    case Page::Overview:
    case Page::None:
        break;
    }
    // Levels chosen together (moved as a block) stay chosen: only the current row follows.
    if (mLevelChoice && mLevelChoice->count() > 1) {
        if (index.isValid())
            Tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    // Whatever keys are held: after Ctrl+Z the row would be toggled out of the highlight.
    if (index.isValid()) {
        Tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        Tree->setCurrentIndex(index);
        Tree->clearSelection();
    }
}

} // namespace Vortalis
