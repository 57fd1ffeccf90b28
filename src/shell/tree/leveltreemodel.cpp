#include "leveltreemodel.h"

#include "editing/levelstatus.h"
#include "treeicons.h"

#include "document/levelnames.h"

#include <QIcon>

namespace Vortalis {

namespace {

// The internal id of an index holds its kind in the low bits and its level number above them.
constexpr quintptr kKindBits = 2;
constexpr quintptr kKindMask = (quintptr(1) << kKindBits) - 1;

quintptr idOf(LevelTreeModel::Kind kind, int number)
{
    return (quintptr(number) << kKindBits) | quintptr(kind);
}

const QIcon &iconOf(LevelTreeModel::Kind kind, bool faulty)
{
    static const QIcon ouvert(TreeIcons::ouvert());
    static const QIcon alerte(TreeIcons::alerte());
    static const QIcon feuille(TreeIcons::feuille());
    if (kind != LevelTreeModel::Level)
        return feuille;
    return faulty ? alerte : ouvert;
}

} // namespace

LevelTreeModel::LevelTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{ }

void LevelTreeModel::setStatusSource(const LevelStatus *status)
{
    if (mStatus)
        disconnect(mStatus, nullptr, this, nullptr);
    mStatus = status;
    if (mStatus)
        connect(mStatus, &LevelStatus::levelsChanged, this, &LevelTreeModel::levelStatusChanged);
    levelStatusChanged(0, levelCount() - 1);
}

void LevelTreeModel::levelStatusChanged(int first, int last)
{
    // Level index i is the row i; rows the tree does not list yet read the status when they come.
    first = qMax(first, 0);
    last = qMin(last, levelCount() - 1);
    if (first > last)
        return;
    emit dataChanged(index(first, 0), index(last, 0),
                     {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

QString LevelTreeModel::problemText(int number) const
{
    return mStatus ? mStatus->problems(number - 1).join(QLatin1Char('\n')) : QString();
}

QString LevelTreeModel::keyOf(Kind kind, int number)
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

QString LevelTreeModel::textOf(Kind kind, int number)
{
    switch (kind) {
    case Level:
        return LevelNames::levelText(number);
    case Map:
        return QStringLiteral("Carte ") + LevelNames::paddedNumber(number);
    case Scenario:
        break;
    }
    // Not filled out with zeros.
    return QStringLiteral("Scenario ") + QString::number(number);
}

void LevelTreeModel::setLevelCount(int count)
{
    count = qMax(0, count);
    const int present = levelCount();
    if (count > present) {
        beginInsertRows({}, present, count - 1);
        mScenario.resize(size_t(count), 0);
        endInsertRows();
    } else if (count < present) {
        beginRemoveRows({}, count, present - 1);
        mScenario.resize(size_t(count));
        endRemoveRows();
    }
}

void LevelTreeModel::resetLevels(std::vector<char> hasScenario)
{
    beginResetModel();
    mScenario = std::move(hasScenario);
    endResetModel();
}

bool LevelTreeModel::hasScenarioNode(int number) const
{
    return number >= 1 && number <= levelCount() && mScenario[size_t(number - 1)];
}

bool LevelTreeModel::addScenarioNode(int number)
{
    if (number < 1 || number > levelCount() || mScenario[size_t(number - 1)])
        return false;
    const QModelIndex level = nodeIndex(Level, number);
    beginInsertRows(level, 1, 1);
    mScenario[size_t(number - 1)] = 1;
    endInsertRows();
    return true;
}

bool LevelTreeModel::removeScenarioNode(int number)
{
    if (!hasScenarioNode(number))
        return false;
    const QModelIndex level = nodeIndex(Level, number);
    beginRemoveRows(level, 1, 1);
    mScenario[size_t(number - 1)] = 0;
    endRemoveRows();
    return true;
}

QModelIndex LevelTreeModel::nodeIndex(Kind kind, int number) const
{
    if (number < 1 || number > levelCount())
        return {};
    switch (kind) {
    case Level:
        return createIndex(number - 1, 0, idOf(Level, number));
    case Map:
        return createIndex(0, 0, idOf(Map, number));
    case Scenario:
        break;
    }
    if (!mScenario[size_t(number - 1)])
        return {};
    return createIndex(1, 0, idOf(Scenario, number));
}

QModelIndex LevelTreeModel::indexOf(const QString &key) const
{
    const int space = key.indexOf(QLatin1Char(' '));
    if (space < 0)
        return {};
    const QStringView prefix = QStringView(key).left(space);
    Kind kind;
    if (prefix == QLatin1String("Niv"))
        kind = Level;
    else if (prefix == QLatin1String("Map"))
        kind = Map;
    else if (prefix == QLatin1String("Scenar"))
        kind = Scenario;
    else
        return {};
    bool ok = false;
    const int number = QStringView(key).mid(space + 1).toInt(&ok);
    // Keys are exact texts: "Niv 07" is not the key of level 7.
    if (!ok || number < 1 || key.size() != space + 1 + QString::number(number).size())
        return {};
    return nodeIndex(kind, number);
}

QString LevelTreeModel::keyOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    return keyOf(kindOf(index), numberOf(index));
}

LevelTreeModel::Kind LevelTreeModel::kindOf(const QModelIndex &index)
{
    return Kind(index.internalId() & kKindMask);
}

int LevelTreeModel::numberOf(const QModelIndex &index)
{
    return int(index.internalId() >> kKindBits);
}

QModelIndex LevelTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return nodeIndex(Level, row + 1);
    if (kindOf(parent) != Level)
        return {};
    const int number = numberOf(parent);
    if (row == 0)
        return nodeIndex(Map, number);
    return row == 1 ? nodeIndex(Scenario, number) : QModelIndex();
}

QModelIndex LevelTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || kindOf(child) == Level)
        return {};
    return nodeIndex(Level, numberOf(child));
}

int LevelTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return levelCount();
    if (parent.column() != 0 || kindOf(parent) != Level)
        return 0;
    return hasScenarioNode(numberOf(parent)) ? 2 : 1;
}

int LevelTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool LevelTreeModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() ? levelCount() > 0 : kindOf(parent) == Level;
}

QVariant LevelTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Kind kind = kindOf(index);
    const int number = numberOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return textOf(kind, number);
    case Qt::ToolTipRole: {
        // A level row tells what its level breaks, and nothing when it breaks nothing; the
        // row delegate shows a row's whole text where the tree cuts it.
        const QString text = kind == Level ? problemText(number) : QString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::AccessibleDescriptionRole:
        return kind == Level ? problemText(number) : QString();
    case Qt::DecorationRole:
        return iconOf(kind, kind == Level && mStatus && mStatus->hasProblems(number - 1));
    case KindRole:
        return int(kind);
    case NumberRole:
        return number;
    default:
        break;
    }
    return {};
}

Qt::ItemFlags LevelTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Lets the view skip asking map and scenario nodes for children.
    if (kindOf(index) != Level)
        result |= Qt::ItemNeverHasChildren;
    return result;
}

} // namespace Vortalis
