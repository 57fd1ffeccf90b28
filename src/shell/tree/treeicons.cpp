#include "treeicons.h"

#include <QPainter>
#include <QPolygon>

namespace Vortalis {

QPixmap TreeIcons::ouvert()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor outline(128, 96, 0);
    // Back of the folder with its tab.
    p.setPen(outline);
    p.setBrush(QColor(224, 176, 32));
    p.drawPolygon(QPolygon({{0, 2}, {4, 2}, {5, 3}, {10, 3}, {10, 11}, {0, 11}}));
    // Front flap, tilted open.
    p.setBrush(QColor(255, 224, 64));
    p.drawPolygon(QPolygon({{0, 11}, {3, 6}, {12, 6}, {10, 11}}));
    return pixmap;
}

namespace {

// A triangle over the folder's lower right corner, with a white "!" inside; a dark edge keeps
// it apart from the yellow.
QPixmap folderWithSign(const QColor &edge, const QColor &fill)
{
    QPixmap pixmap = TreeIcons::ouvert();
    QPainter p(&pixmap);
    p.setPen(edge);
    p.setBrush(fill);
    p.drawPolygon(QPolygon({{9, 5}, {12, 12}, {6, 12}}));
    p.setPen(Qt::white);
    p.drawLine(9, 8, 9, 9);
    p.drawPoint(9, 11);
    return pixmap;
}

} // namespace

QPixmap TreeIcons::alerte()
{
    return folderWithSign(QColor(96, 0, 0), QColor(224, 0, 0));
}

QPixmap TreeIcons::avertissement()
{
    // Darker than the folder's yellow, so that it reads as a sign of its own.
    return folderWithSign(QColor(112, 48, 0), QColor(240, 112, 0));
}

QPixmap TreeIcons::feuille()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The sheet, its top right corner cut off.
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({{2, 0}, {8, 0}, {11, 3}, {11, 12}, {2, 12}}));
    // The fold.
    p.setBrush(QColor(200, 200, 200));
    p.drawPolygon(QPolygon({{8, 0}, {8, 3}, {11, 3}}));
    // Lines of writing.
    p.setPen(QColor(0, 0, 160));
    for (int y = 5; y <= 10; y += 2)
        p.drawLine(4, y, 9, y);
    return pixmap;
}

} // namespace Vortalis
