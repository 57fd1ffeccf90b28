// On a screen that scales by 2 the tiles keep their own pixels: each is a 2 x 2 block of the
// screen, never a blend of its neighbours, and thumbnails are drawn at the screen's pixels.
#include "windowfixture.h"
#include "windowparts.h"

#include "editing/levelrenderer.h"
#include "editing/mappage.h"
#include "editing/thumbnailrenderer.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/overviewpage.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QtTest>

using namespace Vortalis;
using Vortalis::Testing::WindowFixture;

namespace {

// A sheet whose every pixel differs from its neighbours: any blending shows.
QImage checkeredSheet()
{
    QImage sheet(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, (x + y) % 2 ? qRgb(250, 10 * (y % 20), 0) : qRgb(0, 40, 250));
    }
    return sheet;
}

// The first pixel of `picture`, at `scale` screen pixels to one of `original`, whose block is
// not all its pixel's colour; empty when every block is.
QString firstBlur(const QImage &original, const QImage &picture, QPoint offset, int scale)
{
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            const QRgb expected = original.pixel(x, y);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const QPoint at = (QPoint(x, y) + offset) * scale + QPoint(dx, dy);
                    if (picture.pixel(at) != expected)
                        return QStringLiteral("(%1, %2)").arg(x).arg(y);
                }
            }
        }
    }
    return {};
}

} // namespace

class TestScaledScreen : public QObject
{
    Q_OBJECT

private slots:
    void screenScalesByTwo() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    // The map page at the screen's pixels, each tile pixel a 2 x 2 block, the preview's tile
    // under the pointer as well.
    void mapPageKeepsEveryTilePixel()
    {
        LevelStore store;
        store.blankAll();
        store.setLevelCount(1);
        store.setMapRow(0, 3, "mveETcpt kGbf-1234g");
        MapPage page;
        page.resize(644, 484);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.drawLevel(checkeredSheet(), store, 0);
        // The letters lie above the drawing, as text of their own.
        for (QLabel *letter : page.Label2)
            letter->hide();
        const QImage shot = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(1288, 968));
        const QPoint frame(MapPage::kFrameWidth, MapPage::kFrameWidth);
        QCOMPARE(firstBlur(page.backImage(), shot, frame, 2), QString());

        page.showHover(QPoint(5, 5), 2);
        QImage hoverShot = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Dimmed, but still a block per pixel.
        for (int y = 100; y < 120; ++y) {
            for (int x = 100; x < 120; ++x) {
                const QPoint at = (QPoint(x, y) + frame) * 2;
                const QRgb p = hoverShot.pixel(at);
                QVERIFY(hoverShot.pixel(at + QPoint(1, 0)) == p
                        && hoverShot.pixel(at + QPoint(0, 1)) == p
                        && hoverShot.pixel(at + QPoint(1, 1)) == p);
            }
        }
    }

    // Thumbnails at the device pixel ratio: twice the pixels, the map page's picture halved.
    void thumbnailsAtTheScreensPixels()
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        LevelThumbnailModel *model = w.levelThumbnails();
        const auto picture = model->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.size(),
                 QSize(2 * ThumbnailRenderer::kWidth, 2 * ThumbnailRenderer::kHeight));

        // Drawn at those pixels in the overview's grid, not scaled again.
        QListView *grid = Testing::overviewPage(w)->grid;
        const QRect item = grid->visualRect(grid->model()->index(0, 0));
        const QImage shot
                = grid->viewport()->grab(item).toImage().convertToFormat(QImage::Format_RGB32);
        // Its lower half: marks of the delegate may lie over the top.
        const QImage whole = picture.toImage().convertToFormat(QImage::Format_RGB32);
        const QImage thumbnail
                = whole.copy(0, whole.height() / 2, whole.width(), whole.height() / 2);
        bool found = false;
        for (int y = 0; !found && y + thumbnail.height() <= shot.height(); ++y) {
            for (int x = 0; !found && x + thumbnail.width() <= shot.width(); ++x)
                found = shot.copy(x, y, thumbnail.width(), thumbnail.height()) == thumbnail;
        }
        QVERIFY(found);
    }
};

int main(int argc, char **argv)
{
    // Before the application reads it.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScaledScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledscreen.moc"
