#include "leveltreemodel.h"

#include "editing/changedlevels.h"
#include "editing/levelrowplan.h"
#include "editing/levelstatus.h"
#include "treeicons.h"

#include "document/levelnames.h"
#include "document/levelshift.h"

#include <QIcon>
#include <QMimeData>

#include <algorithm>

namespace Vortalis {

namespace {

// The internal id of an index holds its kind in the low bits and its level number above them.
constexpr quintptr kKindBits = 2;
constexpr quintptr kKindMask = (quintptr(1) << kKindBits) - 1;

quintptr idOf(LevelTreeModel::Kind kind, int number)
{
    return (quintptr(number) << kKindBits) | quintptr(kind);
}

enum class Mark { None, Warning, Problem };

const QIcon &iconOf(LevelTreeModel::Kind kind, Mark mark)
{
    static const QIcon ouvert(TreeIcons::ouvert());
    static const QIcon alerte(TreeIcons::alerte());
    static const QIcon avertissement(TreeIcons::avertissement());
    static const QIcon feuille(TreeIcons::feuille());
    if (kind != LevelTreeModel::Level)
        return feuille;
    switch (mark) {
    case Mark::Problem:
        return alerte;
    case Mark::Warning:
        return avertissement;
    case Mark::None:
        break;
    }
    return ouvert;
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

void LevelTreeModel::setChangeSource(const ChangedLevels *changes)
{
    if (mChanges)
        disconnect(mChanges, nullptr, this, nullptr);
    mChanges = changes;
    const auto marksChanged = [this](int first, int last) {
        first = qMax(first, 0);
        last = qMin(last, levelCount() - 1);
        if (first <= last)
            emit dataChanged(index(first, 0), index(last, 0), {ChangedRole});
    };
    if (mChanges)
        connect(mChanges, &ChangedLevels::marksChanged, this, marksChanged);
    marksChanged(0, levelCount() - 1);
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
    if (!mStatus)
        return QString();
    // A broken rule matters more than advice: it comes first.
    return (mStatus->problems(number - 1) + mStatus->warnings(number - 1)).join(QLatin1Char('\n'));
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

void LevelTreeModel::moveLevel(int from, int to)
{
    moveLevels({{from, to}});
}

void LevelTreeModel::moveLevels(const std::vector<std::pair<int, int>> &moves)
{
    const int count = levelCount();
    std::vector<std::pair<int, int>> valid;
    for (const auto &[from, to] : moves) {
        if (from >= 1 && from <= count && to >= 1 && to <= count && from != to)
            valid.emplace_back(from, to);
    }
    if (valid.empty())
        return;
    // A node's index carries its level number, so every node of the levels in between gets
    // another index: a change of layout with the persistent indexes told where they went,
    // which is what a sort does too. Qt's row move would keep the old numbers of their children.
    // The moves are followed once through the rows, not once for every persistent index.
    LevelRowPlan plan;
    plan.start(count);
    for (const auto &[from, to] : valid)
        plan.move(from - 1, to - 1);
    std::vector<char> scenario(mScenario.size());
    for (size_t row = 0; row < scenario.size(); ++row)
        scenario[row] = mScenario[size_t(plan.origins()[row])];
    followLevels(plan.origins(), count, std::move(scenario));
}

void LevelTreeModel::followLevels(const std::vector<int> &origins, int before,
                                  std::vector<char> hasScenario)
{
    const int after = int(origins.size());
    // A change of layout keeps the count: the new rows come before it, the rows gone after.
    if (after > levelCount())
        setLevelCount(after);
    const int listed = levelCount();
    before = std::clamp(before, 0, listed);
    std::vector<int> destinations(size_t(listed), -1);
    int added = before;
    for (int row = 0; row < after; ++row) {
        const int origin = origins[size_t(row)];
        if (origin >= 0 && origin < before)
            destinations[size_t(origin)] = row;
        else if (origin < 0 && added < listed)
            destinations[size_t(added++)] = row;
    }
    // Scenario nodes that come or go with many levels are listed in the change of layout too:
    // a row inserted or removed on its own costs the tree all its persistent indexes.
    hasScenario.resize(size_t(listed), 0);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    mScenario = std::move(hasScenario);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &index : persistent) {
        const int number = numberOf(index);
        const int to = number >= 1 && number <= listed ? destinations[size_t(number - 1)] : -1;
        moved.push_back(to >= 0 ? nodeIndex(kindOf(index), to + 1) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (after < listed)
        setLevelCount(after);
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
    case Qt::DecorationRole: {
        Mark mark = Mark::None;
        if (kind == Level && mStatus && mStatus->hasProblems(number - 1))
            mark = Mark::Problem;
        else if (kind == Level && mStatus && mStatus->hasWarnings(number - 1))
            mark = Mark::Warning;
        return iconOf(kind, mark);
    }
    case KindRole:
        return int(kind);
    case NumberRole:
        return number;
    case ChangedRole:
        return kind == Level && mChanges && mChanges->isChanged(number - 1);
    default:
        break;
    }
    return {};
}

Qt::ItemFlags LevelTreeModel::flags(const QModelIndex &index) const
{
    // Below the last row a drop is taken too: the level goes to the end.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Lets the view skip asking map and scenario nodes for children.
    if (kindOf(index) != Level)
        result |= Qt::ItemNeverHasChildren;
    else
        result |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return result;
}

QString LevelTreeModel::levelRowMimeType()
{
    return QStringLiteral("application/x-vortalis-level-row");
}

Qt::DropActions LevelTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions LevelTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList LevelTreeModel::mimeTypes() const
{
    return {levelRowMimeType()};
}

QMimeData *LevelTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // The chosen levels travel, a map or scenario row standing for its level; a drag that
    // holds no level row carries nothing, as map and scenario rows cannot be dragged alone.
    QList<int> numbers;
    bool levelRow = false;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid() || index.model() != this)
            continue;
        levelRow = levelRow || kindOf(index) == Level;
        numbers << numberOf(index);
    }
    if (!levelRow)
        return nullptr;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QByteArrayList texts;
    for (const int number : numbers)
        texts << QByteArray::number(number);
    auto *data = new QMimeData;
    data->setData(levelRowMimeType(), texts.join(','));
    return data;
}

QList<int> LevelTreeModel::draggedLevels(const QMimeData *data) const
{
    if (!data || !data->hasFormat(levelRowMimeType()))
        return {};
    QList<int> numbers;
    for (const QByteArray &text : data->data(levelRowMimeType()).split(',')) {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok || number < 1 || number > levelCount()
            || (!numbers.isEmpty() && number <= numbers.constLast()))
            return {};
        numbers << number;
    }
    return numbers;
}

int LevelTreeModel::draggedLevel(const QMimeData *data) const
{
    const QList<int> numbers = draggedLevels(data);
    return numbers.size() == 1 ? numbers.constFirst() : 0;
}

int LevelTreeModel::blockDropTarget(const QList<int> &numbers, int row,
                                    const QModelIndex &parent) const
{
    const int count = levelCount();
    if (numbers.size() < 2)
        return -1;
    // How many of the others come before the block: those before the place of the drop.
    const auto othersUpTo = [&numbers](int number) {
        const auto chosen = std::upper_bound(numbers.begin(), numbers.end(), number);
        return number - int(chosen - numbers.begin());
    };
    int to = -1;
    if (parent.isValid()) {
        if (parent.model() != this || kindOf(parent) != Level || row >= 0)
            return -1;
        // Onto a level row: dragged down they go after it, up before it, as one level does.
        const int target = numberOf(parent);
        const bool down = target > numbers.constFirst() && !numbers.contains(target);
        to = othersUpTo(down ? target : target - 1);
    } else if (row < 0 || row >= count) {
        to = count - int(numbers.size());
    } else {
        to = othersUpTo(row);
    }
    std::vector<int> levels;
    for (const int number : numbers)
        levels.push_back(number - 1);
    return LevelShift::levelSetMoves(levels, to).empty() ? -1 : to;
}

int LevelTreeModel::dropTarget(int from, int row, const QModelIndex &parent) const
{
    const int count = levelCount();
    if (from < 1 || from > count)
        return 0;
    if (parent.isValid()) {
        // On a level row: its number. Among a level's own rows there is no level to take.
        if (parent.model() != this || kindOf(parent) != Level || row >= 0)
            return 0;
        return numberOf(parent);
    }
    if (row < 0 || row >= count)
        return count;
    // Before top-level row `row`: the rows after the dragged one close up over its place.
    return row < from ? row + 1 : row;
}

bool LevelTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                     const QModelIndex &parent) const
{
    if (action != Qt::MoveAction)
        return false;
    const QList<int> numbers = draggedLevels(data);
    if (numbers.size() > 1)
        return blockDropTarget(numbers, row, parent) >= 0;
    const int from = draggedLevel(data);
    const int to = dropTarget(from, row, parent);
    return to != 0 && to != from;
}

bool LevelTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                  const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const QList<int> numbers = draggedLevels(data);
    if (numbers.size() > 1) {
        emit levelsMoveRequested(numbers, blockDropTarget(numbers, row, parent));
        return true;
    }
    const int from = draggedLevel(data);
    emit levelMoveRequested(from, dropTarget(from, row, parent));
    return true;
}

bool LevelTreeModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                              const QModelIndex &destinationParent, int destinationChild)
{
    const int levels = levelCount();
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0
        || sourceRow >= levels || destinationChild < 0 || destinationChild > levels)
        return false;
    // Before its own row or the next one, the level stays where it is.
    if (destinationChild == sourceRow || destinationChild == sourceRow + 1)
        return false;
    const int from = sourceRow + 1;
    emit levelMoveRequested(from,
                            destinationChild < sourceRow ? destinationChild + 1 : destinationChild);
    return true;
}

} // namespace Vortalis
