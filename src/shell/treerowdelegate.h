#pragma once

#include "keptvalues.h"

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace Vortalis {

class LevelTreeView;

// Paints a row of the level tree: its picture, its text on one line, and the style's selection
// and focus marks. The standard delegate lays each row's text out several times over to allow
// for wrapping, eliding and rich roles that these rows never have, which cost more than listing
// the whole document when a file is opened. The texts of the rows on show are laid out once and
// kept, as the same rows are painted over and over, and so are the few pictures they show. A
// row whose text the tree cuts off shows it whole in a tooltip.
class TreeRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Whether the row's text shows whole in the part of its rectangle that the view shows.
    bool showsWhole(const QAbstractItemView &view, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const;

    // Sets the tree's indentation, and its font if need be, so that each text shows whole at
    // its depth (0 for a top-level row) beside a vertical scroll bar: the indentation shrinks
    // first, down to what still leaves room for the expand buttons, then the font, down to a
    // size still easy to read. What fits nowhere is left to the tooltips.
    static void fitTexts(LevelTreeView &tree, const QList<std::pair<QString, int>> &texts);

    // Pixels around a row's picture and text.
    static constexpr int kIconLeft = 1;
    static constexpr int kTextGap = 3;
    static constexpr int kTextRight = 1;
    static constexpr int kMinIndentation = 8;
    static constexpr int kMaxIndentation = 16;
    static constexpr qreal kMinPointSize = 7.0;

private:
    static int rowWidth(int iconWidth, int textWidth);
    static int verticalMargin(const QStyleOptionViewItem &option);

    struct LaidOut
    {
        QStaticText text;
        int width = 0;
    };
    const LaidOut &laidOutRow(const QString &text, const QFont &font) const;

    struct IconKey
    {
        qint64 icon = 0;
        QSize size;
        int mode = 0;
        qreal ratio = 1.0;
        bool operator==(const IconKey &) const = default;
    };
    struct KeptIcon
    {
        QRect placed; // within a rectangle of the key's size
        QPixmap pixmap;
    };
    // The picture of `icon` for a rectangle, and in `rect` where in it QIcon::paint puts it.
    QPixmap iconPicture(const QIcon &icon, QRect *rect, QIcon::Mode mode, qreal ratio) const;

    mutable QHash<QString, LaidOut> mTexts;
    mutable QFont mTextFont;
    mutable int mTextHeight = -1; // of a line in mTextFont; -1 before the first text
    // A tree shows a picture or two per kind of row; more only if the sizes change.
    mutable KeptValues<IconKey, KeptIcon, 16> mIcons;
};

} // namespace Vortalis
