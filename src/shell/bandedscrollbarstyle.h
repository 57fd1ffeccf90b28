#pragma once

#include <QProxyStyle>

namespace Vortalis {

// The application's style for a tall scroll bar, whose groove is painted in bands of a few
// dozen rows. The raster engine hands any fill of about a hundred rows or more to worker
// threads and waits for them; for a bar a few pixels wide the hand-over costs far more than
// the pixels, the more so on a busy machine. Each band is drawn whole into a picture of its
// own and copied in place, so the bar looks exactly as the style paints it.
class BandedScrollBarStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Short enough that no fill or line of a band reaches the threaded path.
    static constexpr int kBandRows = 88;

    explicit BandedScrollBarStyle(QObject *parent = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
};

} // namespace Vortalis
