/*
 * Shows a level from a back image that holds the drawn tiles, with temporary overlays laid over it
 * at paint time. drawLevel() and drawCell() change the back image, while the show methods only
 * change the preview; both ask for a repaint of the affected part, and paintEvent() puts the two
 * together. Positions inside the page count from the inner corner of the frame, so they are
 * shifted by its width on the way to and from the widget. Mouse events are passed on as signals
 * and not acted on here.
 */
#include "mappage.h"

#include "levelrenderer.h"

#include "document/catalogue.h"
#include "document/levelstore.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace Vortalis {

MapPage::MapPage(QWidget *parent)
    : QFrame(parent)
    , mBack(LevelRenderer::kWidth, LevelRenderer::kHeight, QImage::Format_RGB32)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kFrameWidth);
    // The frame is added on both sides, so the area inside it is exactly as large as the back
    // image.
    setFixedSize(LevelRenderer::kWidth + 2 * kFrameWidth, LevelRenderer::kHeight + 2 * kFrameWidth);
    // The back image is filled once; from then on every drawing goes over what is there.
    mBack.fill(Qt::black);
    // Everything inside the frame comes from the back image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button show which cell the next click paints.
    setMouseTracking(true);

    // The letters are labels above the drawing, so that drawing a level never covers them.
    const QRect rects[2] = {LevelRenderer::entryLabelRect(), LevelRenderer::exitLabelRect()};
    const QString texts[2] = {LevelRenderer::entryLabel(), LevelRenderer::exitLabel()};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(texts[i], this);
        label->setObjectName(QStringLiteral("Label2_%1").arg(i));
        label->setFont(LevelRenderer::labelFont());
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAutoFillBackground(false);
        // The cells under the letters can be painted like the others, so their mouse events have
        // to reach the page beneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette palette = label->palette();
        // Set explicitly, as the text colour of a dark desktop theme would otherwise apply.
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->setGeometry(widgetRect(rects[i]));
        label->raise();
        Label2[i] = label;
    }
}

// An image's cacheKey() changes when its contents do, so the tiles are prepared again only for
// another or an altered picture. The reference is to mSheet, which the next call may replace.
const TileSheet &MapPage::sheetFor(const QImage &picture)
{
    if (mSheet.isNull() || mSheet.sourceKey() != picture.cacheKey())
        mSheet = TileSheet(picture);
    return mSheet;
}

int MapPage::drawLevel(const QImage &sheet, const LevelStore &store, int level)
{
    const TileSheet &tiles = sheetFor(sheet);
    int drawn = 0;
    {
        // The block ends the painter, and with it its hold on the back image, before anything else
        // uses that image.
        QPainter painter(&mBack);
        drawn = LevelRenderer::drawLevel(painter, tiles, store, level);
    }
    update(contentsRect());
    return drawn;
}

void MapPage::drawCell(const LevelStore &store, int level, int row, int column)
{
    // A single cell is drawn with the sheet of the last drawLevel(); before the first one there is
    // none and nothing happens.
    if (mSheet.isNull() || !LevelStore::isLevelIndex(level) || !LevelStore::isCell(row, column))
        return;
    constexpr int size = Catalogue::kCellPixels;
    // With cells of 20 pixels, row 2 and column 3 start at (60, 40).
    const QPoint topLeft(column * size, row * size);
    {
        QPainter painter(&mBack);
        mSheet.drawCell(painter, LevelRenderer::sheetCellAt(store, level, row, column), topLeft);
    }
    update(widgetRect(QRect(topLeft, QSize(size, size))));
}

// As in the other show methods, the preview takes the new state and returns the region that looks
// different, and only that is repainted.
void MapPage::showHover(std::optional<QPoint> cell, int sheetCell)
{
    repaintArea(mPreview.setHover(cell, sheetCell));
}

void MapPage::showOutline(std::optional<QRect> cells)
{
    repaintArea(mPreview.setOutline(cells));
}

void MapPage::showSelection(std::optional<QRect> cells)
{
    repaintArea(mPreview.setSelection(cells));
}

void MapPage::showSelectionSet(std::optional<CellSet> cells)
{
    repaintArea(mPreview.setSelectionSet(std::move(cells)));
}

void MapPage::showFloating(std::optional<QRect> cells, std::vector<int> sheetCells)
{
    repaintArea(mPreview.setFloating(cells, std::move(sheetCells)));
}

void MapPage::showMarkedCells(std::vector<QPoint> cells)
{
    repaintArea(mPreview.setMarkedCells(std::move(cells)));
}

void MapPage::showMarks(MapMarks marks)
{
    repaintArea(mPreview.setMarks(std::move(marks)));
}

std::optional<QPoint> MapPage::cellAt(const QPoint &widgetPosition) const
{
    const QPoint at = widgetPosition - contentsRect().topLeft();
    // This must come before the division, which rounds towards zero: -1 / 20 is 0, so a point on
    // the left or top frame would count as the first cell.
    if (at.x() < 0 || at.y() < 0)
        return std::nullopt;
    const QPoint cell(at.x() / Catalogue::kCellPixels, at.y() / Catalogue::kCellPixels);
    if (!LevelStore::isCell(cell.y(), cell.x()))
        return std::nullopt;
    return cell;
}

void MapPage::repaintArea(const QRegion &areaRegion)
{
    if (!areaRegion.isEmpty())
        update(areaRegion.translated(kFrameWidth, kFrameWidth));
}

void MapPage::paintEvent(QPaintEvent *event)
{
    // The frame is drawn only when the repaint reaches it; the area only where it is asked for.
    const QRect area = contentsRect();
    if (!area.contains(event->rect()))
        QFrame::paintEvent(event);
    // The frame's part is cut off here, so a repaint of the frame alone ends without touching the
    // picture.
    const QRegion dirty = event->region().intersected(area);
    if (dirty.isEmpty())
        return;
    QPainter painter(this);
    // On a screen of more pixels than the picture each tile pixel becomes a block of them,
    // never a blend of its neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The painter and the dirty region are shifted by the same corner, so that the preview can
    // work in positions of the drawing area throughout.
    painter.translate(area.topLeft());
    mPreview.paintOver(painter, mBack, mSheet, dirty.translated(-area.topLeft()));
}

QPointF MapPage::areaPosition(const QMouseEvent *event) const
{
    return event->position() - QPointF(contentsRect().topLeft());
}

// The frame width equals the offset that contentsRect() gives for this panel frame. If the two
// came apart, repaints and letters would be out of place against the picture.
QRect MapPage::widgetRect(const QRect &areaRect) const
{
    return areaRect.translated(kFrameWidth, kFrameWidth);
}

void MapPage::mousePressEvent(QMouseEvent *event)
{
    emit mousePressed(int(event->button()), event->modifiers(), areaPosition(event));
}

void MapPage::mouseMoveEvent(QMouseEvent *event)
{
    // A move has no button of its own, so the signal carries the set of buttons held, where press
    // and release carry the one that changed.
    emit mouseMoved(int(event->buttons()), event->modifiers(), areaPosition(event));
}

void MapPage::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased(int(event->button()), event->modifiers(), areaPosition(event));
}

void MapPage::leaveEvent(QEvent *event)
{
    showHover(std::nullopt, -1);
    QFrame::leaveEvent(event);
}

void MapPage::hideEvent(QHideEvent *event)
{
    // The overlays of the pointer, the tools and the selection are dropped, but those set by
    // showMarks() stay. The signal comes after the clearing, so that nothing a receiver shows in
    // answer is wiped here.
    showHover(std::nullopt, -1);
    showOutline(std::nullopt);
    showSelection(std::nullopt);
    showSelectionSet(std::nullopt);
    showFloating(std::nullopt);
    showMarkedCells({});
    emit hidden();
    QFrame::hideEvent(event);
}

} // namespace Vortalis
