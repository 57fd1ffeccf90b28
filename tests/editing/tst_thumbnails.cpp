#include "document/levelstore.h"
#include "editing/mappage.h"
#include "editing/rulecheck.h"
#include "editing/thumbnailcache.h"
#include "editing/thumbnailrenderer.h"
#include "editing/tilesheetgenerator.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Vortalis;

namespace {

// A sheet of noise: any pixel of a tile taken from the wrong place, or scaled with its
// neighbour's pixels, shows.
QImage noiseSheet(QSize size)
{
    QImage sheet(size, QImage::Format_RGB32);
    QRandomGenerator random(26);
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, 0xff000000u | random.generate());
    }
    return sheet;
}

// The map page's own picture of the level after its redraw, letters included, scaled.
QImage mapPageScaled(const QImage &sheet, const LevelStore &store, int level, int cellPixels)
{
    LevelStore repaired = store;
    RuleCheck::repairOuterWall(repaired, level);
    MapPage page;
    page.drawLevel(sheet, repaired, level);
    const QRect area(MapPage::kFrameWidth, MapPage::kFrameWidth, LevelRenderer::kWidth,
                     LevelRenderer::kHeight);
    return ThumbnailRenderer::scaled(page.grab(area).toImage(), cellPixels);
}

} // namespace

class TestThumbnails : public QObject
{
    Q_OBJECT
private slots:
    void thumbnailIsTheMapPageScaled_data();
    void thumbnailIsTheMapPageScaled();
    void cacheStaysWithinItsBound();
};

void TestThumbnails::thumbnailIsTheMapPageScaled_data()
{
    QTest::addColumn<QImage>("sheet");
    QTest::addColumn<int>("decor");
    QTest::addColumn<int>("cellPixels");
    QTest::newRow("built-in sheet") << TileSheetGenerator::shared() << 2 << 5;
    QTest::newRow("noise") << noiseSheet(QSize(400, 400)) << 7 << 5;
    // Only whole cells are drawn: the last column and the lower rows are missing.
    QTest::newRow("small sheet") << noiseSheet(QSize(390, 130)) << 5 << 5;
    QTest::newRow("decor without a row") << noiseSheet(QSize(400, 400)) << 25 << 5;
    // For a screen of twice or four times the pixels.
    QTest::newRow("noise, twice the pixels") << noiseSheet(QSize(400, 400)) << 7 << 10;
    QTest::newRow("built-in sheet, the map page's pixels")
            << TileSheetGenerator::shared() << 3 << 20;
}

void TestThumbnails::thumbnailIsTheMapPageScaled()
{
    QFETCH(QImage, sheet);
    QFETCH(int, decor);
    QFETCH(int, cellPixels);
    // Every code and some bytes the catalogue does not list, the outer ring and the start cell
    // included, which the map page repairs before it draws.
    LevelStore store;
    store.blankAll();
    const int level = 6;
    const QByteArray codes = QByteArrayLiteral(" mveETcptkGbf-1234gxZ") + "\x80";
    QRandomGenerator random(decor);
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column)
            store.setCell(level, row, column, codes.at(random.bounded(int(codes.size()))));
    }
    store.setLevelDecor(level, decor);
    const LevelStore before = store;

    ThumbnailRenderer renderer(sheet, cellPixels);
    const QImage thumbnail = renderer.render(store, level);
    QCOMPARE(thumbnail.size(), QSize(160, 120) * cellPixels / 5);
    QCOMPARE(thumbnail, mapPageScaled(sheet, store, level, cellPixels));
    // Drawn again from what the renderer kept of the first, the same.
    QCOMPARE(renderer.render(store, level), thumbnail);
    for (int row = 0; row < kRowCount; ++row)
        QCOMPARE(store.mapRow(level, row), before.mapRow(level, row));
}

void TestThumbnails::cacheStaysWithinItsBound()
{
    ThumbnailCache cache;
    QCOMPARE(cache.limitBytes(), qsizetype(16 * 1024 * 1024));
    QPixmap picture(ThumbnailRenderer::kWidth, ThumbnailRenderer::kHeight);
    picture.fill(Qt::red);
    const qsizetype each = ThumbnailCache::bytesOf(picture);
    QVERIFY(each >= 160 * 120 * 3);
    // As many as a map holds levels, and more.
    for (quint64 key = 1; key <= 2000; ++key) {
        cache.insert(key, picture);
        if (key == 10)
            QVERIFY(!cache.find(1).isNull()); // now the latest used
        QVERIFY(cache.totalBytes() <= cache.limitBytes());
    }
    QCOMPARE(cache.count(), int(cache.limitBytes() / each));
    QVERIFY(!cache.find(2000).isNull());
    QVERIFY(cache.find(2).isNull());
    cache.remove(2000);
    QVERIFY(cache.find(2000).isNull());
    QCOMPARE(cache.totalBytes(), each * cache.count());
}

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
