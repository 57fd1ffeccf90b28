#include "document/levelstore.h"
#include "editing/levelrenderer.h"
#include "editing/mappreview.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"

#include <QPainter>
#include <QtTest>

using namespace Vortalis;

class TestMapPreview : public QObject
{
    Q_OBJECT
private slots:
    void repaintingWhatChangedMatchesAWholeRepaint();
};

// The page repaints only the pixels each change names; after any sequence of changes the
// screen must look as if all of it had been painted afresh.
void TestMapPreview::repaintingWhatChangedMatchesAWholeRepaint()
{
    const TileSheet sheet(TileSheetGenerator::shared());
    LevelStore store;
    store.blankAll();
    store.setLevelDecor(0, 3);
    store.setMapRow(0, 5, "m  eeee  kkk   m     b   1 2   m");
    const QImage picture = LevelRenderer::render(sheet, store, 0);
    QImage screen = picture;
    MapPreview preview;

    struct Step
    {
        const char *what;
        std::optional<QRect> outline;
        std::optional<QPoint> hover;
        int tile;
    };
    const Step steps[] = {
            {"hover", std::nullopt, QPoint(3, 3), 23},
            {"hover moves", std::nullopt, QPoint(4, 3), 23},
            {"another brush", std::nullopt, QPoint(4, 3), 21},
            {"one cell", QRect(4, 3, 1, 1), std::nullopt, -1},
            {"grows", QRect(QPoint(4, 3), QPoint(12, 9)), std::nullopt, -1},
            {"grows by one", QRect(QPoint(4, 3), QPoint(13, 10)), std::nullopt, -1},
            {"shrinks", QRect(QPoint(4, 3), QPoint(6, 4)), std::nullopt, -1},
            {"past the corner", QRect(QPoint(1, 1), QPoint(4, 3)), std::nullopt, -1},
            {"a column", QRect(QPoint(4, 3), QPoint(4, 23)), std::nullopt, -1},
            {"the whole grid", QRect(0, 0, kColumnCount, kRowCount), std::nullopt, -1},
            {"hover on the outline", QRect(0, 0, kColumnCount, kRowCount), QPoint(0, 5), 2},
            {"hover inside it", QRect(0, 0, kColumnCount, kRowCount), QPoint(6, 5), 2},
            {"hover on the edge", QRect(0, 0, kColumnCount, kRowCount), QPoint(0, 5), 2},
            {"outline gone under it", std::nullopt, QPoint(0, 5), 2},
            {"outline back over it", QRect(0, 0, kColumnCount, kRowCount), QPoint(0, 5), 2},
            {"none", std::nullopt, std::nullopt, -1},
    };
    for (const Step &step : steps) {
        const QRegion changed
                = preview.setOutline(step.outline) + preview.setHover(step.hover, step.tile);
        {
            QPainter painter(&screen);
            preview.paintOver(painter, picture, sheet, changed);
        }
        QImage whole = picture;
        {
            QPainter painter(&whole);
            preview.paintOver(painter, picture, sheet, QRegion(picture.rect()));
        }
        QVERIFY2(screen == whole, step.what);
    }
    QCOMPARE(screen, picture);
}

QTEST_MAIN(TestMapPreview)
#include "tst_mappreview.moc"
