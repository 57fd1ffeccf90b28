// The map page: drawing the current level, telling what keeps it from being played, and the
// tools that paint on it with the mouse.
#include "mainwindow.h"

#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "editing/rulecheck.h"
#include "editing/tilesheetgenerator.h"

#include <QScopedValueRollback>
#include <QStackedWidget>

namespace Vortalis {

QWidget *MainWindow::createMapPage()
{
    mapPage = new MapPage(pages);
    mapTools = new MapToolController(*mDocument, *mapPage, this, this);
    constexpr int page = kMapPageIndex;
    connect(mapPage, &MapPage::mousePressed, this,
            [this](int button, Qt::KeyboardModifiers shift, QPointF position) {
                Pict_MouseDown(page, button, shift, position);
            });
    connect(mapPage, &MapPage::mouseMoved, this,
            [this](int buttons, Qt::KeyboardModifiers shift, QPointF position) {
                Pict_MouseMove(page, buttons, shift, position);
            });
    connect(mapPage, &MapPage::mouseReleased, this,
            [this](int button, Qt::KeyboardModifiers shift, QPointF position) {
                Pict_MouseUp(page, button, shift, position);
            });
    // On release the level is drawn again and its rules are checked; the box follows the
    // brush menu's choice.
    // The tool keeps what it holds (a selection), and a paste that landed is selected.
    connect(mapTools, &MapToolController::released, this, [this] {
        redrawAfterStroke();
        selectPastedCells();
    });
    connect(mapTools, &MapToolController::codePicked, this, &MainWindow::pickCode);
    createClipboardTools();
    return mapPage;
}

void MainWindow::setRandomSource(RandomSource &random)
{
    mapTools->setRandomSource(random);
}

const QImage &MainWindow::drawingSheet() const
{
    return Tiles.isNull() ? TileSheetGenerator::shared() : Tiles;
}

void MainWindow::ReDrawMap()
{
    // A redraw starts the page afresh: a rectangle dragged over the old picture is dropped,
    // and so is a selection of what the page showed. After a stroke, or a change through the
    // selection, the tool has nothing under way and keeps its selection.
    if (mapTools)
        mapTools->cancel();
    drawCurrentLevel(!mShowingStep, !mShowingStep);
}

void MainWindow::redrawAfterStroke()
{
    // The tree, the level page and the overview list the problems all the time; the box after
    // each stroke is for those who want to be told at once.
    drawCurrentLevel(true, !mnuSignaler || mnuSignaler->isChecked());
}

void MainWindow::drawCurrentLevel(bool repair, bool report)
{
    const int level = store().CurLevel;
    if (!LevelStore::isLevelIndex(level) || !mapPage)
        return;
    if (repair) {
        const QScopedValueRollback<bool> drawing(mMapPageDraws, true);
        mDocument->repairOuterWall(level);
    }
    mapPage->drawLevel(drawingSheet(), store(), level);
    if (!report)
        return;
    // The status checked the level as the repair left it.
    const QString problems = RuleCheck::report(mStatus->problems(level));
    if (!problems.isEmpty())
        mPrompter.ask({problems, Prompter::Buttons::Ok, Prompter::Icon::None, 0});
}

void MainWindow::Pict_MouseDown(int index, int button, Qt::KeyboardModifiers shift,
                                QPointF position)
{
    if (index == kMapPageIndex)
        mapTools->press(Qt::MouseButton(button), shift, position);
}

void MainWindow::Pict_MouseMove(int index, int buttons, Qt::KeyboardModifiers shift,
                                QPointF position)
{
    if (index == kMapPageIndex)
        mapTools->move(Qt::MouseButtons(buttons), shift, position);
}

void MainWindow::Pict_MouseUp(int index, int button, Qt::KeyboardModifiers shift, QPointF position)
{
    if (index == kMapPageIndex)
        mapTools->release(Qt::MouseButton(button), shift, position);
}

} // namespace Vortalis
