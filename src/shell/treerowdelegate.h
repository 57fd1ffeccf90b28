#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace Vortalis {

// Paints a row of the level tree: its picture, its text on one line, and the style's selection
// and focus marks. The standard delegate lays each row's text out several times over to allow
// for wrapping, eliding and rich roles that these rows never have, which cost more than listing
// the whole document when a file is opened. The texts of the rows on show are laid out once and
// kept, as the same rows are painted over and over.
class TreeRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static int margin(const QStyleOptionViewItem &option);

    struct LaidOut
    {
        QStaticText text;
        int width = 0;
    };
    const LaidOut &laidOutRow(const QString &text, const QFont &font) const;

    mutable QHash<QString, LaidOut> mTexts;
    mutable QFont mTextFont;
};

} // namespace Vortalis
