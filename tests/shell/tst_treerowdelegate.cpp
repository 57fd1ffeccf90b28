/*
 * Paints tree rows twice, once with TreeRowDelegate and once step by step in paintedPlainly(), and
 * requires the two images to be equal pixel for pixel. Both start from the same size and
 * background colour. The reference takes its distances from the delegate's own constants, so a
 * changed constant moves both images alike and the test judges the drawing, not the layout values.
 * One delegate serves the whole run, so pictures it keeps from earlier rows are put to the test in
 * later ones.
 */
#include "shell/treerowdelegate.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStaticText>
#include <QTest>
#include <QTreeView>

using namespace Vortalis;

namespace {

// Drawn at 13 by 13, the decoration size used below, so no scaling comes in. The ellipse leaves
// the corners transparent, which lets the row's background show through.
QIcon pictureOf(QColor colour)
{
    QPixmap pixmap(13, 13);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colour);
    painter.drawEllipse(1, 2, 10, 9);
    return QIcon(pixmap);
}

// A row painted the long way round, as any item delegate would: the style's panel, the icon
// through QIcon::paint, the text clipped to its place.
QImage paintedPlainly(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The row starts at 4,4, so 8 extra pixels leave a margin of 4 on every side, where paint
    // outside the row would show. A width of 120 gives an image of 128 by 26.
    QImage image(option.rect.size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(220, 230, 200));
    QPainter painter(&image);
    QStyle *style = option.widget->style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, option.widget);
    const QSize iconSize = option.decorationSize;
    // Centred by integer division: in a row 18 high, (18 - 13) / 2 is 2, so the icon's top is at 4
    // + 2 = 6.
    const QRect iconRect(option.rect.left() + TreeRowDelegate::kIconLeft,
                         option.rect.top() + (option.rect.height() - iconSize.height()) / 2,
                         iconSize.width(), iconSize.height());
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    // Disabled goes before selected when the icon's mode is chosen.
    qvariant_cast<QIcon>(index.data(Qt::DecorationRole))
            .paint(&painter, iconRect, Qt::AlignCenter,
                   !enabled           ? QIcon::Disabled
                           : selected ? QIcon::Selected
                                      : QIcon::Normal);
    const QPalette::ColorGroup group = !enabled ? QPalette::Disabled : QPalette::Normal;
    painter.setFont(option.font);
    painter.setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // right() is the last column inside the icon, hence the + 1. adjusted() takes offsets, so the
    // row's own left edge is subtracted again.
    const QRect textRect = option.rect.adjusted(iconRect.right() + 1 - option.rect.left()
                                                        + TreeRowDelegate::kTextGap,
                                                0, -TreeRowDelegate::kTextRight, 0);
    painter.setClipRect(textRect);
    QStaticText text(index.data(Qt::DisplayRole).toString());
    text.setTextFormat(Qt::PlainText);
    painter.drawStaticText(
            QPoint(textRect.left(),
                   textRect.top() + (textRect.height() - option.fontMetrics.height()) / 2),
            text);
    return image;
}

} // namespace

class TestTreeRowDelegate : public QObject
{
    Q_OBJECT

private slots:
    // The delegate keeps the pictures it draws and clips only a text that does not fit: what
    // it paints must be what the long way paints, row after row with the same delegate.
    void paintsWhatThePlainWayPaints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("plain") << "Niveau 12" << 120 << false << true;
        // Repeats the row before it, so the delegate can answer from pictures it already has.
        QTest::newRow("the same again") << "Niveau 12" << 120 << false << true;
        QTest::newRow("selected") << "Carte 12" << 120 << true << true;
        QTest::newRow("disabled") << "Scenario 12" << 120 << false << false;
        // At 40 pixels, the icon alone takes 13, and the text no longer fits.
        QTest::newRow("cut by a narrow tree") << "Scenario 1000" << 40 << false << true;
        QTest::newRow("cut and selected") << "Scenario 1000" << 40 << true << true;
    }
    void paintsWhatThePlainWayPaints()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, selected);
        QFETCH(bool, enabled);

        QStandardItemModel model;
        // Two rows that differ only in their icon: a kept picture looked up by text and state
        // alone would show red in the second row.
        for (const QColor &colour : {QColor(Qt::red), QColor(Qt::darkGreen)}) {
            auto *item = new QStandardItem(pictureOf(colour), text);
            item->setEnabled(enabled);
            model.appendRow(item);
        }
        QTreeView tree;
        tree.setModel(&model);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            QStyleOptionViewItem option;
            option.initFrom(&tree);
            option.widget = &tree;
            option.rect = QRect(4, 4, width, 18);
            option.decorationSize = QSize(13, 13);
            // Assigned, not added, so the flags that initFrom() took from the tree are dropped and
            // the row's columns alone decide.
            option.state = QStyle::State_Active;
            if (enabled)
                option.state |= QStyle::State_Enabled;
            if (selected)
                option.state |= QStyle::State_Selected;

            QImage image(option.rect.size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(220, 230, 200));
            QPainter painter(&image);
            mDelegate.paint(&painter, option, index);
            // Ends painting before the image is compared.
            painter.end();
            QCOMPARE(image, paintedPlainly(option, index));
        }
    }

private:
    // A member, not a local variable, so that what it keeps lasts from one data row to the next.
    TreeRowDelegate mDelegate;
};

QTEST_MAIN(TestTreeRowDelegate)
#include "tst_treerowdelegate.moc"
