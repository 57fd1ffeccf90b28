#pragma once

#include <QList>
#include <QStyledItemDelegate>

#include <utility>

class QTreeView;

namespace Vortalis {

// The rows of the level tree as the standard delegate paints them, with what it does not do
// alone: a row tells what its level breaks in its tooltip, and a row whose text the tree cuts
// off (elided) shows it whole in the tooltip instead, and a level changed since the map was
// saved or opened carries a small mark after its text.
class TreeRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Whether the row's text shows whole in the part of its rectangle that the view shows.
    bool showsWhole(const QAbstractItemView &view, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const;

    // Sets the tree's indentation, and its font if need be, so that each text shows whole at
    // its depth (0 for a top-level row) beside a vertical scroll bar: the indentation shrinks
    // first, down to what still leaves room for the expand buttons, then the font, down to a
    // size still easy to read. What fits nowhere is elided, and left to the tooltips.
    static void fitTexts(QTreeView &tree, const QList<std::pair<QString, int>> &texts);

    static constexpr int kMinIndentation = 8;
    static constexpr int kMaxIndentation = 16;
    static constexpr qreal kMinPointSize = 7.0;
    // What the mark of a changed level says, in its tooltip and to a screen reader.
    static QString changedText();
};

} // namespace Vortalis
