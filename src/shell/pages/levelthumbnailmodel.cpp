#include "levelthumbnailmodel.h"

#include "document/catalogue.h"
#include "document/levelnames.h"
#include "document/levelshift.h"
#include "editing/changedlevels.h"
#include "editing/document.h"
#include "editing/levelstatus.h"

#include <QMimeData>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace Vortalis {

LevelThumbnailModel::LevelThumbnailModel(const Document &document, QObject *parent)
    : QAbstractListModel(parent)
    , mDocument(document)
{
    connect(&document, &Document::levelChanged, this, &LevelThumbnailModel::onLevelChanged);
    connect(&document, &Document::levelInserted, this, &LevelThumbnailModel::onLevelInserted);
    connect(&document, &Document::levelRemoved, this, &LevelThumbnailModel::onLevelRemoved);
    connect(&document, &Document::levelMoved, this, &LevelThumbnailModel::onLevelMoved);
    connect(&document, &Document::documentReplaced, this, &LevelThumbnailModel::onDocumentReplaced);
    connect(&document, &Document::levelBatchDone, this, &LevelThumbnailModel::onBatchDone);
    connect(&document.status(), &LevelStatus::levelsChanged, this,
            &LevelThumbnailModel::onStatusChanged);
    onDocumentReplaced();
}

void LevelThumbnailModel::setTileSheet(const QImage &sheet)
{
    mSheet = sheet;
    mRenderer = ThumbnailRenderer(sheet, qRound(ThumbnailRenderer::kCellPixels * mRatio));
    mHasSheet = !sheet.isNull();
    mCache.clear();
    if (!mKeys.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

void LevelThumbnailModel::setChangeSource(const ChangedLevels *changes)
{
    if (mChanges)
        disconnect(mChanges, nullptr, this, nullptr);
    mChanges = changes;
    const auto marksChanged = [this](int first, int last) {
        listPlannedRows();
        first = qMax(first, 0);
        last = qMin(last, rowCount() - 1);
        if (first <= last)
            emit dataChanged(index(first), index(last), {ChangedRole});
    };
    if (mChanges)
        connect(mChanges, &ChangedLevels::marksChanged, this, marksChanged);
    marksChanged(0, rowCount() - 1);
}

void LevelThumbnailModel::setDevicePixelRatio(qreal ratio)
{
    if (ratio <= 0 || qFuzzyCompare(ratio, mRatio))
        return;
    mRatio = ratio;
    setTileSheet(mSheet);
}

QPixmap LevelThumbnailModel::placeholder() const
{
    const int cell = mRenderer.cellPixels();
    QPixmap picture(kColumnCount * cell, kRowCount * cell);
    picture.setDevicePixelRatio(qreal(cell) / ThumbnailRenderer::kCellPixels);
    picture.fill(QColor(96, 96, 96));
    return picture;
}

int LevelThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mKeys.size());
}

Qt::ItemFlags LevelThumbnailModel::flags(const QModelIndex &index) const
{
    // Between and after the thumbnails a drop is taken too.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                    | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                           : Qt::ItemIsDropEnabled;
}

QString LevelThumbnailModel::thumbnailMimeType()
{
    return QStringLiteral("application/x-vortalis-level-thumbnails");
}

Qt::DropActions LevelThumbnailModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions LevelThumbnailModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList LevelThumbnailModel::mimeTypes() const
{
    return {thumbnailMimeType()};
}

QMimeData *LevelThumbnailModel::mimeData(const QModelIndexList &indexes) const
{
    std::vector<int> levels;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.model() == this)
            levels.push_back(index.row());
    }
    if (levels.empty())
        return nullptr;
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    QByteArrayList texts;
    for (const int level : levels)
        texts << QByteArray::number(level + 1);
    auto *data = new QMimeData;
    data->setData(thumbnailMimeType(), texts.join(','));
    return data;
}

std::vector<int> LevelThumbnailModel::draggedLevels(const QMimeData *data) const
{
    if (!data || !data->hasFormat(thumbnailMimeType()))
        return {};
    std::vector<int> levels;
    for (const QByteArray &text : data->data(thumbnailMimeType()).split(',')) {
        bool ok = false;
        const int level = text.toInt(&ok) - 1;
        if (!ok || level < 0 || level >= rowCount() || (!levels.empty() && level <= levels.back()))
            return {};
        levels.push_back(level);
    }
    return levels;
}

int LevelThumbnailModel::dropTarget(const std::vector<int> &levels, int row,
                                    const QModelIndex &parent) const
{
    if (levels.empty())
        return -1;
    // How many of the others lie before an index.
    const auto othersBefore = [&levels](int index) {
        return index - int(std::lower_bound(levels.begin(), levels.end(), index) - levels.begin());
    };
    // Only onto a thumbnail: the grid lays the thumbnails out itself, and a drop between them
    // would leave them where the pointer let them go. Dragged on they go after it, back
    // before it, as in the tree.
    if (!parent.isValid() || row >= 0)
        return -1;
    const int target = parent.row();
    const bool chosen = std::binary_search(levels.begin(), levels.end(), target);
    const int to = othersBefore(target > levels.front() && !chosen ? target + 1 : target);
    return LevelShift::levelSetMoves(levels, to).empty() ? -1 : to;
}

bool LevelThumbnailModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                          int, const QModelIndex &parent) const
{
    return action == Qt::MoveAction && dropTarget(draggedLevels(data), row, parent) >= 0;
}

bool LevelThumbnailModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                       int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const std::vector<int> levels = draggedLevels(data);
    emit levelsMoveRequested(levels, dropTarget(levels, row, parent));
    // The document moves the levels and tells this model: the view removes nothing.
    return false;
}

QVariant LevelThumbnailModel::data(const QModelIndex &index, int role) const
{
    // While a step over several levels is not listed yet, rows may name levels gone.
    if (!index.isValid() || index.row() >= rowCount()
        || index.row() >= mDocument.store().levelCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return LevelNames::levelText(row + 1);
    case Qt::DecorationRole:
        return thumbnail(row);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return description(row);
    case HasProblemsRole:
        return mDocument.status().hasProblems(row);
    case HasWarningsRole:
        return mDocument.status().hasWarnings(row);
    case ChangedRole:
        return mChanges && mChanges->isChanged(row);
    default:
        break;
    }
    return {};
}

QString LevelThumbnailModel::description(int row) const
{
    const int decor = mDocument.store().levelDecor(row);
    const char *name = Catalogue::decorName(decor);
    QStringList lines{name ? QString::fromUtf8(name)
                           : QStringLiteral("Décor inconnu %1").arg(decor)};
    lines += mDocument.status().problems(row);
    lines += mDocument.status().warnings(row);
    return lines.join(QLatin1Char('\n'));
}

QPixmap LevelThumbnailModel::thumbnail(int row) const
{
    if (!mHasSheet)
        return placeholder();
    const quint64 key = mKeys[size_t(row)];
    QPixmap picture = mCache.find(key);
    if (picture.isNull()) {
        picture = QPixmap::fromImage(mRenderer.render(mDocument.store(), row));
        // Whole screen pixels a cell, so the ratio of the picture may differ a little from the
        // screen's (at 1.25, 6 pixels a cell make 1.2): sharp, at almost its logical size.
        picture.setDevicePixelRatio(qreal(mRenderer.cellPixels()) / ThumbnailRenderer::kCellPixels);
        mCache.insert(key, picture);
        ++mDrawn;
    }
    mToldChanged[size_t(row)] = 0;
    return picture;
}

void LevelThumbnailModel::forgetPicture(int row)
{
    // The old picture would never be asked for again: it leaves the cache at once rather than
    // when it is the oldest.
    mCache.remove(mKeys[size_t(row)]);
    mKeys[size_t(row)] = ++mNextKey;
}

void LevelThumbnailModel::onPictureChanged(int level)
{
    listPlannedRows();
    if (level < 0 || level >= rowCount())
        return;
    forgetPicture(level);
    if (mToldChanged[size_t(level)])
        return;
    mToldChanged[size_t(level)] = 1;
    emit dataChanged(index(level), index(level), {Qt::DecorationRole});
}

void LevelThumbnailModel::onLevelChanged(int level, Document::LevelParts parts)
{
    // The picture is drawn with the tiles of the decor.
    if (parts & (Document::LevelPart::Cells | Document::LevelPart::Decor))
        onPictureChanged(level);
    // The tooltip names the decor; nothing shows the scenario, but a search looks into the
    // texts of every part but the cells.
    if (parts & ~Document::LevelParts(Document::LevelPart::Cells))
        textsChanged(level, level);
}

void LevelThumbnailModel::onStatusChanged(int first, int last)
{
    textsChanged(first, last);
}

void LevelThumbnailModel::textsChanged(int first, int last)
{
    // The rows a step has not listed yet are named as they are in the document now.
    listPlannedRows();
    first = qMax(first, 0);
    last = qMin(last, rowCount() - 1);
    if (first > last)
        return;
    emit dataChanged(index(first), index(last),
                     {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole,
                      HasProblemsRole, HasWarningsRole});
}

void LevelThumbnailModel::onLevelInserted(int level)
{
    if (mDocument.inLevelBatch()) {
        if (!mPlan.isPending())
            mPlan.start(rowCount());
        if (mPlan.rowCount() < kLevelCapacity)
            mPlan.insert(level);
        return;
    }
    if (level < 0 || level > rowCount() || rowCount() >= kLevelCapacity)
        return;
    beginInsertRows({}, level, level);
    mKeys.insert(mKeys.begin() + level, ++mNextKey);
    mToldChanged.insert(mToldChanged.begin() + level, 0);
    endInsertRows();
    // The levels after it keep their pictures under new numbers.
    textsChanged(level + 1, rowCount() - 1);
}

void LevelThumbnailModel::onLevelRemoved(int level)
{
    if (mDocument.inLevelBatch()) {
        if (!mPlan.isPending())
            mPlan.start(rowCount());
        mPlan.remove(level);
        return;
    }
    if (level < 0 || level >= rowCount())
        return;
    beginRemoveRows({}, level, level);
    mCache.remove(mKeys[size_t(level)]);
    mKeys.erase(mKeys.begin() + level);
    mToldChanged.erase(mToldChanged.begin() + level);
    endRemoveRows();
    textsChanged(level, rowCount() - 1);
}

void LevelThumbnailModel::onLevelMoved(int from, int to)
{
    if (mDocument.inLevelBatch()) {
        if (!mPlan.isPending())
            mPlan.start(rowCount());
        mPlan.move(from, to);
        return;
    }
    const int count = rowCount();
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    auto move = [from, to](auto &values) {
        const auto value = values[size_t(from)];
        values.erase(values.begin() + from);
        values.insert(values.begin() + to, value);
    };
    // The row it lands before, counted among the rows as they were.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    move(mKeys);
    move(mToldChanged);
    endMoveRows();
    // Every level keeps its picture; those from one place to the other have new numbers.
    textsChanged(qMin(from, to), qMax(from, to));
}

void LevelThumbnailModel::onBatchDone()
{
    listPlannedRows();
}

bool LevelThumbnailModel::reorderRows(const std::vector<int> &order)
{
    bool same = true;
    for (size_t row = 0; row < order.size() && same; ++row)
        same = order[row] == int(row);
    if (same)
        return false;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<quint64> keys(order.size());
    std::vector<char> told(order.size());
    std::vector<int> placeOf(order.size());
    for (size_t row = 0; row < order.size(); ++row) {
        const auto from = size_t(order[row]);
        keys[row] = mKeys[from];
        told[row] = mToldChanged[from];
        placeOf[from] = int(row);
    }
    mKeys = std::move(keys);
    mToldChanged = std::move(told);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &persistent : before)
        after.push_back(index(placeOf[size_t(persistent.row())]));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

void LevelThumbnailModel::listPlannedRows()
{
    if (!mPlan.isPending())
        return;
    const std::vector<int> origins = mPlan.origins();
    const int firstChanged = mPlan.firstChangedRow();
    mPlan.clear();
    const int before = rowCount();
    // The rows that stay, in their new order, then those that go: only a run of rows at the
    // end can leave in one removal.
    std::vector<int> order;
    order.reserve(size_t(before));
    std::vector<char> stays(size_t(before), 0);
    for (const int origin : origins) {
        if (origin >= 0) {
            order.push_back(origin);
            stays[size_t(origin)] = 1;
        }
    }
    const int kept = int(order.size());
    for (int row = 0; row < before; ++row) {
        if (!stays[size_t(row)])
            order.push_back(row);
    }
    bool laidOut = reorderRows(order);
    if (kept < before) {
        beginRemoveRows({}, kept, before - 1);
        for (int row = kept; row < before; ++row)
            mCache.remove(mKeys[size_t(row)]);
        mKeys.resize(size_t(kept));
        mToldChanged.resize(size_t(kept));
        endRemoveRows();
    }
    // The new rows come in at the end, in one insertion, and then go to their places.
    const int after = int(origins.size());
    if (after > kept) {
        beginInsertRows({}, kept, after - 1);
        for (int row = kept; row < after; ++row) {
            mKeys.push_back(++mNextKey);
            mToldChanged.push_back(0);
        }
        endInsertRows();
        std::vector<int> places(static_cast<size_t>(after));
        int keptRow = 0;
        int newRow = kept;
        for (int row = 0; row < after; ++row)
            places[size_t(row)] = origins[size_t(row)] >= 0 ? keptRow++ : newRow++;
        laidOut = reorderRows(places) || laidOut;
    }
    // Every level keeps its picture; those from the first that moved have new numbers. After a
    // change of layout the views and the search's rows read every row again: telling them of
    // the new numbers too would have the search look through every level twice.
    if (!laidOut)
        textsChanged(firstChanged, rowCount() - 1);
}

void LevelThumbnailModel::onDocumentReplaced()
{
    mPlan.clear();
    beginResetModel();
    mCache.clear();
    const int count = qBound(0, mDocument.store().levelCount(), kLevelCapacity);
    mKeys.resize(size_t(count));
    for (quint64 &key : mKeys)
        key = ++mNextKey;
    mToldChanged.assign(size_t(count), 0);
    endResetModel();
}

} // namespace Vortalis
