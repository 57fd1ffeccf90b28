// The overview: the grid of level thumbnails on the blank page, "Vue d'ensemble" that shows it
// at any time, and a thumbnail leading to its level's map page.
#include "mainwindow.h"

#include "editing/changedlevels.h"
#include "shell/map/mapeditor.h"
#include "shell/pages/levelfiltermodel.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/overviewpage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>
#include <QListView>
#include <QMenu>

namespace Vortalis {

void MainWindow::createOverviewItem()
{
    mnu[1]->addSeparator();
    mnuVueEnsemble = mnu[1]->addAction(QStringLiteral("&Vue d'ensemble"));
    mnuVueEnsemble->setObjectName(QStringLiteral("mnuVueEnsemble"));
    mnuVueEnsemble->setShortcut(QKeySequence(QStringLiteral("Ctrl+E"), QKeySequence::PortableText));
    mnuVueEnsemble->setShortcutContext(Qt::WindowShortcut);
    connect(mnuVueEnsemble, &QAction::triggered, this, &MainWindow::showOverview);
}

void MainWindow::createOverview()
{
    mThumbnails = new LevelThumbnailModel(*mDocument, this);
    // Made once the tree and the thumbnails follow the document, so that its marks change after
    // their rows are where the document's levels now are.
    mChangedLevels = new ChangedLevels(*mDocument, this);
    mTreeModel->setChangeSource(mChangedLevels);
    mThumbnails->setChangeSource(mChangedLevels);
    mLevelFilter = new LevelFilterModel(*mDocument, this);
    mLevelFilter->setSourceModel(mThumbnails);
    overviewPage->setLevels(mLevelFilter);
    connect(overviewPage, &OverviewPage::levelChosen, this, [this](int number, bool byMouse) {
        if (byMouse)
            mMapEditor->ignoreClickTail();
        chooseNode(LevelTreeModel::keyOf(LevelTreeModel::Map, number));
    });
}

void MainWindow::showOverview()
{
    storeScenarioPage();
    refreshOverview();
    showPage(Page::Overview);
    overviewPage->showLevel(store().CurLevel);
    overviewPage->grid->setFocus();
}

} // namespace Vortalis
