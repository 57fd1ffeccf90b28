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
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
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
    const QString text = index.data(Qt::DisplayRole).toString();
    const QSize iconSize = option.decorationSize;
    return {iconSize.width() + metrics.horizontalAdvance(text) + 4 * space,
            qMax(iconSize.height(), metrics.height()) + 2 * space};
}

} // namespace Vortalis
