// The map page: drawing the current level, telling what keeps it from being played, and the
// tools that paint on it with the mouse.
#include "mapeditor.h"

#include "brushpanel.h"

#include "editing/document.h"
#include "editing/levelstatus.h"
#include "editing/mapcells.h"
#include "editing/mappage.h"
#include "editing/maptool.h"
#include "editing/maptoolcontroller.h"
#include "editing/pastetool.h"
#include "editing/rulecheck.h"
#include "editing/tilesheetgenerator.h"
#include "ui/prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyleHints>
#include <QWidget>

#include <utility>

namespace Vortalis {

MapEditor::MapEditor(Document &document, Prompter &prompter, QWidget &window)
    : QObject(&window)
    , mDocument(document)
    , mPrompter(prompter)
{
    setObjectName(QStringLiteral("mapEditor"));
    createMapPage(window);
    createObjectMenu(window);
    createBrushMenu(window);
    // The document changes the cells and the decor from commands, undo and redo as well.
    connect(&mDocument, &Document::levelChanged, this,
            [this](int level, Document::LevelParts parts) {
                // The map is drawn with the tiles of the decor.
                if (parts & (Document::LevelPart::Cells | Document::LevelPart::Decor))
                    onLevelChanged(level);
            });

    createBrushPanel();

    // The brush that the menus' first marks show: wall, at full density.
    mDocument.setBrushDensity(8);
    mDocument.setBrush('m');
    loadStamps(StampShelf::defaultFolder());
}

MapEditor::~MapEditor()
{
    // The page, the window's, is hidden as the window is taken down, after the tools are gone.
    if (mMapPage)
        mMapPage->disconnect(this);
    if (mBrushPanel && !mBrushPanel->parent())
        delete mBrushPanel;
}

void MapEditor::setOnShow(bool onShow)
{
    mOnShow = onShow;
    // The pointer is over no cell of a page out of sight.
    if (!onShow)
        showPointerCell(std::nullopt);
}

void MapEditor::setTiles(const QImage &sheet)
{
    Tiles = sheet;
    showBrush();
}

void MapEditor::createBrushPanel()
{
    mBrushPanel = new BrushPanel;
    connect(&mDocument, &Document::brushChanged, this, &MapEditor::showBrush);
    connect(&mDocument, &Document::currentLevelChanged, this, &MapEditor::showBrush);
    connect(&mDocument, &Document::documentReplaced, this, &MapEditor::showBrush);
    // The tile follows the decor, and the cell under the pointer changes under it as it is
    // painted or taken back.
    connect(&mDocument, &Document::levelChanged, this,
            [this](int level, Document::LevelParts parts) {
                if (level != mDocument.store().CurLevel)
                    return;
                if (parts & Document::LevelPart::Decor)
                    showBrush();
                if ((parts & Document::LevelPart::Cells) && mPointerCell)
                    showPointerCell(mPointerCell);
            });
    connect(mMapTools, &MapToolController::previewChanged, this, &MapEditor::showShape);
    connect(mMapPage, &MapPage::mouseMoved, this,
            [this](int, Qt::KeyboardModifiers, QPointF position) {
                showPointerCell(MapCells::cellAt(position));
            });
    connect(mMapPage, &MapPage::hidden, this, [this] { showPointerCell(std::nullopt); });
    showBrush();
    showShape();
}

void MapEditor::showBrush()
{
    if (!mBrushPanel)
        return;
    const LevelStore &store = mDocument.store();
    const int decor
            = LevelStore::isLevelIndex(store.CurLevel) ? store.levelDecor(store.CurLevel) : 0;
    mBrushPanel->showObject(drawingSheet(), store.Brush, decor);
    // The density items are those of 1, 3 and 8 cells in 8.
    const int density = store.BrushDensity;
    const int item = density >= 8 ? 2 : density >= 3 ? 1 : 0;
    if (mnuPinceau[item])
        mBrushPanel->showDensity(mnuPinceau[item]->text());
}

void MapEditor::showShape()
{
    if (!mBrushPanel)
        return;
    // A paste waiting for its place is what the left button does now.
    const bool pasting = mPasteTool && &mMapTools->currentTool() == mPasteTool;
    if (pasting && mFloatingStamp != 0) {
        const CellBlock &block = mPasteTool->state().block();
        mBrushPanel->showShape(QStringLiteral("Tampon %1 : %2 × %3")
                                       .arg(mFloatingStamp)
                                       .arg(block.width())
                                       .arg(block.height()));
        return;
    }
    mBrushPanel->showShape(pasting && mnuColler ? mnuColler->text()
                                                : mMapTools->currentTool().caption());
}

void MapEditor::showPointerCell(std::optional<QPoint> cell)
{
    mPointerCell = cell;
    if (!mBrushPanel)
        return;
    const LevelStore &store = mDocument.store();
    if (!cell || !LevelStore::isLevelIndex(store.CurLevel)) {
        mBrushPanel->showCell(std::nullopt, ' ');
        return;
    }
    mBrushPanel->showCell(cell, store.cell(store.CurLevel, cell->y(), cell->x()));
}

void MapEditor::createMapPage(QWidget &window)
{
    mMapPage = new MapPage;
    mMapTools = new MapToolController(mDocument, *mMapPage, &window, this);
    constexpr int page = kMapPageIndex;
    connect(mMapPage, &MapPage::mousePressed, this,
            [this](int button, Qt::KeyboardModifiers shift, QPointF position) {
                Pict_MouseDown(page, button, shift, position);
            });
    connect(mMapPage, &MapPage::mouseMoved, this,
            [this](int buttons, Qt::KeyboardModifiers shift, QPointF position) {
                Pict_MouseMove(page, buttons, shift, position);
            });
    connect(mMapPage, &MapPage::mouseReleased, this,
            [this](int button, Qt::KeyboardModifiers shift, QPointF position) {
                Pict_MouseUp(page, button, shift, position);
            });
    // On release the level is drawn again and its rules are checked; the box follows the
    // brush menu's choice.
    // The tool keeps what it holds (a selection), and a paste that landed is selected.
    connect(mMapTools, &MapToolController::released, this, [this] {
        redrawAfterStroke();
        selectPastedCells();
    });
    connect(mMapTools, &MapToolController::codePicked, this, &MapEditor::pickCode);
    mMapPage->installEventFilter(this);
    // A press gives the page the keyboard, so that the arrow keys push what it has selected.
    mMapPage->setFocusPolicy(Qt::ClickFocus);
}

void MapEditor::setRandomSource(RandomSource &random)
{
    mMapTools->setRandomSource(random);
}

const QImage &MapEditor::drawingSheet() const
{
    return Tiles.isNull() ? TileSheetGenerator::shared() : Tiles;
}

void MapEditor::ReDrawMap()
{
    // A redraw starts the page afresh: a rectangle dragged over the old picture is dropped,
    // and so is a selection of what the page showed. After a stroke, or a change through the
    // selection, the tool has nothing under way and keeps its selection.
    mMapTools->cancel();
    drawCurrentLevel(true, reportsProblems());
}

void MapEditor::drawLevelAsItIs()
{
    mMapTools->cancel();
    drawCurrentLevel(false, false);
}

void MapEditor::cancelGesture()
{
    mMapTools->cancel();
}

void MapEditor::redrawAfterStroke()
{
    // The tree, the level page and the overview list the problems all the time; the box after
    // each stroke is for those who want to be told at once.
    drawCurrentLevel(true, reportsProblems());
}

bool MapEditor::reportsProblems() const
{
    return !mnuSignaler || mnuSignaler->isChecked();
}

void MapEditor::drawCurrentLevel(bool repair, bool report)
{
    const LevelStore &store = mDocument.store();
    const int level = store.CurLevel;
    if (!LevelStore::isLevelIndex(level))
        return;
    if (repair) {
        const QScopedValueRollback<bool> drawing(mMapPageDraws, true);
        mDocument.repairOuterWall(level);
    }
    mMapPage->drawLevel(drawingSheet(), store, level);
    updateMarks();
    if (!report)
        return;
    // The status checked the level as the repair left it.
    const QString problems = RuleCheck::report(mDocument.status().problems(level));
    if (problems.isEmpty())
        return;
    // The box waits for a click the user meant for the map: who has had enough of it turns it
    // off right there, as with the brush menu's item.
    bool enough = false;
    mPrompter.askWithCheckBox({problems, Prompter::Buttons::Ok, Prompter::Icon::None, 0},
                              QStringLiteral("Ne plus afficher cette boîte"), enough);
    if (enough && mnuSignaler)
        mnuSignaler->setChecked(false);
}

void MapEditor::onLevelChanged(int level)
{
    // The map page draws itself while it paints and at its redraw.
    if (mMapPageDraws || mMapTools->gestureActive() || level != mDocument.store().CurLevel
        || !mOnShow)
        return;
    mMapPage->drawLevel(drawingSheet(), mDocument.store(), level);
    updateMarks();
}

void MapEditor::Pict_MouseDown(int index, int button, Qt::KeyboardModifiers shift, QPointF position)
{
    if (index == kMapPageIndex)
        mMapTools->press(Qt::MouseButton(button), shift, position);
}

void MapEditor::Pict_MouseMove(int index, int buttons, Qt::KeyboardModifiers shift,
                               QPointF position)
{
    if (index == kMapPageIndex)
        mMapTools->move(Qt::MouseButtons(buttons), shift, position);
}

void MapEditor::Pict_MouseUp(int index, int button, Qt::KeyboardModifiers shift, QPointF position)
{
    if (index == kMapPageIndex)
        mMapTools->release(Qt::MouseButton(button), shift, position);
}

// --- The rest of a double click on a thumbnail ---

void MapEditor::ignoreClickTail()
{
    mThumbnailClick.start();
}

bool MapEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mMapPage && event->type() == QEvent::Leave)
        showPointerCell(std::nullopt);
    if (watched == mMapPage && isClickTail(event))
        return true;
    if (watched == mMapPage && event->type() == QEvent::KeyPress
        && nudgeKey(*static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == mMapPage && event->type() == QEvent::ToolTip)
        return showTip(event);
    return QObject::eventFilter(watched, event);
}

bool MapEditor::isClickTail(QEvent *event)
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
