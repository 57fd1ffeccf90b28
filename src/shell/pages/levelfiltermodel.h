#pragma once

#include "editing/levelsearch.h"

#include <QSortFilterProxyModel>

namespace Vortalis {

class Document;

// The rows of a list of levels (row i: level index i) that a search keeps: those whose name,
// decor, scenario, problems or warnings hold the typed text, and, when asked, only those that
// break a rule, only those that break a rule or have warnings, or only those changed since the
// map was saved or opened.
class LevelFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit LevelFilterModel(const Document &document, QObject *parent = nullptr);

    void setSearchText(const QString &typed);
    void setFaultyOnly(bool on);
    bool faultyOnly() const { return mFaultyOnly; }
    void setReviewOnly(bool on);
    bool reviewOnly() const { return mReviewOnly; }
    // Only the levels changed since the map was saved or opened, as the source model's
    // LevelThumbnailModel::ChangedRole tells them.
    void setChangedOnly(bool on);
    bool changedOnly() const { return mChangedOnly; }
    // Some rows may be left out.
    bool isFiltering() const
    {
        return mFaultyOnly || mReviewOnly || mChangedOnly || !mSearch.isEmpty();
    }

    // The row of a level; invalid when it is left out.
    QModelIndex indexOfLevel(int level) const;
    // -1 for an invalid index.
    int levelOf(const QModelIndex &index) const;

signals:
    // A new text or check changed what is kept.
    void filterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const Document &mDocument;
    LevelSearch mSearch;
    bool mFaultyOnly = false;
    bool mReviewOnly = false;
    bool mChangedOnly = false;
};

} // namespace Vortalis
