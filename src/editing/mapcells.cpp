#include "mapcells.h"

#include "document/catalogue.h"
#include "document/levelstore.h"

#include <cmath>
#include <limits>

namespace Vortalis {

qint16 MapCells::cellIndex(qreal position)
{
    const qreal cell = std::floor(position / Catalogue::kCellPixels);
    // qBound also sends NaN to a bound, so the conversion below is always defined.
    return qint16(qBound<qreal>(std::numeric_limits<qint16>::min(), cell,
                                std::numeric_limits<qint16>::max()));
}

QPoint MapCells::cellOf(QPointF position)
{
    return QPoint(cellIndex(position.x()), cellIndex(position.y()));
}

std::optional<QPoint> MapCells::cellAt(QPointF position)
{
    // Compared as real numbers first, so that NaN and huge values never reach a conversion.
    constexpr qreal size = Catalogue::kCellPixels;
    if (!(position.x() >= 0 && position.x() < kColumnCount * size && position.y() >= 0
          && position.y() < kRowCount * size))
        return std::nullopt;
    return QPoint(int(position.x() / size), int(position.y() / size));
}

QPoint MapCells::nearestCell(QPointF position)
{
    constexpr qreal size = Catalogue::kCellPixels;
    // qBound sends NaN to a bound as well.
    const auto clamp = [](qreal value, int count) {
        return int(qBound<qreal>(0, std::floor(value / size), count - 1));
    };
    return QPoint(clamp(position.x(), kColumnCount), clamp(position.y(), kRowCount));
}

QRect MapCells::cellsBetween(QPoint corner, QPoint otherCorner)
{
    return QRect(QPoint(qMin(corner.x(), otherCorner.x()), qMin(corner.y(), otherCorner.y())),
                 QPoint(qMax(corner.x(), otherCorner.x()), qMax(corner.y(), otherCorner.y())));
}

bool MapCells::isGridCell(QPoint cell)
{
    return LevelStore::isCell(cell.y(), cell.x());
}

} // namespace Vortalis
