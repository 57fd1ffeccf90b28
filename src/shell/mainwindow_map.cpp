// The map page: drawing the current level, telling what keeps it from being played, and
// painting on it with the mouse, stroke by stroke or a shape at a time.
#include "mainwindow.h"

#include "editing/mappage.h"
#include "editing/rulecheck.h"
#include "editing/tilesheetgenerator.h"

#include <QScopedValueRollback>
#include <QShortcut>

namespace Vortalis {

QWidget *MainWindow::createMapPage()
{
    mapPage = new MapPage(centralWidget());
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
    // A rectangle dragged over a page that is no longer shown would land on whatever level
    // and document are current at the release.
    connect(mapPage, &MapPage::hidden, this, &MainWindow::cancelShape);
    // Escape is taken only while a rectangle is dragged, wherever the keyboard focus is.
    mCancelShape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    mCancelShape->setContext(Qt::WindowShortcut);
    mCancelShape->setEnabled(false);
    connect(mCancelShape, &QShortcut::activated, this, &MainWindow::cancelShape);
    return mapPage;
}

const QImage &MainWindow::drawingSheet() const
{
    return Tiles.isNull() ? TileSheetGenerator::shared() : Tiles;
}

void MainWindow::ReDrawMap()
{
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
    // A redraw starts the page afresh: a rectangle dragged over the old picture is dropped.
    cancelShape();
    if (repair) {
        const QScopedValueRollback<bool> drawing(mMapPageDraws, true);
        mDocument->repairOuterWall(level);
    }
    mapPage->drawLevel(drawingSheet(), store(), level);
    if (!report)
        return;
    const QString problems = RuleCheck::report(RuleCheck::levelProblems(store(), level));
    if (!problems.isEmpty())
        mPrompter.ask({problems, Prompter::Buttons::Ok, Prompter::Icon::None, 0});
}

void MainWindow::applyShape(int level, const std::vector<CellWrite> &writes,
                            const QString &stepName)
{
    // Inside the stroke that the press opened, so that the release's wall repair joins the
    // shape's step; a shape that changes nothing makes no step.
    mDocument->writeCells(level, writes, stepName);
}

void MainWindow::cancelShape()
{
    mShape.cancelRectangle();
    showShapeDrag();
}

void MainWindow::showShapeDrag()
{
    if (mapPage)
        mapPage->showOutline(mShape.rectangleCells());
    if (mCancelShape)
        mCancelShape->setEnabled(mShape.dragging());
}

void MainWindow::showPainted(const std::vector<MapStroke::Box> &painted)
{
    // Each cell shows its tile as it is painted; the whole level is drawn again, and its rules
    // checked, at the release.
    for (const MapStroke::Box &box : painted)
        mapPage->drawCell(drawingSheet(), store(), store().CurLevel, box.row, box.column);
}

void MainWindow::showHoverAt(std::optional<QPoint> cell)
{
    if (!mapPage)
        return;
    const int decor = store().levelDecor(store().CurLevel);
    mapPage->showHover(cell, Catalogue::sheetCell(store().Brush, decor));
}

void MainWindow::pickCell(QPointF position)
{
    const auto cell = MapShape::cellAt(position);
    if (!cell)
        return;
    // The start cell is always floor, whatever the level holds there until its next redraw.
    const bool start = cell->y() == Catalogue::kStartRow && cell->x() == Catalogue::kStartColumn;
    const char code = start ? ' ' : store().cell(store().CurLevel, cell->y(), cell->x());
    if (const Catalogue::ObjectMenuItem *item = Catalogue::menuItemOfCode(code))
        chooseObject(item->group, objectItem(item->group, item->index), item->index);
}

void MainWindow::Pict_MouseDown(int index, int button, Qt::KeyboardModifiers, QPointF position)
{
    if (index != kMapPageIndex)
        return;
    // The page redraws itself at the release, not at each change of the stroke.
    mMapPageDraws = true;
    // With a button held the pointer shows no cell.
    showHoverAt(std::nullopt);
    if (button == Qt::RightButton) {
        pickCell(position);
        return;
    }
    const int level = store().CurLevel;
    switch (mShape.kind()) {
    case MapShape::Kind::FreeHand:
        showPainted(mStroke.press(*mDocument, button, MapStroke::cellIndex(position.x()),
                                  MapStroke::cellIndex(position.y())));
        break;
    case MapShape::Kind::Rectangle:
        mDocument->beginStroke();
        if (button == Qt::LeftButton && mShape.startRectangle(position))
            showShapeDrag();
        break;
    case MapShape::Kind::Fill:
        mDocument->beginStroke();
        if (button == Qt::LeftButton) {
            if (const auto cell = MapShape::cellAt(position))
                applyShape(level, mShape.fill(store(), level, *cell),
                           QStringLiteral("remplissage"));
        }
        break;
    }
}

void MainWindow::Pict_MouseMove(int index, int buttons, Qt::KeyboardModifiers, QPointF position)
{
    if (index != kMapPageIndex)
        return;
    showHoverAt(buttons == Qt::NoButton ? MapShape::cellAt(position) : std::nullopt);
    switch (mShape.kind()) {
    case MapShape::Kind::FreeHand:
        showPainted(mStroke.move(*mDocument, buttons, MapStroke::cellIndex(position.x()),
                                 MapStroke::cellIndex(position.y())));
        break;
    case MapShape::Kind::Rectangle:
        if (mShape.moveRectangle(position))
            showShapeDrag();
        break;
    case MapShape::Kind::Fill:
        break;
    }
}

void MainWindow::Pict_MouseUp(int index, int button, Qt::KeyboardModifiers, QPointF position)
{
    if (index != kMapPageIndex)
        return;
    if (button == Qt::LeftButton && mShape.dragging()) {
        const int level = store().CurLevel;
        applyShape(level, mShape.finishRectangle(store(), level, position),
                   QStringLiteral("rectangle"));
        showShapeDrag();
    }
    // The redraw's wall repair belongs to the stroke's or the shape's step, which closes
    // after it.
    redrawAfterStroke();
    MapStroke::end(*mDocument);
    mMapPageDraws = false;
}

} // namespace Vortalis
