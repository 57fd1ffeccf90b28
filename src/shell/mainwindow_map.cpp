// The map page: drawing the current level, telling what keeps it from being played, and
// painting on it with the mouse, stroke by stroke or a shape at a time.
#include "mainwindow.h"

#include "editing/mappage.h"
#include "editing/rulecheck.h"
#include "editing/tilesheetgenerator.h"

#include <QShortcut>

namespace Vortalis {

QWidget *MainWindow::createMapPage()
{
    mapPage = new MapPage(centralWidget());
    constexpr int page = MapStroke::kMapPage;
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
    const int level = mStore.CurLevel;
    if (!LevelStore::isLevelIndex(level) || !mapPage)
        return;
    // A redraw starts the page afresh: a rectangle dragged over the old picture is dropped.
    cancelShape();
    RuleCheck::repairOuterWall(mStore, level);
    mapPage->drawLevel(drawingSheet(), mStore, level);
    const QString report = RuleCheck::report(RuleCheck::problems(mStore, level));
    if (!report.isEmpty())
        mPrompter.ask({report, Prompter::Buttons::Ok, Prompter::Icon::None, 0});
}

void MainWindow::applyShape(int level, const std::vector<CellWrite> &writes, const QString &)
{
    // A shape that changes nothing makes no step.
    if (writes.empty())
        return;
    for (const CellWrite &write : writes)
        mStore.setCell(level, write.row, write.column, write.code);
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

void MainWindow::showHoverAt(std::optional<QPoint> cell)
{
    if (!mapPage)
        return;
    const int decor = mStore.levelDecor(mStore.CurLevel);
    mapPage->showHover(cell, Catalogue::sheetCell(mStore.Brush, decor));
}

void MainWindow::pickCell(QPointF position)
{
    const auto cell = MapShape::cellAt(position);
    if (!cell)
        return;
    // The start cell is always floor, whatever the level holds there until its next redraw.
    const bool start = cell->y() == Catalogue::kStartRow && cell->x() == Catalogue::kStartColumn;
    const char code = start ? ' ' : mStore.cell(mStore.CurLevel, cell->y(), cell->x());
    if (const Catalogue::ObjectMenuItem *item = Catalogue::menuItemOfCode(code))
        chooseObject(item->group, objectItem(item->group, item->index), item->index);
}

void MainWindow::Pict_MouseDown(int index, int button, Qt::KeyboardModifiers, QPointF position)
{
    if (index != MapStroke::kMapPage)
        return;
    // With a button held the pointer shows no cell.
    showHoverAt(std::nullopt);
    if (button == Qt::RightButton) {
        pickCell(position);
        return;
    }
    const int level = mStore.CurLevel;
    switch (mShape.kind()) {
    case MapShape::Kind::FreeHand:
        if (const auto box = mStroke.mouseDown(mStore, index, button, position))
            mapPage->drawBox(box->rect, box->colour);
        break;
    case MapShape::Kind::Rectangle:
        if (button == Qt::LeftButton && mShape.startRectangle(position))
            showShapeDrag();
        break;
    case MapShape::Kind::Fill:
        if (button == Qt::LeftButton) {
            if (const auto cell = MapShape::cellAt(position))
                applyShape(level, mShape.fill(mStore, level, *cell), QStringLiteral("Remplissage"));
        }
        break;
    }
}

void MainWindow::Pict_MouseMove(int index, int buttons, Qt::KeyboardModifiers, QPointF position)
{
    if (index != MapStroke::kMapPage)
        return;
    showHoverAt(buttons == Qt::NoButton ? MapShape::cellAt(position) : std::nullopt);
    switch (mShape.kind()) {
    case MapShape::Kind::FreeHand:
        if (const auto box = mStroke.mouseMove(mStore, index, buttons, position))
            mapPage->drawBox(box->rect, box->colour);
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
    if (!MapStroke::mouseUp(index))
        return;
    if (button == Qt::LeftButton && mShape.dragging()) {
        const int level = mStore.CurLevel;
        applyShape(level, mShape.finishRectangle(mStore, level, position),
                   QStringLiteral("Rectangle"));
        showShapeDrag();
    }
    ReDrawMap();
    MapStroke::endStroke(mStore);
}

} // namespace Vortalis
