#include "maptoolcontroller.h"

#include "document.h"
#include "document/catalogue.h"
#include "document/cellblock.h"
#include "mapcells.h"
#include "mappage.h"

#include <QShortcut>

namespace Vortalis {

MapToolController::MapToolController(Document &document, MapPage &page, QWidget *shortcutScope,
                                     QObject *parent)
    : QObject(parent)
    , mDocument(document)
    , mPage(page)
{
    // A gesture over a page that is no longer shown would land on whatever level and document
    // are current at the release.
    connect(&page, &MapPage::hidden, this, &MapToolController::cancel);
    // A brush chosen while the pointer rests on the map shows at once.
    connect(&document, &Document::brushChanged, this,
            [this] { showHoverAt(mPage.preview().hoverCell()); });
    if (shortcutScope) {
        // Escape is taken only while a gesture can be dropped, wherever the keyboard focus is.
        mCancel = new QShortcut(QKeySequence(Qt::Key_Escape), shortcutScope);
        mCancel->setContext(Qt::WindowShortcut);
        mCancel->setEnabled(false);
        connect(mCancel, &QShortcut::activated, this, &MapToolController::cancel);
    }
}

MapTool &MapToolController::addTool(std::unique_ptr<MapTool> tool)
{
    mMoreTools.push_back(std::move(tool));
    return *mMoreTools.back();
}

void MapToolController::setCurrentTool(MapTool &tool)
{
    if (&tool == mCurrent)
        return;
    mCurrent->cancel();
    mCurrent = &tool;
    if (!tool.showsBrush())
        showHoverAt(std::nullopt);
    outlineChanged();
}

MapToolEvent MapToolController::eventAt(QPointF position, Qt::KeyboardModifiers modifiers) const
{
    MapToolEvent event;
    event.position = position;
    event.cell = MapCells::cellOf(position);
    event.modifiers = modifiers;
    return event;
}

void MapToolController::press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                              QPointF position)
{
    mGesture = true;
    // With a button held the pointer shows no cell.
    showHoverAt(std::nullopt);
    MapToolEvent event = eventAt(position, modifiers);
    event.button = button;
    event.buttons = button;
    if (button == Qt::RightButton) {
        mPicker.press(*this, event);
        return;
    }
    mDocument.beginStroke();
    mCurrent->press(*this, event);
}

void MapToolController::move(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                             QPointF position)
{
    MapToolEvent event = eventAt(position, modifiers);
    event.buttons = buttons;
    const std::optional<QPoint> resting
            = buttons == Qt::NoButton ? MapCells::cellAt(position) : std::nullopt;
    showHoverAt(mCurrent->showsBrush() ? resting : std::nullopt);
    if (buttons == Qt::NoButton)
        mCurrent->hover(*this, resting);
    mCurrent->move(*this, event);
}

void MapToolController::release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                QPointF position)
{
    MapToolEvent event = eventAt(position, modifiers);
    event.button = button;
    mCurrent->release(*this, event);
    // The redraw's wall repair belongs to the gesture's step, which closes after it.
    if (mCurrent->redrawsAtRelease())
        emit released();
    mDocument.endStroke();
    mGesture = false;
}

void MapToolController::cancel()
{
    mCurrent->cancel();
    outlineChanged();
}

void MapToolController::showCell(QPoint cell)
{
    const LevelStore &store = mDocument.store();
    mPage.drawCell(store, store.CurLevel, cell.y(), cell.x());
}

void MapToolController::outlineChanged()
{
    mPage.showOutline(mCurrent->outline());
    mPage.showMarkedCells(mCurrent->markedCells());
    mPage.showSelection(mCurrent->selection());
    mPage.showSelectionSet(mCurrent->selectionSet());
    const MapTool::Floating floating = mCurrent->floating();
    if (floating.block && !floating.block->isEmpty()) {
        const LevelStore &store = mDocument.store();
        const int decor = store.levelDecor(store.CurLevel);
        // A move drags the same cells all the way: their tiles are looked up once.
        if (floating.block->cells() != mFloatingCodes || decor != mFloatingDecor) {
            mFloatingCodes = floating.block->cells();
            mFloatingDecor = decor;
            mFloatingTiles.clear();
            for (const char code : std::as_const(mFloatingCodes))
                mFloatingTiles.push_back(Catalogue::sheetCell(code, decor));
        }
        const QSize size(floating.block->width(), floating.block->height());
        mPage.showFloating(QRect(floating.topLeft, size), mFloatingTiles);
    } else {
        mPage.showFloating(std::nullopt);
    }
    if (mCancel)
        mCancel->setEnabled(mCurrent->busy());
    emit previewChanged();
}

void MapToolController::showHoverAt(std::optional<QPoint> cell)
{
    const LevelStore &store = mDocument.store();
    mPage.showHover(cell, Catalogue::sheetCell(store.Brush, store.levelDecor(store.CurLevel)));
}

} // namespace Vortalis
