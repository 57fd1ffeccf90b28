// Flips and quarter turns of the selected cells or of the floating paste, and the pushes of
// the arrow keys: what a user of a tile editor does to a piece before or after putting it down.
#include "mapeditor.h"

#include "editing/document.h"
#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "editing/pastetool.h"
#include "editing/selectiontool.h"
#include "ui/prompter.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QUndoStack>

namespace Vortalis {

namespace {

// Pushes of one selection closer together than this make one step.
constexpr qint64 kNudgeJoinMs = 1000;

} // namespace

// Needs mMapTools, mSelectionTool and mPasteTool to be set, as it connects to the first and ends
// by reading the state of all three.
void MapEditor::addTransformItems(QMenu &menu)
{
    menu.addSeparator();
    const struct
    {
        const char *name;
        const char *caption;
        const char *shortcut;
        BlockTransform::Kind kind;
    } items[] = {
            {"mnuRetournerH", "Retourner &horizontalement", "X", BlockTransform::FlipHorizontal},
            {"mnuRetournerV", "Retourner &verticalement", "Y", BlockTransform::FlipVertical},
            {"mnuPivoter", "&Pivoter", "Z", BlockTransform::TurnClockwise},
            {"mnuPivoterAutreSens", "Pivoter dans l'autre se&ns", "Shift+Z",
             BlockTransform::TurnCounterClockwise},
    };
    for (const auto &item : items) {
        QAction *action = menu.addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(
                QKeySequence(QString::fromLatin1(item.shortcut), QKeySequence::PortableText));
        // Wherever the focus is in the window: a text box takes these keys as text first.
        action->setShortcutContext(Qt::WindowShortcut);
        // Copied out of the table, which is gone when this method returns, while the connection
        // lives on.
        const BlockTransform::Kind kind = item.kind;
        connect(action, &QAction::triggered, this, [this, kind] { transformCells(kind); });
        // The kind's numeric value is the slot, so the array must have room for each kind listed
        // above.
        mTransformItems[size_t(kind)] = action;
    }
    // The signal keeps the items in step with the tools from now on; the call below gives them
    // their first state.
    connect(mMapTools, &MapToolController::previewChanged, this, &MapEditor::updateTransformItems);
    updateTransformItems();
}

void MapEditor::updateTransformItems()
{
    // Greyed, the keys are no shortcut and do what they did before: letters in the tree's
    // keyboard search.
    const bool selected = &mMapTools->currentTool() == mSelectionTool && mSelectionTool->cells()
            && mSelectionTool->state().gesture() == MapSelection::Gesture::None;
    // A paste counts only while its tool is current and a block is floating.
    const bool floating = &mMapTools->currentTool() == mPasteTool && mPasteTool->state().active();
    for (QAction *action : mTransformItems) {
        if (action)
            action->setEnabled(mOnShow && (selected || floating));
    }
}

// A floating paste is turned in place and the level is not touched; otherwise the selected cells
// are rewritten in the document. The conditions of updateTransformItems are tested again, so a
// call that does not come from an enabled item does nothing.
void MapEditor::transformCells(BlockTransform::Kind kind)
{
    if (!mOnShow)
        return;
    const auto sayCut = [this](const CellBlock &kept, QSize whole) {
        mPrompter.inform(QStringLiteral("Le bloc tourné dépasse de la grille : seules %1 × %2 "
                                        "cases sur %3 × %4 sont gardées.")
                                 .arg(kept.width())
                                 .arg(kept.height())
                                 .arg(whole.width())
                                 .arg(whole.height()));
    };
    if (&mMapTools->currentTool() == mPasteTool && mPasteTool->state().active()) {
        MapPaste &paste = mPasteTool->floatingPaste();
        const CellBlock &block = paste.block();
        // The size the result would have with nothing cut: a quarter turn swaps the sides, so 5 ×
        // 3 becomes 3 × 5, while a flip keeps them.
        const QSize whole = BlockTransform::turns(kind) ? QSize(block.height(), block.width())
                                                        : QSize(block.width(), block.height());
        CellBlock turned = BlockTransform::apply(block, kind);
        // A height other than the expected one means that the turned block lost rows, and the user
        // is told once the preview shows the result.
        const bool cut = turned.height() != whole.height();
        paste.setBlock(turned);
        mMapTools->updatePreview();
        if (cut)
            sayCut(turned, whole);
        return;
    }
    if (&mMapTools->currentTool() != mSelectionTool || !mSelectionTool->cells()
        || mSelectionTool->state().gesture() != MapSelection::Gesture::None)
        return;
    const LevelStore &store = mDocument.store();
    const int level = store.CurLevel;
    const QRect from = *mSelectionTool->cells();
    const CellBlock turned = BlockTransform::apply(CellBlock::fromLevel(store, level, from), kind);
    const QSize whole = BlockTransform::turns(kind) ? from.size().transposed() : from.size();
    QRect to;
    // The lambda fills in the rectangle the cells now cover, which a turn can make different from
    // the old one: 6 × 2 selected cells become 2 × 6. The kind also decides whether the step is a
    // rotation or a flip.
    changeCells([&] {
        to = mDocument.replaceCells(level, from, turned,
                                    BlockTransform::turns(kind) ? Document::Rotation
                                                                : Document::Flip);
    });
    // The selection follows the cells, so the next flip or turn starts from where this one left
    // them.
    mSelectionTool->select(to);
    mMapTools->updatePreview();
    if (to.size() != whole)
        sayCut(CellBlock::fromLevel(mDocument.store(), level, to), whole);
}

// Returns whether the push was taken, so that the caller can let the key do something else. With a
// floating paste the answer is true even when the block could not move.
bool MapEditor::nudge(QPoint offset)
{
    if (!mOnShow)
        return false;
    if (&mMapTools->currentTool() == mPasteTool && mPasteTool->state().active()) {
        if (mPasteTool->floatingPaste().nudge(offset))
            mMapTools->updatePreview();
        return true;
    }
    if (&mMapTools->currentTool() != mSelectionTool || !mSelectionTool->cells()
        || mSelectionTool->state().gesture() != MapSelection::Gesture::None)
        return false;
    const int level = mDocument.store().CurLevel;
    const QRect from = *mSelectionTool->cells();
    QUndoStack *stack = mDocument.undoStack();
    // The same selection pushed on, with no other step between, joins the last push's step.
    const bool join = mNudgeClock.isValid() && mNudgeClock.elapsed() < kNudgeJoinMs
            && mNudgedCells == from && mNudgeLevel == level && mNudgeIndex == stack->index();
    // The clock restarts after each push, so a long run stays one step as long as each gap is
    // short: pushes 400 ms apart join, one after 1000 ms opens a new stroke.
    if (join)
        mDocument.resumeStroke(mNudgeStroke);
    else
        mNudgeStroke = mDocument.beginStroke();
    QRect to;
    {
        // The flag is raised for the move alone and has its old value back before
        // redrawAfterStroke runs.
        const QScopedValueRollback<bool> drawing(mMapPageDraws, true);
        to = mDocument.moveCells(level, from, offset);
    }
    redrawAfterStroke();
    mDocument.endStroke();
    mSelectionTool->select(to);
    mMapTools->updatePreview();
    mNudgeClock.start();
    // Read back from the tool and not taken from the move's result, as the next push compares
    // against what the tool reports.
    mNudgedCells = mSelectionTool->cells().value_or(QRect());
    mNudgeLevel = level;
    // Taken after the stroke has ended, so it counts this push's own step; a step added since, or
    // an undo, shows as a different index.
    mNudgeIndex = stack->index();
    return true;
}

bool MapEditor::nudgeKey(const QKeyEvent &event)
{
    // Arrows of the keypad carry this extra modifier and would otherwise be refused below. Ctrl
    // and Alt combinations are left to others.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    // Shift pushes by four cells, so Shift+Left gives the offset (-4, 0).
    const int step = modifiers == Qt::ShiftModifier ? 4 : 1;
    QPoint offset;
    switch (event.key()) {
    case Qt::Key_Left:
        offset = QPoint(-step, 0);
        break;
    case Qt::Key_Right:
        offset = QPoint(step, 0);
        break;
    case Qt::Key_Up:
        offset = QPoint(0, -step);
        break;
    case Qt::Key_Down:
        offset = QPoint(0, step);
        break;
    default:
        return false;
    }
    return nudge(offset);
}

} // namespace Vortalis
