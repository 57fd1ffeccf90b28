/*
 * Measures how far apart in lightness the floor and wall tiles of the built-in sheet are, one row
 * per decor. The mean luminance of each cell is taken over all its pixels, and the two means must
 * differ by at least a quarter of the full range.
 */
#include "document/catalogue.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"

#include <QtTest>

using namespace Vortalis;

namespace {

// Mean luminance of a sheet cell, Rec. 709 weights on the stored values, 0 to 1.
double meanLuminance(const QImage &sheet, int cell)
{
    // QRect's bottom() and right() are the last pixels inside it, hence the <= in both loops.
    const QRect rect = TileSheet::cellRect(cell);
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb c = sheet.pixel(x, y);
            sum += 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
        }
    }
    // The weights add up to 1, so an all-white cell gives 255 per pixel and comes out as 1.
    return sum / (255.0 * rect.width() * rect.height());
}

} // namespace

class TestTileSheetGenerator : public QObject
{
    Q_OBJECT

private slots:
    // A wall must be told from the floor at a glance, in every decor.
    void wallAndFloorDifferInLightness_data()
    {
        QTest::addColumn<int>("decor");
        for (int decor = 0; decor < Catalogue::kDecorCount; ++decor)
            QTest::newRow(Catalogue::decorName(decor)) << decor;
    }
    void wallAndFloorDifferInLightness()
    {
        QFETCH(int, decor);
        const QImage &sheet = TileSheetGenerator::shared();
        // Each decor has its own sheet row: the floor is its first cell and the wall the next.
        const double floor = meanLuminance(sheet, Catalogue::kSheetColumns * decor);
        const double wall = meanLuminance(sheet, Catalogue::kSheetColumns * decor + 1);
        qInfo("floor %.3f wall %.3f difference %.3f", floor, wall, std::abs(wall - floor));
        QVERIFY2(std::abs(wall - floor) >= 0.25,
                 qPrintable(QStringLiteral("%1").arg(std::abs(wall - floor), 0, 'f', 3)));
    }
};

QTEST_MAIN(TestTileSheetGenerator)
#include "tst_tilesheetgenerator.moc"
