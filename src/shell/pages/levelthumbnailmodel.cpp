#include "levelthumbnailmodel.h"

#include "document/catalogue.h"
#include "document/levelnames.h"
#include "editing/changedlevels.h"
#include "editing/document.h"
#include "editing/levelstatus.h"

#include <QPixmap>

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
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

QVariant LevelThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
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
    const int count = rowCount();
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    // The row it lands before, counted among the rows as they were.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    auto move = [from, to](auto &values) {
        const auto value = values[size_t(from)];
        values.erase(values.begin() + from);
        values.insert(values.begin() + to, value);
    };
    move(mKeys);
    move(mToldChanged);
    endMoveRows();
    // Every level keeps its picture; those from one place to the other have new numbers.
    textsChanged(qMin(from, to), qMax(from, to));
}

void LevelThumbnailModel::onDocumentReplaced()
{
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
