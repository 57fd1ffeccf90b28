/*
 * Paints an item through the base class and then, for a level with problems, draws the alert mark
 * just before its name. The name's place comes from the widget's style, asked with an option that
 * is filled in by hand. The size hint is measured in the same way, so it needs the name but no
 * picture.
 */
#include "thumbnaildelegate.h"

#include "levelthumbnailmodel.h"
#include "treeicons.h"

#include <QApplication>
#include <QPainter>

namespace Vortalis {

void ThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // An index without this role gives an empty variant, which counts as false, so it gets no
    // mark.
    if (!index.data(LevelThumbnailModel::HasProblemsRole).toBool())
        return;
    static const QPixmap mark = TreeIcons::alerte();
    QStyleOptionViewItem opt = option;
    opt.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    // The style is given the same name that is measured below; a different text would put the mark
    // off its place.
    opt.text = index.data(Qt::DisplayRole).toString();
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int textWidth = option.fontMetrics.horizontalAdvance(opt.text);
    // The mark stands 4 pixels before the name and level with its middle: a mark 16 high on a
    // centre at 80 starts at 72.
    const QPoint at(text.center().x() - textWidth / 2 - mark.width() - 4,
                    text.center().y() - mark.height() / 2);
    painter->drawPixmap(at, mark);
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The base class would ask for the thumbnail, and so draw it, to learn its size.
    QStyleOptionViewItem opt = option;
    opt.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    opt.text = index.data(Qt::DisplayRole).toString();
    // The hint must assume the layout that gets painted, picture above a centred name; with the
    // picture at the side the cell would come out wider and lower.
    opt.decorationPosition = QStyleOptionViewItem::Top;
    opt.displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
}

} // namespace Vortalis
