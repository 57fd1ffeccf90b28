// The selected cells of the map page: the selection and paste tools, and cut, copy, paste and
// erase through the system clipboard, each change one step of the history.
#include "mainwindow.h"

#include "cellclipboard.h"
#include "editing/mapcells.h"
#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "editing/pastetool.h"
#include "editing/selectiontool.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScopedValueRollback>

namespace Vortalis {

// The controller takes ownership of both tools; the window keeps plain pointers to them for the
// rest of this code. selection() and pendingPaste() follow those pointers unchecked, so this must
// have run before either is called.
void MainWindow::createClipboardTools()
{
    selectionTool
            = static_cast<SelectionTool *>(&mapTools->addTool(std::make_unique<SelectionTool>()));
    pasteTool = static_cast<PasteTool *>(&mapTools->addTool(std::make_unique<PasteTool>()));
    connect(mapTools, &MapToolController::previewChanged, this, &MainWindow::followClipboardTools);
}

void MainWindow::createClipboardItems()
{
    const auto item = [this](const QString &caption, QList<QKeySequence> keys) {
        QAction *action = mnuEdition->addAction(caption);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };
    const auto key = [](const char *text) {
        return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
    };
    mnuCouper = item(QStringLiteral("Co&uper"), {key("Ctrl+X")});
    mnuCopier = item(QStringLiteral("&Copier"), {key("Ctrl+C")});
    // Ctrl+V chooses the vertical guards.
    mnuColler = item(QStringLiteral("C&oller"), {key("Shift+Ins"), key("Ctrl+Shift+V")});
    mnuEffacer = item(QStringLiteral("&Effacer"), {key("Del")});
    mnuEdition->addSeparator();
    mnuToutSelectionner = item(QStringLiteral("&Tout sélectionner"), {key("Ctrl+A")});
    connect(mnuCouper, &QAction::triggered, this, &MainWindow::cutCells);
    connect(mnuCopier, &QAction::triggered, this, &MainWindow::copyCells);
    connect(mnuColler, &QAction::triggered, this, &MainWindow::pasteCells);
    connect(mnuEffacer, &QAction::triggered, this, &MainWindow::eraseCells);
    connect(mnuToutSelectionner, &QAction::triggered, this, &MainWindow::selectAllCells);

    // Made before the first updateClipboardItems below, which asks it whether a paste is possible.
    mCellClipboard = new CellClipboard(this);
    connect(mCellClipboard, &CellClipboard::canPasteChanged, this,
            &MainWindow::updateClipboardItems);
    // Whether Coller can do anything is worth a question to the clipboard only when it shows.
    connect(mnuEdition, &QMenu::aboutToShow, mCellClipboard, &CellClipboard::ask);
    updateClipboardItems();
}

const MapSelection &MainWindow::selection() const
{
    return selectionTool->state();
}

const MapPaste &MainWindow::pendingPaste() const
{
    return pasteTool->state();
}

void MainWindow::updateClipboardItems()
{
    // A preview signal can get here through followClipboardTools before the menu items are made.
    if (!mnuCouper)
        return;
    // The enabled state doubles as the precondition of copyCells, cutCells and eraseCells: they
    // test it and then dereference cells() without another check. Coller does not depend on the
    // page, since pasteCells brings up the map page itself.
    const bool selected = selectionTool && shownPage() == Page::Map
            && &mapTools->currentTool() == selectionTool && selectionTool->cells();
    for (QAction *action : {mnuCouper, mnuCopier, mnuEffacer})
        action->setEnabled(selected);
    mnuColler->setEnabled(mCellClipboard->canPaste());
}

void MainWindow::followClipboardTools()
{
    // A paste tool that is current, no longer active and has placed nothing has had its paste
    // given up: the tool used before comes back, or the free hand if none was noted. A placed
    // paste is left for selectPastedCells.
    if (&mapTools->currentTool() == pasteTool && !pasteTool->state().active()
        && !pasteTool->placed()) {
        MapTool *previous = std::exchange(mToolBeforePaste, nullptr);
        mapTools->setCurrentTool(previous ? *previous : mapTools->freeHandTool());
        return;
    }
    updateClipboardItems();
}

void MainWindow::selectPastedCells()
{
    if (const auto placed = pasteTool->takePlaced()) {
        // The paste ended in a selection, so there is no earlier tool to go back to.
        mToolBeforePaste = nullptr;
        mnuForme_Click(3);
        selectionTool->select(placed);
        mapTools->updatePreview();
    }
}

void MainWindow::changeCells(const std::function<void()> &change)
{
    // As a stroke: the change and the wall repair of the redraw that follows make one step,
    // and the page is drawn once, by that redraw.
    mDocument->beginStroke();
    {
        // The inner block gives the flag its former value back before redrawAfterStroke runs.
        const QScopedValueRollback<bool> drawing(mMapPageDraws, true);
        change();
    }
    redrawAfterStroke();
    mDocument->endStroke();
}

// True only if the map page is on show at the end, which is why the page is asked again after
// chooseNode. CurLevel counts from 0 and the tree keys from 1: with 5 levels, index 4 gives key 5,
// and index 5 is refused.
bool MainWindow::showCurrentMapPage()
{
    if (shownPage() == Page::Map)
        return true;
    const int level = store().CurLevel;
    if (level < 0 || level >= store().levelCount())
        return false;
    chooseNode(LevelTreeModel::keyOf(LevelTreeModel::Map, level + 1));
    return shownPage() == Page::Map;
}

void MainWindow::copyCells()
{
    if (!mnuCopier->isEnabled())
        return;
    mCellClipboard->put(CellBlock::fromLevel(store(), store().CurLevel, *selectionTool->cells()));
}

void MainWindow::cutCells()
{
    if (!mnuCouper->isEnabled())
        return;
    // Copied first, while the cells still hold their contents.
    copyCells();
    const QRect cells = *selectionTool->cells();
    // A move under way ends here: its cells are cut where they lie.
    selectionTool->select(cells);
    changeCells([&] { mDocument->clearCells(store().CurLevel, cells, Document::Cut); });
    mapTools->updatePreview();
}

void MainWindow::eraseCells()
{
    if (!mnuEffacer->isEnabled())
        return;
    // A copy of the rectangle, since select() below changes the state it is read from. Unlike a
    // cut, the clipboard is left as it was.
    const QRect cells = *selectionTool->cells();
    selectionTool->select(cells);
    changeCells([&] { mDocument->clearCells(store().CurLevel, cells, Document::Erase); });
    mapTools->updatePreview();
}

// Hands the block to the paste tool instead of writing it to the level here.
void MainWindow::pasteCells()
{
    // Taken now: what the clipboard holds later does not change this paste.
    QString error;
    std::optional<CellBlock> block = mCellClipboard->take(&error);
    if (!block) {
        mPrompter.warn(error);
        return;
    }
    if (!showCurrentMapPage())
        return;
    // The block starts at the top left cell when the pointer is over no cell.
    QPoint at(0, 0);
    // From screen to page, then from the page's corner to that of its contents: a pointer at (50,
    // 30) on a page whose contents begin at (2, 2) gives (48, 28).
    const QPointF pointer = QPointF(mapPage->mapFromGlobal(QCursor::pos()))
            - QPointF(mapPage->contentsRect().topLeft());
    if (const auto cell = MapCells::cellAt(pointer))
        at = *cell;
    MapTool &current = mapTools->currentTool();
    // A second paste while one is pending keeps the tool noted by the first; otherwise the paste
    // tool would be its own way back.
    if (&current != pasteTool)
        mToolBeforePaste = &current;
    // Started before it becomes current: followClipboardTools would take a current but inactive
    // paste tool for an abandoned paste.
    pasteTool->start(std::move(*block), at);
    mapTools->setCurrentTool(*pasteTool);
    mapTools->updatePreview();
}

void MainWindow::selectAllCells()
{
    if (!showCurrentMapPage())
        return;
    mnuForme_Click(3);
    // QRect takes a width and a height here, so the last cell is (kColumnCount - 1, kRowCount -
    // 1).
    selectionTool->select(QRect(0, 0, kColumnCount, kRowCount));
    mapTools->updatePreview();
}

} // namespace Vortalis
