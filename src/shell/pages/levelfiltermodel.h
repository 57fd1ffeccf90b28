#pragma once

#include "editing/levelsearch.h"

#include <QSortFilterProxyModel>

namespace Vortalis {

class Document;

// The rows of a list of levels (row i: level index i) that a search keeps: those whose name,
// decor, scenario or problems hold the typed text, and, when asked, only those that break a
// rule.
class LevelFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit LevelFilterModel(const Document &document, QObject *parent = nullptr);

    void setSearchText(const QString &typed);
    void setFaultyOnly(bool on);
    bool faultyOnly() const { return mFaultyOnly; }
    // Some rows may be left out.
    bool isFiltering() const { return mFaultyOnly || !mSearch.isEmpty(); }

    // The row of a level; invalid when it is left out.
    QModelIndex indexOfLevel(int level) const;
    // -1 for an invalid index.
    int levelOf(const QModelIndex &index) const;

signals:
    // A new text or check is about to change what is kept, and changed it.
    void filterAboutToChange();
    void filterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const Document &mDocument;
    LevelSearch mSearch;
    bool mFaultyOnly = false;
};

} // namespace Vortalis
