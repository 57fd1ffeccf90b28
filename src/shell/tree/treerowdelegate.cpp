/*
 * Paints tree rows with an orange dot for changed levels, answers their tooltips, and fits a
 * tree's font and indentation to its width. Painting and tooltips both read ChangedRole from the
 * model, so a row with a dot also says in words that it changed. The fitting is a separate step
 * that works on the tree's width, font and icon size at the time of the call, so these have to be
 * set before it. Texts that still do not fit are left to the tooltip, which shows a cut text
 * whole.
 */
#include "treerowdelegate.h"

#include "leveltreemodel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace Vortalis {

namespace {

// The width the style gives a row of the tree showing `text` beside a picture, in `font`.
int rowWidth(const QTreeView &tree, const QString &text, const QFont &font)
{
    // Filled by hand, as a bare text has no index to take an option from. The transparent picture
    // makes the style count the icon's room.
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.widget = &tree;
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.decorationSize = tree.iconSize();
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QPixmap picture(tree.iconSize());
    picture.fill(Qt::transparent);
    option.icon = QIcon(picture);
    return tree.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &tree).width();
}

} // namespace

QString TreeRowDelegate::changedText()
{
    return QStringLiteral("modifié depuis le dernier enregistrement");
}

void TreeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(LevelTreeModel::ChangedRole).toBool())
        return;
    // A dot after the text, where the tree's narrow column still has room for it.
    QStyleOptionViewItem opt = option;
    // Brings in the index's text, font and icon, from which the text's place and width are
    // measured below.
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int size = qMax(5, opt.fontMetrics.height() / 3);
    // With the text at 40 and 60 wide, the dot starts at 104; in a row ending at 100 with a dot of
    // 5 it is held at 94, over the end of the text.
    const int x = qMin(text.left() + opt.fontMetrics.horizontalAdvance(opt.text) + 4,
                       option.rect.right() - size - 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xd9, 0x7a, 0x00));
    painter->drawEllipse(QRect(x, text.center().y() - size / 2, size, size));
    painter->restore();
}

bool TreeRowDelegate::showsWhole(const QAbstractItemView &view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // A row can reach past the viewport, or start left of it when scrolled sideways; both count as
    // cut.
    const int right = qMin(option.rect.right(), view.viewport()->rect().right());
    return option.rect.left() >= 0
            && right - option.rect.left() + 1 >= sizeHint(option, index).width();
}

bool TreeRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !view || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // What the row says of itself (a level's problems) comes first; else a cut text is shown
    // whole.
    QString text = index.data(Qt::ToolTipRole).toString();
    if (text.isEmpty() && !showsWhole(*view, option, index))
        text = index.data(Qt::DisplayRole).toString();
    if (index.data(LevelTreeModel::ChangedRole).toBool())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + changedText();
    if (text.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    // The row's rectangle makes the tooltip go once the mouse leaves the row.
    QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

void TreeRowDelegate::fitTexts(QTreeView &tree, const QList<std::pair<QString, int>> &texts)
{
    const int frame = 2 * tree.frameWidth();
    const int scrollBar = tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                    tree.verticalScrollBar());
    // The scroll bar's width is set aside even while it is hidden, so the texts still fit when it
    // appears.
    const int room = tree.width() - frame - scrollBar;
    const int decorated = tree.rootIsDecorated() ? 1 : 0;

    // The largest indentation with which every text fits in this font, or 0.
    const auto indentationFor = [&](const QFont &font) {
        int best = kMaxIndentation;
        bool topFits = true;
        for (const auto &[text, depth] : texts) {
            const int spare = room - rowWidth(tree, text, font);
            const int steps = depth + decorated;
            // A row without indentation fits or not whatever the step; the others share their
            // spare width, so 40 spare pixels over 2 steps allow 20.
            if (steps == 0)
                topFits = topFits && spare >= 0;
            else
                best = qMin(best, spare / steps);
        }
        return topFits && best >= kMinIndentation ? best : 0;
    };

    QFont font = tree.font();
    int indentation = indentationFor(font);
    // A font sized in pixels reports a point size of -1 and is not reduced.
    while (indentation == 0 && font.pointSizeF() - 0.5 >= kMinPointSize) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        indentation = indentationFor(font);
    }
    // Nothing fitted, so the text stays at its starting size rather than the smallest one tried.
    if (indentation == 0) {
        font = tree.font();
        indentation = kMinIndentation;
    }
    tree.setFont(font);
    tree.setIndentation(indentation);
}

} // namespace Vortalis
