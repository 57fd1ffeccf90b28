#pragma once

#include <QImage>
#include <QProxyStyle>
#include <QStyleOptionSlider>

#include <optional>
#include <vector>

namespace Vortalis {

// The application's style for a tall scroll bar, whose groove is painted in bands of a few
// dozen rows. The raster engine hands any fill of about a hundred rows or more to worker
// threads and waits for them; for a bar a few pixels wide the hand-over costs far more than
// the pixels, the more so on a busy machine. Each band is drawn whole into a picture of its
// own and copied in place, so the bar looks exactly as the style paints it. The groove does not
// move with the slider, so its bands are kept and copied again until the bar's size, state or
// palette changes.
class BandedScrollBarStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Short enough that no fill or line of a band reaches the threaded path.
    static constexpr int kBandRows = 88;

    explicit BandedScrollBarStyle(QObject *parent = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

private:
    // What the groove's pixels depend on, besides the style itself.
    struct GrooveKey
    {
        QSize size;
        int state = 0;
        int activeSubControls = 0;
        qint64 palette = 0;
        int direction = 0;
        int renderHints = 0;
        bool operator==(const GrooveKey &) const = default;
    };
    static GrooveKey grooveKey(const QStyleOptionSlider &bar, const QPainter &painter);
    // The bands of the groove for `key`, drawn anew when it is not the one kept; empty when
    // the groove does not cover its bands whole.
    const std::vector<QImage> &grooveBands(const QStyleOptionSlider &bar, const GrooveKey &key,
                                           const QWidget *widget) const;

    mutable std::optional<GrooveKey> mGrooveKey; // of the bands kept, if any
    mutable std::vector<QImage> mGrooveBands;
};

} // namespace Vortalis
