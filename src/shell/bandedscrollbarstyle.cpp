#include "bandedscrollbarstyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <vector>

namespace Vortalis {

namespace {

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
    setParent(parent);
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control,
                                              const QStyleOptionComplex *option, QPainter *painter,
                                              const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    const QRect area = option->rect;
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove)
        || bar->orientation != Qt::Vertical || area.height() <= kBandRows
        || painter->transform().type() > QTransform::TxTranslate
        || painter->device()->devicePixelRatio() != 1.0) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }

    // Only the groove is as tall as the bar. The style sets clips of its own while drawing
    // it, so a band is bounded by its picture, not by a clip; a picture the groove does not
    // cover whole would blend differently, and the bar is then painted as usual.
    QStyleOptionSlider groove = *bar;
    groove.subControls = SC_ScrollBarGroove;
    std::vector<QImage> bands;
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        QImage band(area.width(), std::min(kBandRows, area.bottom() + 1 - top),
                    QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        QPainter bandPainter(&band);
        bandPainter.setRenderHints(painter->renderHints());
        bandPainter.translate(-area.left(), -top);
        QProxyStyle::drawComplexControl(control, &groove, &bandPainter, widget);
        bandPainter.end();
        if (!opaque(band)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        bands.push_back(std::move(band));
    }
    int top = area.top();
    for (const QImage &band : bands) {
        painter->drawImage(QPoint(area.left(), top), band);
        top += band.height();
    }
    QStyleOptionSlider rest = *bar;
    rest.subControls = bar->subControls & ~SC_ScrollBarGroove;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

} // namespace Vortalis
