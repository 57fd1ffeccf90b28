// Draws the application's icon from the editor's own tiles: a small room of the castle decor,
// a wall, a key, a guard and the exit, framed as a tile of its own. Writes it into the hicolor
// layout of OUTDIR: NxN/apps/NAME.png for each size, and scalable/apps/NAME.svg (the largest
// picture inside an SVG, so that themes asking for a scalable icon find one).
#include "document/catalogue.h"
#include "editing/tilesheetgenerator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

using namespace Vortalis;

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kCell = Catalogue::kCellPixels;
constexpr int kCastle = 0;

QImage tile(char code)
{
    return TileSheetGenerator::shared().copy(Catalogue::tileColumn(code) * kCell, kCastle * kCell,
                                             kCell, kCell);
}

// Two by two tiles for the larger sizes; a single key below 32 pixels, where four would blur.
QImage mosaic(int size)
{
    if (size < 32)
        return tile('c');
    QImage picture(2 * kCell, 2 * kCell, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.drawImage(0, 0, tile('m'));
    painter.drawImage(kCell, 0, tile('c'));
    painter.drawImage(0, kCell, tile('E'));
    painter.drawImage(kCell, kCell, tile('b'));
    return picture;
}

QImage icon(int size)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // A thin frame leaves 240 and 120 pixels inside at 256 and 128: whole multiples of the tiles.
    const qreal frame = qMax(1, size / 32);
    const qreal radius = size / 6.0;
    const QRectF outer(0, 0, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 44, 58));
    painter.drawRoundedRect(outer, radius, radius);

    const QRectF inner = outer.adjusted(frame, frame, -frame, -frame);
    QPainterPath clip;
    clip.addRoundedRect(inner, radius - frame, radius - frame);
    painter.setClipPath(clip);
    const QImage tiles = mosaic(size);
    // Whole multiples keep the pixel art crisp; other sizes are smoothed rather than uneven.
    const bool whole = int(inner.width()) % tiles.width() == 0;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
    painter.drawImage(inner, tiles);
    return picture;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray png(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vortalis-icons OUTDIR NAME\n");
        return 1;
    }
    const QString out = QFile::decodeName(argv[1]);
    const QString name = QFile::decodeName(argv[2]);
    for (int size : kSizes) {
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(out).arg(size).arg(name);
        if (!writeFile(path, png(icon(size)))) {
            std::fprintf(stderr, "vortalis-icons: %s cannot be written\n", qPrintable(path));
            return 2;
        }
    }
    const int largest = kSizes[std::size(kSizes) - 1];
    const QByteArray svg
            = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"")
            + QByteArray::number(largest) + "\" height=\"" + QByteArray::number(largest)
            + "\" viewBox=\"0 0 " + QByteArray::number(largest) + ' ' + QByteArray::number(largest)
            + "\">\n<image width=\"" + QByteArray::number(largest) + "\" height=\""
            + QByteArray::number(largest) + "\" xlink:href=\"data:image/png;base64,"
            + png(icon(largest)).toBase64() + "\"/>\n</svg>\n";
    const QString svgPath = QStringLiteral("%1/scalable/apps/%2.svg").arg(out, name);
    if (!writeFile(svgPath, svg)) {
        std::fprintf(stderr, "vortalis-icons: %s cannot be written\n", qPrintable(svgPath));
        return 2;
    }
    return 0;
}
