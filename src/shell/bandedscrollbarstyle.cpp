/*
 * Paints a tall vertical scroll bar in two steps: pictures of the groove are copied into place,
 * then the base style draws the remaining parts over them. drawComplexControl decides whether a
 * bar qualifies, grooveKey sums up what its groove depends on, and grooveBands returns the
 * pictures for that key. An empty result sends the bar down the ordinary path. One key and its
 * pictures are kept at a time in mutable members, so bars with differing keys painted in turn
 * replace each other's.
 */
#include "bandedscrollbarstyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <vector>

namespace Vortalis {

namespace {

// Pixels are read as 32-bit values, so the image must have a 32-bit format with alpha; the first
// pixel that is not fully opaque ends the search.
bool opaque(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

BandedScrollBarStyle::BandedScrollBarStyle(QObject *parent)
    // A style of the same kind as the application's, made for this one: a proxy owns the
    // style it is given.
    : QProxyStyle(QApplication::style()->name())
{
    // The base constructor that takes a style name has no parent parameter, so the parent is set
    // here.
    setParent(parent);
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control,
                                              const QStyleOptionComplex *option, QPainter *painter,
                                              const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    const QRect area = option->rect;
    // The null test must come before any use of bar. A translated painter still maps one picture
    // pixel to one device pixel; scaling or another pixel ratio would resample the bands.
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove)
        || bar->orientation != Qt::Vertical || area.height() <= kBandRows
        || painter->transform().type() > QTransform::TxTranslate
        || painter->device()->devicePixelRatio() != 1.0) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }

    const std::vector<QImage> &bands = grooveBands(*bar, grooveKey(*bar, *painter), widget);
    if (bands.empty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    int top = area.top();
    for (const QImage &band : bands) {
        painter->drawImage(QPoint(area.left(), top), band);
        top += band.height();
    }
    // The groove is taken out of the copy, or the base style would paint it again at full height
    // over the bands.
    QStyleOptionSlider rest = *bar;
    rest.subControls = bar->subControls & ~SC_ScrollBarGroove;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

BandedScrollBarStyle::GrooveKey BandedScrollBarStyle::grooveKey(const QStyleOptionSlider &bar,
                                                                const QPainter &painter)
{
    // Only the size enters the key, not the position, so a bar that has moved reuses its bands.
    return {bar.rect.size(),        int(bar.state),     int(bar.activeSubControls),
            bar.palette.cacheKey(), int(bar.direction), int(painter.renderHints())};
}

const std::vector<QImage> &BandedScrollBarStyle::grooveBands(const QStyleOptionSlider &bar,
                                                             const GrooveKey &key,
                                                             const QWidget *widget) const
{
    // Before the first call the optional holds nothing and equals no key, so the bands are drawn.
    if (mGrooveKey == key)
        return mGrooveBands;
    // The key is stored before the drawing: when a band turns out not opaque, the empty list stays
    // tied to this key and later paints do not try again.
    mGrooveKey = key;
    mGrooveBands.clear();

    // The style sets clips of its own while drawing the groove, so a band is bounded by its
    // picture, not by a clip; a picture the groove does not cover whole would blend
    // differently, and the bar is then painted as usual.
    const QRect area = bar.rect;
    QStyleOptionSlider groove = bar;
    groove.subControls = SC_ScrollBarGroove;
    std::vector<QImage> bands;
    // A bar 200 rows high starting at 0 gives bands at 0, 88 and 176, of 88, 88 and 24 rows.
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        QImage band(area.width(), std::min(kBandRows, area.bottom() + 1 - top),
                    QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        QPainter bandPainter(&band);
        bandPainter.setRenderHints(QPainter::RenderHints(key.renderHints));
        // Row top of the bar lands on row 0 of the picture; the style draws the whole groove each
        // time and the picture's edges cut it.
        bandPainter.translate(-area.left(), -top);
        QProxyStyle::drawComplexControl(CC_ScrollBar, &groove, &bandPainter, widget);
        bandPainter.end();
        if (!opaque(band))
            return mGrooveBands;
        bands.push_back(std::move(band));
    }
    mGrooveBands = std::move(bands);
    return mGrooveBands;
}

} // namespace Vortalis
