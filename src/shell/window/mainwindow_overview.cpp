// The overview: the grid of level thumbnails on the blank page, "Vue d'ensemble" that shows it
// at any time, and a thumbnail leading to its level's map page.
#include "mainwindow.h"

#include "editing/changedlevels.h"
#include "editing/mappage.h"
#include "shell/pages/levelfiltermodel.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/overviewpage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QStyleHints>

#include <utility>

namespace Vortalis {

void MainWindow::createOverviewItem()
{
    mnu[1]->addSeparator();
    mnuVueEnsemble = mnu[1]->addAction(QStringLiteral("&Vue d'ensemble"));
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
            mThumbnailClick.start();
        chooseNode(LevelTreeModel::keyOf(LevelTreeModel::Map, number));
    });
    mapPage->installEventFilter(this);
}

void MainWindow::showOverview()
{
    storeScenarioPage();
    refreshOverview();
    showPage(Page::Overview);
    overviewPage->showLevel(store().CurLevel);
    overviewPage->grid->setFocus();
}

bool MainWindow::isClickTail(QEvent *event)
{
    // The map page shows under the pointer at the first click's release; the second click of
    // the double click comes within the desktop's interval for one.
    const bool soon = mThumbnailClick.isValid()
            && mThumbnailClick.elapsed()
                    < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mInClickTail = soon;
        mThumbnailClick.invalidate();
        return mInClickTail;
    case QEvent::MouseButtonDblClick:
        // It follows the press it completes.
        mInClickTail = mInClickTail || soon;
        mThumbnailClick.invalidate();
        return mInClickTail;
    case QEvent::MouseMove:
        return mInClickTail;
    case QEvent::MouseButtonRelease:
        return std::exchange(mInClickTail, false);
    default:
        break;
    }
    return false;
}

} // namespace Vortalis
