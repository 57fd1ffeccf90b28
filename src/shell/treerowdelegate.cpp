#include "treerowdelegate.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace Vortalis {

int TreeRowDelegate::margin(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
}

const TreeRowDelegate::LaidOut &TreeRowDelegate::laidOutRow(const QString &text,
                                                            const QFont &font) const
{
    // A tree shows a few dozen rows; a bound keeps a long scroll through 1000 levels from
    // keeping them all.
    constexpr qsizetype kKept = 256;
    if (font != mTextFont || mTexts.size() >= kKept) {
        mTexts.clear();
        mTextFont = font;
    }
    auto it = mTexts.find(text);
    if (it == mTexts.end()) {
        LaidOut laid;
        laid.text.setText(text);
        laid.text.setTextFormat(Qt::PlainText);
        laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.width = QFontMetrics(font).horizontalAdvance(text);
        it = mTexts.insert(text, laid);
    }
    return *it;
}

void TreeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    const int space = margin(option);
    const QSize iconSize = option.decorationSize;
    const QRect iconRect(option.rect.left() + space,
                         option.rect.top() + (option.rect.height() - iconSize.height()) / 2,
                         iconSize.width(), iconSize.height());
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    icon.paint(painter, iconRect, Qt::AlignCenter,
               !enabled           ? QIcon::Disabled
                       : selected ? QIcon::Selected
                                  : QIcon::Normal);

    QPalette::ColorGroup group = !enabled           ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                    : QPalette::Inactive;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect = option.rect.adjusted(
            iconRect.right() + 1 - option.rect.left() + 2 * space, 0, -space, 0);
    const QPoint textAt(textRect.left(),
                        textRect.top() + (textRect.height() - option.fontMetrics.height()) / 2);
    painter->setClipRect(textRect, Qt::IntersectClip);
    painter->drawStaticText(textAt,
                            laidOutRow(index.data(Qt::DisplayRole).toString(), option.font).text);
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor
                = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QSize TreeRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int space = margin(option);
    const QFontMetrics &metrics = option.fontMetrics;
    const QSize iconSize = option.decorationSize;
    const int width = laidOutRow(index.data(Qt::DisplayRole).toString(), option.font).width;
    return {iconSize.width() + width + 4 * space,
            qMax(iconSize.height(), metrics.height()) + 2 * space};
}

} // namespace Vortalis
