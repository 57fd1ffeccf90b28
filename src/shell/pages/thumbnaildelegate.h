#pragma once

#include <QStyledItemDelegate>

namespace Vortalis {

// Paints a level of the overview's grid as an icon view does, its thumbnail above its name,
// the warning mark of the level tree before the name of a level that breaks a rule, and a
// "modifié" tag on the picture of a level changed since the map was saved or opened. A
// selected thumbnail keeps its true colours: the selection shows on its name. Its size comes
// from the view's icon size, without drawing any thumbnail.
class ThumbnailDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    static void paintChangedMark(QPainter *painter, const QStyleOptionViewItem &option);
};

} // namespace Vortalis
