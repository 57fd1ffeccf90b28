#include "shell/bandedscrollbarstyle.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

using namespace Vortalis;

namespace {

constexpr int kLast = 2000;

void setUp(QScrollBar &bar, QSize size, int value)
{
    bar.resize(size);
    bar.setRange(0, kLast);
    bar.setPageStep(27);
    bar.setValue(value);
}

} // namespace

class TestBandedScrollBarStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { mKept = std::make_unique<BandedScrollBarStyle>(); }
    void cleanupTestCase() { mKept.reset(); }

    // Painting in bands must give the very pixels of the style painting the bar at once, in
    // every state a user can bring it to; the tall bars cross several bands, and the slider
    // and the arrows sit across or inside them.
    void samePixelsAsTheStyle_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("active"); // a QStyle::SubControl
        QTest::addColumn<bool>("sunken");
        QTest::addColumn<QColor>("button"); // the palette's, when valid

        const QSize tall(15, 489);
        const int none = QStyle::SC_None;
        const int slider = QStyle::SC_ScrollBarSlider;
        QTest::newRow("at the top") << Qt::Vertical << tall << 0 << none << false << QColor();
        QTest::newRow("in the middle")
                << Qt::Vertical << tall << kLast / 2 << none << false << QColor();
        // The size and state of the row above, whose kept groove must not show here.
        QTest::newRow("another palette")
                << Qt::Vertical << tall << kLast / 2 << none << false << QColor(40, 90, 200);
        QTest::newRow("across a band's edge")
                << Qt::Vertical << tall << 330 << none << false << QColor();
        QTest::newRow("at the end") << Qt::Vertical << tall << kLast << none << false << QColor();
        QTest::newRow("slider hovered")
                << Qt::Vertical << tall << 700 << slider << false << QColor();
        QTest::newRow("slider dragged")
                << Qt::Vertical << tall << 700 << slider << true << QColor();
        QTest::newRow("arrow pressed") << Qt::Vertical << tall << 1
                                       << int(QStyle::SC_ScrollBarAddLine) << true << QColor();
        QTest::newRow("page pressed") << Qt::Vertical << tall << 1
                                      << int(QStyle::SC_ScrollBarAddPage) << true << QColor();
        QTest::newRow("not a whole band at the end")
                << Qt::Vertical << QSize(15, 3 * BandedScrollBarStyle::kBandRows + 5) << 3 << none
                << false << QColor();
        QTest::newRow("one band only") << Qt::Vertical << QSize(15, BandedScrollBarStyle::kBandRows)
                                       << 3 << none << false << QColor();
        QTest::newRow("horizontal")
                << Qt::Horizontal << QSize(489, 15) << 9 << none << false << QColor();
    }
    void samePixelsAsTheStyle()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(QSize, size);
        QFETCH(int, value);
        QFETCH(int, active);
        QFETCH(bool, sunken);
        QFETCH(QColor, button);

        BandedScrollBarStyle banded;
        QStyle &plain = *banded.baseStyle();
        QScrollBar bar(orientation);
        setUp(bar, size, value);
        if (button.isValid()) {
            QPalette palette = bar.palette();
            palette.setColor(QPalette::Button, button);
            bar.setPalette(palette);
        }

        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.subControls = QStyle::SC_All;
        option.orientation = orientation;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        if (orientation == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        option.activeSubControls = QStyle::SubControl(active);
        if (sunken)
            option.state |= QStyle::State_Sunken;
        else if (active != QStyle::SC_None)
            option.state |= QStyle::State_MouseOver;

        // Over a background that shows through anything left unpainted or blended twice.
        auto paint = [&](const QStyle &style, QColor background = QColor(200, 40, 90)) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(background);
            QPainter painter(&image);
            style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
            return image;
        };
        QCOMPARE(paint(banded), paint(plain));
        // Nothing of what lies under the bar shows through, so the window need not paint it
        // under the bar.
        QCOMPARE(paint(banded, QColor(10, 220, 30)), paint(banded));
        // A style that has painted the bars of the rows before keeps their grooves.
        QCOMPARE(paint(*mKept), paint(plain));

        // And as the widget paints itself, with its own painter and state.
        QScrollBar plainBar(orientation);
        QScrollBar bandedBar(orientation);
        plainBar.setStyle(&plain);
        bandedBar.setStyle(&banded);
        setUp(plainBar, size, value);
        setUp(bandedBar, size, value);
        QCOMPARE(bandedBar.grab().toImage(), plainBar.grab().toImage());
    }

private:
    std::unique_ptr<BandedScrollBarStyle> mKept;
};

QTEST_MAIN(TestBandedScrollBarStyle)
#include "tst_bandedscrollbarstyle.moc"
