#include "mappreview.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "tilesheet.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <bit>

namespace Vortalis {

namespace {

QRect cellPixels(QPoint cell)
{
    return MapPreview::pixelRect(QRect(cell, QSize(1, 1)));
}

// The four edge strips of `rect`, one pixel wide, top to bottom and left to right as the
// bands of a region are ordered. `rect` is at least 3 pixels in each direction.
std::array<QRect, 4> edgesOf(const QRect &rect)
{
    return {QRect(rect.left(), rect.top(), rect.width(), 1),
            QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2),
            QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2),
            QRect(rect.left(), rect.bottom(), rect.width(), 1)};
}

// Filled rather than stroked, so that any clip shows the edges alike; only what lies within
// `limit` is drawn.
void drawFrame(QPainter &painter, const QRect &rect, const QColor &colour, const QRect &limit)
{
    for (const QRect &edge : edgesOf(rect)) {
        const QRect part = edge.intersected(limit);
        if (!part.isEmpty())
            painter.fillRect(part, colour);
    }
}

// The one-pixel ring along the edges of `rect`, built in one go from its bands: it is made
// again on every move of a drag.
QRegion ringOf(const QRect &rect)
{
    const std::array<QRect, 4> edges = edgesOf(rect);
    QRegion ring;
    ring.setRects(edges.data(), int(edges.size()));
    return ring;
}

// The light outer and the dark inner line of an outline round a block of cells.
QRect outerLine(const QRect &cells)
{
    return MapPreview::pixelRect(cells);
}

QRect innerLine(const QRect &cells)
{
    return MapPreview::pixelRect(cells).adjusted(1, 1, -1, -1);
}

// The dashed outline of a selection: both lines of `outer` (2 pixels wide) white, with black
// dashes of 4 pixels every 8, placed by their coordinates so that any clip shows them alike.
void drawDashedFrame(QPainter &painter, const QRect &outer, const QRect &limit)
{
    constexpr int period = 8;
    constexpr int dash = 4;
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    for (const QRect &line : {outer, inner}) {
        for (const QRect &edge : edgesOf(line)) {
            const QRect part = edge.intersected(limit);
            if (part.isEmpty())
                continue;
            painter.fillRect(part, Qt::white);
            const bool across = edge.height() == 1;
            const int from = across ? part.left() : part.top();
            const int to = across ? part.right() : part.bottom();
            for (int start = from - from % period; start <= to; start += period) {
                const QRect piece = across ? QRect(start, part.top(), dash, 1)
                                           : QRect(part.left(), start, 1, dash);
                painter.fillRect(piece.intersected(part), Qt::black);
            }
        }
    }
}

QRegion framePixels(const std::optional<QRect> &cells)
{
    if (!cells)
        return {};
    return ringOf(outerLine(*cells)) + ringOf(innerLine(*cells));
}

const QRect &areaPixels()
{
    static const QRect area = MapPreview::pixelRect(QRect(0, 0, kColumnCount, kRowCount));
    return area;
}

// What each cell of the grid shows of the marks: 0 nothing, 1 a warning, 2 a problem.
std::array<quint8, kRowCount * kColumnCount> markedCells(const MapMarks &marks)
{
    std::array<quint8, kRowCount * kColumnCount> kinds{};
    auto mark = [&kinds](const QPoint &cell, quint8 kind) {
        if (LevelStore::isCell(cell.y(), cell.x())) {
            quint8 &k = kinds[size_t(cell.y() * kColumnCount + cell.x())];
            k = std::max(k, kind);
        }
    };
    for (const QPoint &cell : marks.warningCells)
        mark(cell, 1);
    for (const QPoint &cell : marks.problemCells)
        mark(cell, 2);
    return kinds;
}

// The pixels whose look changes from one set of marks to another: the cells whose mark
// changes, a run of them along a row at a time, and the bands and highlights that come or go.
QRegion changedPixels(const MapMarks &before, const MapMarks &after)
{
    // Beyond this many runs the whole area is cheaper than the region.
    constexpr int kRunLimit = 64;
    const auto was = markedCells(before);
    const auto is = markedCells(after);
    QRegion pixels;
    int runs = 0;
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount;) {
            const size_t at = size_t(row * kColumnCount + column);
            if (was[at] == is[at]) {
                ++column;
                continue;
            }
            int end = column + 1;
            while (end < kColumnCount
                   && was[size_t(row * kColumnCount + end)] != is[size_t(row * kColumnCount + end)])
                ++end;
            if (++runs > kRunLimit)
                return areaPixels();
            pixels += MapPreview::pixelRect(QRect(column, row, end - column, 1));
            column = end;
        }
    }
    for (quint32 bands = before.bandColumns ^ after.bandColumns; bands; bands &= bands - 1)
        pixels += MapPreview::pixelRect(QRect(std::countr_zero(bands), 0, 1, kRowCount));
    if (before.highlight != after.highlight) {
        if (before.highlight)
            pixels += cellPixels(*before.highlight);
        if (after.highlight)
            pixels += cellPixels(*after.highlight);
    }
    return pixels;
}

const QColor kProblemColour(230, 0, 0);
const QColor kWarningColour(255, 140, 0);

} // namespace

QRect MapPreview::pixelRect(QRect cells)
{
    constexpr int size = Catalogue::kCellPixels;
    return QRect(cells.x() * size, cells.y() * size, cells.width() * size, cells.height() * size);
}

QRegion MapPreview::setHover(std::optional<QPoint> cell, int sheetCell)
{
    if (!cell)
        sheetCell = -1;
    if (cell == mHover && sheetCell == mHoverSheetCell)
        return {};
    QRegion changed;
    if (mHover)
        changed += cellPixels(*mHover);
    if (cell)
        changed += cellPixels(*cell);
    mHover = cell;
    mHoverSheetCell = sheetCell;
    return changed;
}

QRegion MapPreview::setOutline(std::optional<QRect> cells)
{
    if (cells == mOutline)
        return {};
    // Only the pixels whose colour changes: while a corner is dragged, most of the old outline
    // lies under the new one in the same colour.
    const auto ring = [](const std::optional<QRect> &block, QRect (*line)(const QRect &)) {
        return block ? ringOf(line(*block)) : QRegion();
    };
    const QRegion changed = ring(mOutline, outerLine).xored(ring(cells, outerLine))
            + ring(mOutline, innerLine).xored(ring(cells, innerLine));
    mOutline = cells;
    return changed;
}

QRegion MapPreview::setSelection(std::optional<QRect> cells)
{
    if (cells == mSelection)
        return {};
    const QRegion changed = framePixels(mSelection) + framePixels(cells);
    mSelection = cells;
    return changed;
}

QRegion MapPreview::setSelectionSet(std::optional<CellSet> cells)
{
    if (cells == mSelectionSet)
        return {};
    QRegion changed;
    for (const auto &set : {mSelectionSet, cells}) {
        if (set)
            changed += pixelRect(set->bounds());
    }
    mSelectionSet = std::move(cells);
    return changed;
}

QRegion MapPreview::setFloating(std::optional<QRect> cells, std::vector<int> sheetCells)
{
    if (cells && sheetCells.size() != size_t(cells->width()) * size_t(cells->height()))
        cells.reset();
    if (!cells)
        sheetCells.clear();
    if (cells == mFloating && sheetCells == mFloatingSheetCells)
        return {};
    QRegion changed;
    if (mFloating)
        changed += pixelRect(*mFloating).intersected(areaPixels());
    if (cells)
        changed += pixelRect(*cells).intersected(areaPixels());
    mFloating = cells;
    mFloatingSheetCells = std::move(sheetCells);
    return changed;
}

QRegion MapPreview::setMarkedCells(std::vector<QPoint> cells)
{
    std::erase_if(cells, [](QPoint cell) { return !LevelStore::isCell(cell.y(), cell.x()); });
    if (cells == mMarked)
        return {};
    // A line dragged a cell further keeps most of its cells: only those that come or go are
    // painted again.
    std::array<quint8, kRowCount * kColumnCount> seen{};
    for (QPoint cell : mMarked)
        seen[size_t(cell.y() * kColumnCount + cell.x())] |= 1;
    for (QPoint cell : cells)
        seen[size_t(cell.y() * kColumnCount + cell.x())] |= 2;
    std::vector<QRect> changed;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] == 1 || seen[i] == 2)
            changed.push_back(cellPixels(QPoint(int(i) % kColumnCount, int(i) / kColumnCount)));
    }
    mMarked = std::move(cells);
    QRegion region;
    region.setRects(changed.data(), int(changed.size()));
    return region;
}

QRegion MapPreview::setMarks(MapMarks marks)
{
    if (marks == mMarks)
        return {};
    // A stroke moves few marks at a time: only the cells they leave or reach are told.
    const QRegion changed = changedPixels(mMarks, marks);
    mMarks = std::move(marks);
    return changed;
}

bool MapPreview::covers(const QRect &part) const
{
    if (!mOutline)
        return false;
    const QRect outer = outerLine(*mOutline);
    return outer.contains(part) && !outer.adjusted(2, 2, -2, -2).intersects(part);
}

void MapPreview::paintOver(QPainter &painter, const QImage &picture, const TileSheet &sheet,
                           const QRegion &area) const
{
    // Part by part, each its own clip: a dragged outline asks for thin bands round a large
    // block, and under a clip of many rectangles every fill would go the slow way, line by line.
    painter.save();
    for (const QRect &part : area) {
        painter.setClipRect(part);
        if (!covers(part))
            painter.drawImage(part.topLeft(), picture, part);
        paint(painter, sheet, part);
    }
    painter.restore();
}

void MapPreview::paintMarks(QPainter &painter, const QRect &part) const
{
    constexpr int size = Catalogue::kCellPixels;
    // The bands first, under the outlines: a translucent wash that leaves the tiles readable.
    for (quint32 bands = mMarks.bandColumns; bands; bands &= bands - 1) {
        const QRect band
                = pixelRect(QRect(std::countr_zero(bands), 0, 1, kRowCount)).intersected(part);
        if (!band.isEmpty())
            painter.fillRect(band, QColor(255, 0, 0, 70));
    }
    // Two pixels wide inside the cell, so that two marked neighbours stay apart.
    auto outline = [&](const QPoint &cell, const QColor &colour) {
        const QRect rect(cell.x() * size, cell.y() * size, size, size);
        if (!rect.intersects(part))
            return;
        drawFrame(painter, rect, colour, part);
        drawFrame(painter, rect.adjusted(1, 1, -1, -1), colour, part);
    };
    for (const QPoint &cell : mMarks.warningCells)
        outline(cell, kWarningColour);
    // A cell of a problem and a warning shows the problem.
    for (const QPoint &cell : mMarks.problemCells)
        outline(cell, kProblemColour);
    if (mMarks.highlight) {
        const QRect rect = cellPixels(*mMarks.highlight);
        if (rect.intersects(part)) {
            painter.fillRect(rect.intersected(part), QColor(255, 255, 0, 110));
            drawFrame(painter, rect, Qt::white, part);
            drawFrame(painter, rect.adjusted(1, 1, -1, -1), Qt::black, part);
            drawFrame(painter, rect.adjusted(2, 2, -2, -2), Qt::white, part);
        }
    }
}

void MapPreview::paint(QPainter &painter, const TileSheet &sheet, const QRect &part) const
{
    if (mFloating) {
        constexpr int size = Catalogue::kCellPixels;
        const QRect partCells(QPoint(part.left() / size, part.top() / size),
                              QPoint(part.right() / size, part.bottom() / size));
        const QRect cells = partCells.intersected(*mFloating);
        painter.setOpacity(kFloatingOpacity);
        for (int row = cells.top(); row <= cells.bottom(); ++row) {
            for (int column = cells.left(); column <= cells.right(); ++column) {
                const size_t index = size_t(row - mFloating->top()) * size_t(mFloating->width())
                        + size_t(column - mFloating->left());
                sheet.drawCell(painter, mFloatingSheetCells[index],
                               QPoint(column * size, row * size));
            }
        }
        painter.setOpacity(1.0);
    }
    if (mSelectionSet) {
        const int size = Catalogue::kCellPixels;
        for (int row = 0; row < kRowCount; ++row) {
            for (int column = 0; column < kColumnCount; ++column) {
                const QRect rect(column * size, row * size, size, size);
                if (mSelectionSet->contains(row, column) && rect.intersects(part))
                    painter.fillRect(rect.intersected(part), QColor(255, 255, 255, 110));
            }
        }
    }
    if (mSelection)
        drawDashedFrame(painter, outerLine(*mSelection), part);
    if (mHover) {
        const QRect rect = cellPixels(*mHover);
        if (rect.intersects(part)) {
            painter.setOpacity(kHoverOpacity);
            sheet.drawCell(painter, mHoverSheetCell, rect.topLeft());
            painter.setOpacity(1.0);
            drawFrame(painter, rect, Qt::white, part);
        }
    }
    // Over the brush under the pointer, so that the cell whose tooltip is read stays marked.
    paintMarks(painter, part);
    if (mOutline) {
        drawFrame(painter, outerLine(*mOutline), Qt::white, part);
        drawFrame(painter, innerLine(*mOutline), Qt::black, part);
    }
    for (QPoint cell : mMarked) {
        const QRect rect = cellPixels(cell);
        if (!rect.intersects(part))
            continue;
        drawFrame(painter, rect, Qt::white, part);
        drawFrame(painter, rect.adjusted(1, 1, -1, -1), Qt::black, part);
    }
}

} // namespace Vortalis
