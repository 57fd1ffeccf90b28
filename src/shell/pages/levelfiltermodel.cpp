/*
 * Filters levels by conditions that add up: a row must pass each check that is on, and then the
 * search. The setters store the new value and refilter before they emit filterChanged(), so its
 * listeners already see the new rows. The changed mark comes from the source model, the rest from
 * the document under the same row number.
 */
#include "levelfiltermodel.h"

#include "editing/document.h"
#include "editing/levelstatus.h"
#include "levelthumbnailmodel.h"

namespace Vortalis {

LevelFilterModel::LevelFilterModel(const Document &document, QObject *parent)
    : QSortFilterProxyModel(parent)
    , mDocument(document)
{
    // The rows stay in the order of the levels; only the filter follows the changes.
    setDynamicSortFilter(true);
}

void LevelFilterModel::setSearchText(const QString &typed)
{
    LevelSearch search(typed);
    // Only going from empty to empty is skipped; any other text filters again, even an unchanged
    // one.
    if (search.isEmpty() && mSearch.isEmpty())
        return;
    mSearch = search;
    invalidateRowsFilter();
    emit filterChanged();
}

void LevelFilterModel::setFaultyOnly(bool on)
{
    if (mFaultyOnly == on)
        return;
    mFaultyOnly = on;
    invalidateRowsFilter();
    emit filterChanged();
}

void LevelFilterModel::setReviewOnly(bool on)
{
    if (mReviewOnly == on)
        return;
    mReviewOnly = on;
    invalidateRowsFilter();
    emit filterChanged();
}

void LevelFilterModel::setChangedOnly(bool on)
{
    if (mChangedOnly == on)
        return;
    mChangedOnly = on;
    invalidateRowsFilter();
    emit filterChanged();
}

QModelIndex LevelFilterModel::indexOfLevel(int level) const
{
    if (!sourceModel() || level < 0 || level >= sourceModel()->rowCount())
        return {};
    return mapFromSource(sourceModel()->index(level, 0));
}

int LevelFilterModel::levelOf(const QModelIndex &index) const
{
    return index.isValid() ? mapToSource(index).row() : -1;
}

bool LevelFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    // With no condition set, the row passes without a look at the document.
    if (!isFiltering())
        return true;
    if (mChangedOnly
        && !sourceModel()->index(sourceRow, 0).data(LevelThumbnailModel::ChangedRole).toBool())
        return false;
    const LevelStatus &status = mDocument.status();
    const bool faulty = status.hasProblems(sourceRow);
    if (mFaultyOnly && !faulty)
        return false;
    const bool warned = status.hasWarnings(sourceRow);
    // A problem alone is enough here, so with both checks on only levels with problems remain.
    if (mReviewOnly && !faulty && !warned)
        return false;
    // The messages go to the search too, so a typed word can match a problem or warning.
    QStringList findings = faulty ? status.problems(sourceRow) : QStringList();
    if (warned)
        findings += status.warnings(sourceRow);
    return mSearch.matches(mDocument.store(), sourceRow, findings);
}

} // namespace Vortalis
