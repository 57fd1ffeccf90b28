// The selected cells of the map page: the selection tool's gestures, moving cells, and cut,
// copy, paste and erase through the system clipboard, each change one step of the history.
#include "mainwindow.h"

#include "cellclipboard.h"
#include "document/catalogue.h"
#include "editing/mappage.h"
#include "leveltreemodel.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScopedValueRollback>
#include <QShortcut>

namespace Vortalis {

namespace {

// The rectangle of the whole map in cell units, one unit a cell, with (0, 0) as the top left cell.
const QRect &grid()
{
    static const QRect rect(0, 0, kColumnCount, kRowCount);
    return rect;
}

// Gives one tile number per cell, in the order the block holds its codes. The decor is needed
// because the tile is looked up from code and decor together.
std::vector<int> sheetCellsOf(const CellBlock &block, int decor)
{
    std::vector<int> cells;
    cells.reserve(size_t(block.cells().size()));
    for (const char code : block.cells())
        cells.push_back(Catalogue::sheetCell(code, decor));
    return cells;
}

} // namespace

// Needs mnuEdition to exist already. The closing updateClipboardItems comes last because it reads
// mCellClipboard without a null check once mnuCouper is set.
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

    mCellClipboard = new CellClipboard(this);
    connect(mCellClipboard, &CellClipboard::canPasteChanged, this,
            &MainWindow::updateClipboardItems);

    // Escape drops the selection or the floating paste, wherever the keyboard focus is.
    mCancelSelection = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    mCancelSelection->setContext(Qt::WindowShortcut);
    // Disabled until showSelection finds something to drop; an enabled window-wide shortcut would
    // take Escape away from the other controls.
    mCancelSelection->setEnabled(false);
    connect(mCancelSelection, &QShortcut::activated, this, &MainWindow::clearSelection);
    updateClipboardItems();
}

void MainWindow::updateClipboardItems()
{
    // The actions are null until createClipboardItems has run, and showSelection may come here
    // earlier.
    if (!mnuCouper)
        return;
    // A floating paste turns these three off even when cells are selected, as its block is not yet
    // part of the level.
    const bool selected = shownPage() == kMapPageIndex && mSelection.cells() && !mPaste.active();
    for (QAction *action : {mnuCouper, mnuCopier, mnuEffacer})
        action->setEnabled(selected);
    // Depends on the clipboard alone, not on the page shown, because pasteCells brings up the map
    // page itself.
    mnuColler->setEnabled(mCellClipboard->canPaste());
}

// Brings the map page, the Escape shortcut and the menu items in line with mSelection and mPaste;
// call it after changing either. A floating paste takes precedence over a move being dragged.
void MainWindow::showSelection()
{
    if (mapPage) {
        std::optional<QRect> floating;
        if (mPaste.active()) {
            const CellBlock &block = mPaste.block();
            floating = QRect(mPaste.topLeft(), QSize(block.width(), block.height()));
        } else if (mSelection.gesture() == MapSelection::Gesture::Moving
                   && !mSelection.moveOffset().isNull()) {
            // The cells selected at the start of the drag, shifted by the drag so far: a selection
            // at column 2, row 3 with an offset of (4, 0) is drawn at column 6, row 3.
            floating = mSelection.cells()->translated(mSelection.moveOffset());
        }
        mapPage->showFloating(floating, floating ? mFloatingTiles : std::vector<int>());
        // The outline of a paste is cut at the map's edge while its tiles keep their full
        // rectangle: a block 5 wide that starts 3 columns before the right edge gets an outline 3
        // wide.
        mapPage->showSelection(floating && mPaste.active() ? floating->intersected(grid())
                                                           : mSelection.outline());
    }
    if (mCancelSelection)
        mCancelSelection->setEnabled(mSelection.cells()
                                     || mSelection.gesture() != MapSelection::Gesture::None
                                     || mPaste.active());
    updateClipboardItems();
}

// Call this before showSelection whenever a paste or move begins, since showSelection passes on
// the stored tiles without looking them up. They use the decor the current level has at this
// moment.
void MainWindow::keepFloatingTiles(const CellBlock &block)
{
    mFloatingTiles = sheetCellsOf(block, store().levelDecor(store().CurLevel));
}

void MainWindow::clearSelection()
{
    mSelection.clear();
    mPaste.cancel();
    showSelection();
}

void MainWindow::changeCells(const std::function<void()> &change)
{
    // As a stroke: the change and the wall repair of the redraw that follows make one step,
    // and the page is drawn once, by that redraw.
    mDocument->beginStroke();
    {
        // The inner scope ends before ReDrawMap, so the redraw runs with the flag back at its
        // former value.
        const QScopedValueRollback<bool> drawing(mMapPageDraws, true);
        change();
    }
    ReDrawMap();
    MapStroke::end(*mDocument);
}

// Returns true only when the map page is on show at the end, so callers can go on to use it.
bool MainWindow::showCurrentMapPage()
{
    if (shownPage() == kMapPageIndex)
        return true;
    const int level = store().CurLevel;
    if (level < 0 || level >= store().levelCount())
        return false;
    // CurLevel counts from 0 and the tree's keys from 1: CurLevel 0 asks for the map node of level
    // 1.
    chooseNode(LevelTreeModel::keyOf(LevelTreeModel::Map, level + 1));
    return shownPage() == kMapPageIndex;
}

void MainWindow::copyCells()
{
    if (shownPage() != kMapPageIndex || !mSelection.cells())
        return;
    mCellClipboard->put(CellBlock::fromLevel(store(), store().CurLevel, *mSelection.cells()));
}

void MainWindow::cutCells()
{
    if (shownPage() != kMapPageIndex || !mSelection.cells())
        return;
    // Copying comes first, as clearing the cells would leave nothing to put on the clipboard.
    copyCells();
    const QRect cells = *mSelection.cells();
    mSelection.select(cells);
    changeCells([&] { mDocument->clearCells(store().CurLevel, cells, Document::Cut); });
    showSelection();
}

void MainWindow::eraseCells()
{
    if (shownPage() != kMapPageIndex || !mSelection.cells())
        return;
    const QRect cells = *mSelection.cells();
    mSelection.select(cells);
    changeCells([&] { mDocument->clearCells(store().CurLevel, cells, Document::Erase); });
    showSelection();
}

// Starts a floating paste without touching the level; the cells are written by the left press that
// selectionMouseDown handles.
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
    cancelShape();
    mSelection.clear();
    QPoint at(0, 0);
    // The pointer is made relative to the contents area, without the page's frame. When it lies
    // over no cell, the block starts at (0, 0).
    const QPointF pointer = QPointF(mapPage->mapFromGlobal(QCursor::pos()))
            - QPointF(mapPage->contentsRect().topLeft());
    if (const auto cell = MapShape::cellAt(pointer))
        at = *cell;
    // Must precede the std::move below, which hands the block over to mPaste.
    keepFloatingTiles(*block);
    mPaste.start(std::move(*block), at);
    showHoverAt(std::nullopt);
    showSelection();
}

void MainWindow::selectAllCells()
{
    if (!showCurrentMapPage())
        return;
    // A paste left floating would keep cut, copy and erase disabled despite the new selection.
    mPaste.cancel();
    mnuForme_Click(3);
    mSelection.select(grid());
    showSelection();
}

// Returns false only when no paste floats and the shape chosen is not the selection; any other
// press counts as handled, even if it changes nothing.
bool MainWindow::selectionMouseDown(int button, QPointF position)
{
    if (mPaste.active()) {
        if (button != Qt::LeftButton)
            return true;
        // Copied, because mPaste is cancelled before the block is written. A press that yields no
        // cell leaves the paste floating.
        const CellBlock block = mPaste.block();
        const auto at = mPaste.press(position);
        if (!at)
            return true;
        mPaste.cancel();
        QRect placed;
        changeCells([&] { placed = mDocument->pasteCells(store().CurLevel, *at, block); });
        // The pasted cells are selected, so that they can be moved at once.
        mnuForme_Click(3);
        mSelection.select(placed);
        showSelection();
        return true;
    }
    if (mShape.kind() != MapShape::Kind::Selection)
        return false;
    showHoverAt(std::nullopt);
    if (button == Qt::RightButton)
        pickCell(position);
    else if (button == Qt::LeftButton && mSelection.press(position)) {
        // The cells a move drags are the same all the way: their tiles are looked up once.
        if (mSelection.gesture() == MapSelection::Gesture::Moving)
            keepFloatingTiles(CellBlock::fromLevel(store(), store().CurLevel, *mSelection.cells()));
        showSelection();
    }
    return true;
}

// Redraws only when the paste or selection reports a change, so pointer moves without effect cost
// no drawing.
bool MainWindow::selectionMouseMove(QPointF position)
{
    if (mPaste.active()) {
        if (mPaste.move(position))
            showSelection();
        return true;
    }
    if (mShape.kind() != MapShape::Kind::Selection)
        return false;
    if (mSelection.move(position))
        showSelection();
    return true;
}

bool MainWindow::selectionMouseUp(int button, QPointF position)
{
    // A paste is placed on the press, so a release while one still floats has nothing to do.
    if (mPaste.active())
        return true;
    if (mShape.kind() != MapShape::Kind::Selection)
        return false;
    if (button != Qt::LeftButton)
        return true;
    const MapSelection::Release release = mSelection.release(position);
    if (release.move) {
        // The document changes only here, at the end of the drag, so the whole move is one step of
        // the history however many positions it passed through.
        changeCells([&] { mDocument->moveCells(store().CurLevel, release.from, release.offset); });
    }
    showSelection();
    return true;
}

} // namespace Vortalis
