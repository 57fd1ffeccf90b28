// The map page: drawing the current level, telling what keeps it from being played, and
// painting on it with the mouse.
#include "mainwindow.h"

#include "editing/mappage.h"
#include "editing/rulecheck.h"
#include "editing/tilesheetgenerator.h"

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
    RuleCheck::repairOuterWall(mStore, level);
    mapPage->drawLevel(drawingSheet(), mStore, level);
    const QString report = RuleCheck::report(RuleCheck::levelProblems(mStore, level));
    if (!report.isEmpty())
        mPrompter.ask({report, Prompter::Buttons::Ok, Prompter::Icon::None, 0});
}

void MainWindow::Pict_MouseDown(int index, int button, Qt::KeyboardModifiers, QPointF position)
{
    if (const auto box = mStroke.mouseDown(mStore, index, button, position)) {
        mapPage->drawBox(box->rect, box->colour);
        if (box->written)
            noteChange(Change::Cells, mStore.CurLevel);
    }
}

void MainWindow::Pict_MouseMove(int index, int buttons, Qt::KeyboardModifiers, QPointF position)
{
    if (const auto box = mStroke.mouseMove(mStore, index, buttons, position)) {
        mapPage->drawBox(box->rect, box->colour);
        if (box->written)
            noteChange(Change::Cells, mStore.CurLevel);
    }
}

void MainWindow::Pict_MouseUp(int index, int, Qt::KeyboardModifiers, QPointF)
{
    if (!MapStroke::mouseUp(index))
        return;
    ReDrawMap();
    MapStroke::endStroke(mStore);
}

} // namespace Vortalis
