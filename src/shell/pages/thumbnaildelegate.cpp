/*
 * Lets the base class paint an item, then lays a tag and at most one mark over it, each chosen by
 * a role of the model. The base class calls initStyleOption while it paints, which is where the
 * icon is set. The mark's place and the size hint instead use options filled in by hand with the
 * name alone, so neither needs the picture.
 */
#include "thumbnaildelegate.h"

#include "editing/thumbnailrenderer.h"
#include "levelthumbnailmodel.h"
#include "shell/tree/treeicons.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace Vortalis {

void ThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(LevelThumbnailModel::ChangedRole).toBool())
        paintChangedMark(painter, option);
    // The tree's mark: red for a rule broken, else orange for warnings.
    static const QPixmap problemMark = TreeIcons::alerte();
    // Both marks are built at the first paint that gets here and then shared by all delegates; a
    // QPixmap needs the application object to exist first.
    static const QPixmap warningMark = TreeIcons::avertissement();
    const bool problems = index.data(LevelThumbnailModel::HasProblemsRole).toBool();
    // A broken rule settles the choice, so the warnings are asked for just when there is none.
    if (!problems && !index.data(LevelThumbnailModel::HasWarningsRole).toBool())
        return;
    const QPixmap &mark = problems ? problemMark : warningMark;
    QStyleOptionViewItem opt = option;
    // The option handed to paint() has no text yet, as the base class fills a copy of its own.
    // Without these flags the style would lay out neither name nor picture, and the rectangle
    // below would be wrong.
    opt.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    opt.text = index.data(Qt::DisplayRole).toString();
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int textWidth = option.fontMetrics.horizontalAdvance(opt.text);
    // The name is centred in its rectangle, so it starts half its width left of the centre. With
    // the centre at 100, a name 60 wide and a mark 16 wide, the mark starts at 100 - 30 - 16 - 4 =
    // 50 and leaves 4 pixels before the name at 70.
    const QPoint at(text.center().x() - textWidth / 2 - mark.width() - 4,
                    text.center().y() - mark.height() / 2);
    painter->drawPixmap(at, mark);
}

void ThumbnailDelegate::paintChangedMark(QPainter *painter, const QStyleOptionViewItem &option)
{
    // A tag in the picture's top right corner, where it hides no part of the name.
    static const QString text = QStringLiteral("modifié");
    QFont font = option.font;
    // One point smaller than the name, but at least 6. A font sized in pixels reports -1 here and
    // so gets 6 too.
    font.setPointSizeF(qMax(6.0, font.pointSizeF() - 1));
    const QFontMetrics metrics(font);
    const QSize picture(ThumbnailRenderer::kWidth, ThumbnailRenderer::kHeight);
    const int pictureRight = option.rect.center().x() + picture.width() / 2;
    // The tag ends 2 pixels inside the picture: with its right edge at 200 and a text 40 wide, it
    // starts at 152 and is 46 wide, up to 198. This counts on the picture being centred in the
    // cell at the renderer's size.
    const QRect tag(pictureRight - metrics.horizontalAdvance(text) - 8, option.rect.top() + 4,
                    metrics.horizontalAdvance(text) + 6, metrics.height() + 2);
    // The view paints its other items with the same painter, so pen, brush and font must be put
    // back.
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xd9, 0x7a, 0x00));
    painter->drawRoundedRect(tag, 3, 3);
    painter->setPen(Qt::white);
    painter->setFont(font);
    painter->drawText(tag, Qt::AlignCenter, text);
    painter->restore();
}

void ThumbnailDelegate::initStyleOption(QStyleOptionViewItem *option,
                                        const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // An icon view tints a selected picture with the selection's colour: a level would show
    // colours it does not have.
    const QPixmap picture = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
    // Without a pixmap from the model, the icon the base class chose stays.
    if (picture.isNull())
        return;
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    // Given a pixmap for the selected mode, QIcon returns it instead of deriving a tinted one from
    // the normal mode.
    icon.addPixmap(picture, QIcon::Selected);
    option->icon = icon;
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The base class would ask for the thumbnail, and so draw it, to learn its size.
    QStyleOptionViewItem opt = option;
    // HasDecoration makes the style reserve the option's decorationSize although no icon is set.
    opt.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    opt.text = index.data(Qt::DisplayRole).toString();
    opt.decorationPosition = QStyleOptionViewItem::Top;
    opt.displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
}

} // namespace Vortalis
