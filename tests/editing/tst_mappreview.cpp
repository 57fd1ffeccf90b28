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
    void selectionAndFloatingBlockRepaintWhatChanged();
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

// The same for the dashed outline of a selection and a block floating over the picture, as
// a move drags them across the page and past its edges.
void TestMapPreview::selectionAndFloatingBlockRepaintWhatChanged()
{
    const TileSheet sheet(TileSheetGenerator::shared());
    LevelStore store;
    store.blankAll();
    store.setMapRow(0, 5, "m  eeee  kkk   m     b   1 2   m");
    const QImage picture = LevelRenderer::render(sheet, store, 0);
    QImage screen = picture;
    MapPreview preview;
    const auto tiles = [](const QRect &cells) {
        std::vector<int> sheetCells(size_t(cells.width() * cells.height()));
        for (size_t i = 0; i < sheetCells.size(); ++i)
            sheetCells[i] = int(21 + i % 7);
        return sheetCells;
    };

    struct Step
    {
        const char *what;
        std::optional<QRect> selection;
        std::optional<QRect> floating;
    };
    const Step steps[] = {
            {"a selection", QRect(2, 4, 6, 3), std::nullopt},
            {"one cell", QRect(2, 4, 1, 1), std::nullopt},
            {"moved by one", QRect(3, 4, 6, 3), QRect(3, 4, 6, 3)},
            {"over itself", QRect(4, 5, 6, 3), QRect(4, 5, 6, 3)},
            {"past the left edge", QRect(0, 5, 4, 3), QRect(-2, 5, 6, 3)},
            {"past the bottom-right corner", QRect(29, 22, 3, 2), QRect(29, 22, 6, 3)},
            {"the whole grid", QRect(0, 0, kColumnCount, kRowCount),
             QRect(0, 0, kColumnCount, kRowCount)},
            {"landed", QRect(0, 0, kColumnCount, kRowCount), std::nullopt},
            {"none", std::nullopt, std::nullopt},
    };
    for (const Step &step : steps) {
        const QRegion changed = preview.setSelection(step.selection)
                + preview.setFloating(step.floating,
                                      step.floating ? tiles(*step.floating) : std::vector<int>());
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
        if (step.selection) {
            // Dashed: both colours along the top edge, over any tile.
            const QRect frame = MapPreview::pixelRect(*step.selection);
            QSet<QRgb> colours;
            for (int x = frame.left(); x <= frame.right(); ++x)
                colours.insert(screen.pixel(x, frame.top()) & 0xffffff);
            QVERIFY2(colours.contains(0xffffff) && colours.contains(0), step.what);
        }
        if (step.floating) {
            // Dimmed tiles over the picture: neither the picture nor the bare tile.
            const QRect cell = MapPreview::pixelRect(
                    QRect(step.floating->center(), QSize(1, 1)).intersected(QRect(0, 0, 32, 24)));
            QVERIFY2(screen.copy(cell) != picture.copy(cell), step.what);
        }
    }
    QCOMPARE(screen, picture);
    // A floating block whose tiles do not match its cells shows nothing.
    QVERIFY(preview.setFloating(QRect(1, 1, 2, 2), {21}).isEmpty());
    QCOMPARE(preview.floatingCells(), std::nullopt);
}

QTEST_MAIN(TestMapPreview)
#include "tst_mappreview.moc"
