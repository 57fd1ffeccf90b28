/*
 * Builds the nodes of the level tree from a kind and a number alone. The kind is stored as an
 * offset in the item's type, and data() works out text, tooltip, picture and number whenever they
 * are asked for. keyOf and textOf are static, so a key or a text can be had without a node.
 */
#include "treenodeitem.h"

#include "treeicons.h"

#include <QIcon>

namespace Vortalis {

namespace {

QString paddedNumber(int number)
{
    QString digits = QString::number(number);
    // 7 becomes 007 and 42 becomes 042; 1000 already has four digits and stays as it is.
    if (digits.size() < 3)
        digits.prepend(QString(3 - digits.size(), QLatin1Char('0')));
    return digits;
}

const QIcon &iconOf(TreeNodeItem::Kind kind)
{
    static const QIcon ouvert(TreeIcons::ouvert());
    static const QIcon feuille(TreeIcons::feuille());
    return kind == TreeNodeItem::Level ? ouvert : feuille;
}

} // namespace

TreeNodeItem::TreeNodeItem(Kind kind, int number)
    : QTreeWidgetItem(UserType + int(kind))
    , mNumber(number)
{ }

QString TreeNodeItem::key() const
{
    return keyOf(kind(), mNumber);
}

QVariant TreeNodeItem::data(int column, int role) const
{
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return textOf(kind(), mNumber);
        case Qt::DecorationRole:
            return iconOf(kind());
        case kNumberRole:
            return mNumber;
        default:
            break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

const TreeNodeItem *TreeNodeItem::of(const QTreeWidgetItem *item)
{
    // The kinds take the types from UserType to UserType + 2. This range check is all that backs
    // the cast below, so no other item class put in the tree may use those types.
    if (!item || item->type() < UserType || item->type() > UserType + int(Scenario))
        return nullptr;
    return static_cast<const TreeNodeItem *>(item);
}

QString TreeNodeItem::keyOf(Kind kind, int number)
{
    switch (kind) {
    case Level:
        return QStringLiteral("Niv ") + QString::number(number);
    case Map:
        return QStringLiteral("Map ") + QString::number(number);
    case Scenario:
        break;
    }
    return QStringLiteral("Scenar ") + QString::number(number);
}

QString TreeNodeItem::textOf(Kind kind, int number)
{
    switch (kind) {
    case Level:
        return QStringLiteral("Niveau ") + paddedNumber(number);
    case Map:
        return QStringLiteral("Carte ") + paddedNumber(number);
    case Scenario:
        break;
    }
    // Not filled out with zeros.
    return QStringLiteral("Scenario ") + QString::number(number);
}

} // namespace Vortalis
