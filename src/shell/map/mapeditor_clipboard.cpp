// The selected cells of the map page: the selection and paste tools, and cut, copy, paste and
// erase through the system clipboard, each change one step of the history.
#include "mapeditor.h"

#include "cellclipboard.h"
#include "editing/codereplace.h"
#include "editing/document.h"
#include "editing/mapcells.h"
#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "editing/pastetool.h"
#include "editing/selectiontool.h"
#include "maptoolregistry.h"
#include "ui/prompter.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScopedValueRollback>

namespace Vortalis {

// Builds the items and the clipboard before the first updateClipboardItems, which reads them all
// once mnuCouper is set. The transform items go in last, below these.
void MapEditor::addClipboardItems(QMenu &menu)
{
    const auto item = [&menu](const char *name, const QString &caption, QList<QKeySequence> keys) {
        QAction *action = menu.addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        // The shortcuts answer wherever the focus is in the window, not just on the map page; a
        // disabled item does not answer its keys.
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };
    const auto key = [](const char *text) {
        return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
    };
    mnuCouper = item("mnuCouper", QStringLiteral("Co&uper"), {key("Ctrl+X")});
    mnuCopier = item("mnuCopier", QStringLiteral("&Copier"), {key("Ctrl+C")});
    // Ctrl+V chooses the vertical guards.
    mnuColler
            = item("mnuColler", QStringLiteral("C&oller"), {key("Shift+Ins"), key("Ctrl+Shift+V")});
    mnuEffacer = item("mnuEffacer", QStringLiteral("&Effacer"), {key("Del")});
    menu.addSeparator();
    mnuToutSelectionner
            = item("mnuToutSelectionner", QStringLiteral("&Tout sélectionner"), {key("Ctrl+A")});
    mnuSemblables = item("mnuSemblables", QStringLiteral("Sélectionner les &semblables"), {});
    connect(mnuSemblables, &QAction::triggered, this, &MapEditor::selectSameCells);
    connect(mnuCouper, &QAction::triggered, this, &MapEditor::cutCells);
    connect(mnuCopier, &QAction::triggered, this, &MapEditor::copyCells);
    connect(mnuColler, &QAction::triggered, this, &MapEditor::pasteCells);
    connect(mnuEffacer, &QAction::triggered, this, &MapEditor::eraseCells);
    connect(mnuToutSelectionner, &QAction::triggered, this, &MapEditor::selectAllCells);

    mCellClipboard = new CellClipboard(this);
    connect(mCellClipboard, &CellClipboard::canPasteChanged, this,
            &MapEditor::updateClipboardItems);
    // Whether Coller can do anything is worth a question to the clipboard only when it shows.
    connect(&menu, &QMenu::aboutToShow, mCellClipboard, &CellClipboard::ask);
    updateClipboardItems();
    addTransformItems(menu);
}

const MapSelection &MapEditor::selection() const
{
    return mSelectionTool->state();
}

const MapPaste &MapEditor::pendingPaste() const
{
    return mPasteTool->state();
}

void MapEditor::updateClipboardItems()
{
    // The items are made together, so mnuCouper stands for the lot: a call that comes before
    // addClipboardItems changes nothing.
    if (!mnuCouper)
        return;
    // copyCells and clearSelectedCells dereference cells() without a test of their own; they rely
    // on this condition, through the enabled state of their items.
    const bool selected
            = mOnShow && &mMapTools->currentTool() == mSelectionTool && mSelectionTool->cells();
    for (QAction *action : {mnuCouper, mnuCopier, mnuEffacer})
        action->setEnabled(selected);
    mnuColler->setEnabled(mCellClipboard->canPaste());
}

void MapEditor::followClipboardTools()
{
    // mPasteFloating holds the state last announced, so the signal goes out when a paste begins or
    // stops and not at every change of the preview.
    if (pasteFloating() != mPasteFloating) {
        mPasteFloating = !mPasteFloating;
        emit pasteFloatingChanged();
    }
    // The paste tool is still current but holds no block and has placed none: the paste was given
    // up. One that landed is left to selectPastedCells, which takes its cells at the release.
    if (&mMapTools->currentTool() == mPasteTool && !mPasteTool->state().active()
        && !mPasteTool->placed()) {
        MapTool *previous = std::exchange(mToolBeforePaste, nullptr);
        mMapTools->setCurrentTool(previous ? *previous : mMapTools->freeHandTool());
        return;
    }
    updateClipboardItems();
}

void MapEditor::selectPastedCells()
{
    // Empty after a release that placed nothing to select, so the strokes of the other tools pass
    // through here unchanged.
    if (const auto placed = mPasteTool->takePlaced()) {
        mToolBeforePaste = nullptr;
        mToolRegistry->choose(*mSelectionTool);
        mSelectionTool->select(placed);
        mMapTools->updatePreview();
    }
}

void MapEditor::changeCells(const std::function<void()> &change)
{
    // As a stroke: the change and the wall repair of the redraw that follows make one step,
    // and the page is drawn once, by that redraw.
    mDocument.beginStroke();
    {
        // Keeps onLevelChanged from drawing while the change runs; the guard ends with this block,
        // before the redraw.
        const QScopedValueRollback<bool> drawing(mMapPageDraws, true);
        change();
    }
    // Must stay ahead of endStroke: the wall repair happens in here and would otherwise fall
    // outside the step.
    redrawAfterStroke();
    mDocument.endStroke();
}

bool MapEditor::pasteFloating() const
{
    return &mMapTools->currentTool() == mPasteTool && mPasteTool->state().active();
}

bool MapEditor::endFloatingPaste()
{
    if (!pasteFloating())
        return false;
    // The tool kept in mToolBeforePaste is not restored here but in followClipboardTools, once the
    // paste tool no longer holds a block.
    mMapTools->cancel();
    return true;
}

bool MapEditor::showCurrentMapPage()
{
    // The window answers the signal by showing the page and calling setOnShow, so mOnShow is read
    // again afterwards. It stays false when there is no current level, and the callers then give
    // up.
    if (!mOnShow)
        emit mapPageWanted();
    return mOnShow;
}

void MapEditor::copyCells()
{
    if (!mnuCopier->isEnabled())
        return;
    const LevelStore &store = mDocument.store();
    const QRect box = *mSelectionTool->cells();
    CellBlock block = CellBlock::fromLevel(store, store.CurLevel, box);
    if (mSelectionTool->state().isSet()) {
        // A set travels as its rectangle, the cells left out of it as floor.
        const CellSet set = mSelectionTool->state().cellSet();
        QByteArray codes = block.cells();
        for (int row = 0; row < box.height(); ++row) {
            for (int column = 0; column < box.width(); ++column) {
                // The set is asked in level coordinates, the codes run row by row from the box's
                // corner. With a box 4 wide at column 3, row 5, the level's cell at row 6, column
                // 5 is row 1, column 2 of the box, so index 1 * 4 + 2 = 6.
                if (!set.contains(box.top() + row, box.left() + column))
                    codes[row * box.width() + column] = ' ';
            }
        }
        block = CellBlock(box.width(), box.height(), codes);
    }
    mCellClipboard->put(block);
}

// A rectangle is cleared by one call, a set by a list of writes handed over together; both go
// through changeCells, so either is one step. The kind names that step in the history.
void MapEditor::clearSelectedCells(int kind)
{
    const MapSelection &selection = mSelectionTool->state();
    const int level = mDocument.store().CurLevel;
    if (!selection.isSet()) {
        // A copy, because the select below changes the state these cells are read from.
        const QRect cells = *mSelectionTool->cells();
        // A move under way ends here: its cells are cleared where they lie.
        mSelectionTool->select(cells);
        changeCells([&] { mDocument.clearCells(level, cells, Document::StepKind(kind)); });
        mMapTools->updatePreview();
        return;
    }
    const CellSet set = selection.cellSet();
    std::vector<CellWrite> writes;
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            if (set.contains(row, column))
                writes.push_back({qint8(row), qint8(column), ' '});
        }
    }
    changeCells([&] { mDocument.writeCells(level, writes, Document::stepName(kind)); });
    mMapTools->updatePreview();
}

void MapEditor::cutCells()
{
    if (!mnuCouper->isEnabled())
        return;
    // Copied first, since clearing turns the same cells into floor.
    copyCells();
    clearSelectedCells(Document::Cut);
}

void MapEditor::eraseCells()
{
    if (!mnuEffacer->isEnabled())
        return;
    clearSelectedCells(Document::Erase);
}

void MapEditor::pasteCells()
{
    // Taken now: what the clipboard holds later does not change this paste.
    QString error;
    // Read before the page is asked for, so a refused clipboard leaves the user on the page they
    // were on.
    std::optional<CellBlock> block = mCellClipboard->take(&error);
    if (!block) {
        mPrompter.warn(error);
        return;
    }
    if (!showCurrentMapPage())
        return;
    floatBlock(std::move(*block), 0);
}

void MapEditor::floatBlock(CellBlock block, int stamp)
{
    // Set before the preview is updated, as showShape reads it to tell a stamp from a paste.
    mFloatingStamp = stamp;
    QPoint at(0, 0);
    // From the screen to the page, then to its drawing area inside the frame, the coordinates
    // cellAt expects.
    const QPointF pointer = QPointF(mMapPage->mapFromGlobal(QCursor::pos()))
            - QPointF(mMapPage->contentsRect().topLeft());
    if (const auto cell = MapCells::cellAt(pointer))
        at = *cell;
    MapTool &current = mMapTools->currentTool();
    // A second paste while one floats finds the paste tool current; keeping that one would lose
    // the tool to go back to.
    if (&current != mPasteTool)
        mToolBeforePaste = &current;
    // The block goes in before the tool becomes current: followClipboardTools takes a current
    // paste tool without a block for a paste given up.
    mPasteTool->start(std::move(block), at, stamp != 0);
    mMapTools->setCurrentTool(*mPasteTool);
    mMapTools->updatePreview();
}

void MapEditor::selectAllCells()
{
    if (!showCurrentMapPage())
        return;
    mToolRegistry->choose(*mSelectionTool);
    mSelectionTool->select(QRect(0, 0, kColumnCount, kRowCount));
    mMapTools->updatePreview();
}

void MapEditor::selectSameCells()
{
    if (!showCurrentMapPage())
        return;
    const LevelStore &store = mDocument.store();
    char code = store.Brush;
    const QPointF pointer = QPointF(mMapPage->mapFromGlobal(QCursor::pos()))
            - QPointF(mMapPage->contentsRect().topLeft());
    // A cell's x is its column and y its row, while the store takes the row first.
    if (const auto cell = MapCells::cellAt(pointer))
        code = store.cell(store.CurLevel, cell->y(), cell->x());
    const CellSet same = CellSet::ofCode(store, store.CurLevel, code);
    mToolRegistry->choose(*mSelectionTool);
    mSelectionTool->selectSet(same);
    mMapTools->updatePreview();
    // The empty set has already replaced the former selection when the message shows.
    if (same.isEmpty())
        mPrompter.inform(QStringLiteral("Aucune case de ce niveau ne contient %1.")
                                 .arg(CodeReplace::codeName(code)));
}

} // namespace Vortalis
