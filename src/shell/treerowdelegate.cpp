/*
 * Paints and measures the one-line rows of the level tree, and picks an indentation and font in
 * which their texts fit. paint() and sizeHint() both take a text's layout from laidOutRow, whose
 * cache holds for one font at a time, and paint() gets the picture from iconPicture. sizeHint,
 * showsWhole and fitTexts all rest on the sum in rowWidth, while paint() places picture and text
 * by the same constants itself, so a change to the spacing has to be made in both.
 */
#include "treerowdelegate.h"

#include "leveltreeview.h"

#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace Vortalis {

int TreeRowDelegate::verticalMargin(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, option.widget) + 1;
}

int TreeRowDelegate::rowWidth(int iconWidth, int textWidth)
{
    // With a 16 pixel picture and a 40 pixel text: 1 + 16 + 3 + 40 + 1 = 61.
    return kIconLeft + iconWidth + kTextGap + textWidth + kTextRight;
}

const TreeRowDelegate::LaidOut &TreeRowDelegate::laidOutRow(const QString &text,
                                                            const QFont &font) const
{
    // A tree shows a few dozen rows; a bound keeps a long scroll through 1000 levels from
    // keeping them all.
    constexpr qsizetype kKept = 256;
    // This check comes before the look-up, so a call may empty the cache even for a text it holds,
    // and an insertion may move the entries: a returned reference is good only until the next
    // call. A new font empties the cache too, as widths and layouts belong to one font.
    if (mTextHeight < 0 || font != mTextFont || mTexts.size() >= kKept) {
        mTexts.clear();
        mTextFont = font;
        mTextHeight = QFontMetrics(font).height();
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

QPixmap TreeRowDelegate::iconPicture(const QIcon &icon, QRect *rect, QIcon::Mode mode,
                                     qreal ratio) const
{
    // The key holds the size of the rectangle but not its position, so rows at different heights
    // share one picture. The kept place is therefore relative to a corner at 0, 0, and is moved to
    // the row at the end.
    const IconKey key{icon.cacheKey(), rect->size(), int(mode), ratio};
    const KeptIcon &kept = mIcons.get(key, [&] {
        // Where and what QIcon::paint would draw: the icon's own size at most, centred.
        const QSize size = icon.actualSize(rect->size(), mode);
        const QRect placed(rect->width() / 2 - size.width() / 2,
                           rect->height() / 2 - size.height() / 2, size.width(), size.height());
        return KeptIcon{placed, icon.pixmap(size, ratio, mode)};
    });
    *rect = kept.placed.translated(rect->topLeft());
    return kept.pixmap;
}

void TreeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    const QSize iconSize = option.decorationSize;
    const QRect iconRect(option.rect.left() + kIconLeft,
                         option.rect.top() + (option.rect.height() - iconSize.height()) / 2,
                         iconSize.width(), iconSize.height());
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    const QIcon::Mode mode = !enabled ? QIcon::Disabled
            : selected                ? QIcon::Selected
                                      : QIcon::Normal;
    // What QIcon::paint draws, without its look-ups for every row.
    QRect iconAt = iconRect;
    const QPixmap picture = iconPicture(icon, &iconAt, mode, painter->device()->devicePixelRatio());
    if (!picture.isNull())
        painter->drawPixmap(iconAt, picture);

    QPalette::ColorGroup group = !enabled           ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                    : QPalette::Inactive;
    // With a 16 pixel picture the text starts 1 + 16 + 3 = 20 pixels from the row's left edge.
    // QRect::right() is the last pixel inside, hence the + 1.
    const QRect textRect = option.rect.adjusted(
            iconRect.right() + 1 - option.rect.left() + kTextGap, 0, -kTextRight, 0);
    const LaidOut &laid = laidOutRow(index.data(Qt::DisplayRole).toString(), option.font);
    // mTextHeight matches option.font only because laidOutRow has just run with that font; keep
    // this order.
    const QPoint textAt(textRect.left(), textRect.top() + (textRect.height() - mTextHeight) / 2);
    // Set and put back by hand: a saved state costs a row more than its text. Only a text
    // that does not fit is clipped.
    const QFont oldFont = painter->font();
    const QPen oldPen = painter->pen();
    painter->setFont(option.font);
    painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const bool cut = laid.width > textRect.width() || mTextHeight > textRect.height();
    if (cut) {
        painter->save();
        // The clip is narrowed rather than replaced, so what the painter was already kept to still
        // holds.
        painter->setClipRect(textRect, Qt::IntersectClip);
    }
    painter->drawStaticText(textAt, laid.text);
    if (cut)
        painter->restore();
    painter->setPen(oldPen);
    painter->setFont(oldFont);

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
    const QSize iconSize = option.decorationSize;
    const int width = laidOutRow(index.data(Qt::DisplayRole).toString(), option.font).width;
    return {rowWidth(iconSize.width(), width),
            qMax(iconSize.height(), option.fontMetrics.height()) + 2 * verticalMargin(option)};
}

bool TreeRowDelegate::showsWhole(const QAbstractItemView &view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // The view may end before the row does, and a negative left edge means the row's start is
    // scrolled out of sight. With the left edge at 30 and the last visible pixel at 199, the row
    // has 199 - 30 + 1 = 170 pixels.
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
    if (text.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    // The row's rectangle goes along so that the tip disappears once the mouse leaves the row.
    QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

void TreeRowDelegate::fitTexts(LevelTreeView &tree, const QList<std::pair<QString, int>> &texts)
{
    const int frame = 2 * tree.frameWidth();
    const int scrollBar = tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                    tree.verticalScrollBar());
    const int room = tree.width() - frame - scrollBar;
    const int iconWidth = tree.iconSize().width();
    // Top-level rows are moved in once, for their expand buttons.
    constexpr int decorated = 1;

    // The largest indentation with which every text fits in this font, or 0.
    const auto indentationFor = [&](const QFont &font) {
        const QFontMetrics metrics(font);
        int best = kMaxIndentation;
        for (const auto &[text, depth] : texts) {
            const int steps = depth + decorated;
            if (steps == 0)
                continue;
            // Each step of depth costs one indentation, and the expand buttons cost one more. With
            // 200 pixels of room, a row of 170 at depth 1 leaves 30 / 2 = 15 for each step; the
            // tightest text decides for the whole tree.
            const int spare = room - rowWidth(iconWidth, metrics.horizontalAdvance(text));
            best = qMin(best, spare / steps);
        }
        const bool topFits = std::all_of(texts.begin(), texts.end(), [&](const auto &entry) {
            return entry.second + decorated > 0
                    || rowWidth(iconWidth, metrics.horizontalAdvance(entry.first)) <= room;
        });
        return topFits && best >= kMinIndentation ? best : 0;
    };

    QFont font = tree.font();
    int indentation = indentationFor(font);
    // From 9 points this tries 8.5, 8, 7.5 and 7, and stops at the first size that fits. A font
    // sized in pixels has a point size of -1, so it is not shrunk at all.
    while (indentation == 0 && font.pointSizeF() - 0.5 >= kMinPointSize) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        indentation = indentationFor(font);
    }
    // No size tried was small enough, so a smaller font would make the rows harder to read without
    // showing them whole: the tree keeps the font it had.
    if (indentation == 0) {
        font = tree.font();
        indentation = kMinIndentation;
    }
    tree.setFont(font);
    tree.setIndentation(indentation);
}

} // namespace Vortalis
