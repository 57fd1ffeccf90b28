// The map page: drawing the current level, telling what keeps it from being played, and the
// tools that paint on it with the mouse.
#include "mapeditor.h"

#include "editing/document.h"
#include "editing/levelstatus.h"
#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "editing/rulecheck.h"
#include "editing/tilesheetgenerator.h"
#include "ui/prompter.h"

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
    drawCurrentLevel(true, true);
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
    drawCurrentLevel(true, !mnuSignaler || mnuSignaler->isChecked());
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
    if (!problems.isEmpty())
        mPrompter.ask({problems, Prompter::Buttons::Ok, Prompter::Icon::None, 0});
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
