// The map page: drawing the current level, telling what keeps it from being played, and
// painting on it with the mouse.
#include "mainwindow.h"

#include "editing/mappage.h"
#include "editing/rulecheck.h"
#include "editing/tilesheetgenerator.h"

#include <QScopedValueRollback>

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
    return mapPage;
}

const QImage &MainWindow::drawingSheet() const
{
    return Tiles.isNull() ? TileSheetGenerator::shared() : Tiles;
}

void MainWindow::ReDrawMap()
{
    const int level = store().CurLevel;
    if (!LevelStore::isLevelIndex(level) || !mapPage)
        return;
    {
        const QScopedValueRollback<bool> drawing(mMapPageDraws, true);
        mDocument->repairOuterWall(level);
    }
    mapPage->drawLevel(drawingSheet(), store(), level);
    const QString report = RuleCheck::report(RuleCheck::problems(store(), level));
    if (!report.isEmpty())
        mPrompter.ask({report, Prompter::Buttons::Ok, Prompter::Icon::None, 0});
}

void MainWindow::Pict_MouseDown(int index, int button, Qt::KeyboardModifiers, QPointF position)
{
    if (index != kMapPageIndex)
        return;
    mMapPageDraws = true;
    const auto box = mStroke.press(*mDocument, button, MapStroke::cellIndex(position.x()),
                                   MapStroke::cellIndex(position.y()));
    if (box)
        mapPage->drawBox(box->rect, box->colour);
}

void MainWindow::Pict_MouseMove(int index, int buttons, Qt::KeyboardModifiers, QPointF position)
{
    if (index != kMapPageIndex)
        return;
    const auto box = mStroke.move(*mDocument, buttons, MapStroke::cellIndex(position.x()),
                                  MapStroke::cellIndex(position.y()));
    if (box)
        mapPage->drawBox(box->rect, box->colour);
}

void MainWindow::Pict_MouseUp(int index, int, Qt::KeyboardModifiers, QPointF)
{
    if (index != kMapPageIndex)
        return;
    // The redraw's wall repair belongs to the stroke's step, which closes after it.
    ReDrawMap();
    MapStroke::end(*mDocument);
    mMapPageDraws = false;
}

} // namespace Vortalis
