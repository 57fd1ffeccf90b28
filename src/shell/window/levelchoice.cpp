/*
 * Keeps one choice of levels in step between a tree and a grid. The tree's selection is the choice
 * itself: levels() reads it, choose() and chooseAll() write it, and the grid follows through
 * followTree. A selection made in the grid goes the other way, through followGrid. mFollowing
 * keeps each from answering a change the other is making. Both views need their models before the
 * constructor runs, as it connects to their selection models.
 */
#include "levelchoice.h"

#include "editing/document.h"
#include "shell/pages/levelfiltermodel.h"
#include "shell/tree/leveltreemodel.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QScopedValueRollback>
#include <QTreeView>

#include <algorithm>

namespace Vortalis {

namespace {

// One selection of whole runs of rows: a thousand levels chosen are a few ranges, not a
// thousand.
template<typename IndexOf>
QItemSelection runsOf(const std::vector<int> &levels, IndexOf indexOf)
{
    // The levels must come in ascending order, without duplicates. Levels 2, 3, 4 and 7 give two
    // ranges, 2 to 4 and 7 alone. A level without a row is skipped, and a range grows only when
    // level and row are both the next ones.
    QItemSelection selection;
    QModelIndex first, last;
    int lastLevel = -2;
    for (const int level : levels) {
        const QModelIndex index = indexOf(level);
        if (!index.isValid())
            continue;
        if (level == lastLevel + 1 && last.isValid() && index.row() == last.row() + 1) {
            last = index;
        } else {
            if (first.isValid())
                selection.select(first, last);
            first = last = index;
        }
        lastLevel = level;
    }
    if (first.isValid())
        selection.select(first, last);
    return selection;
}

} // namespace

LevelChoice::LevelChoice(const Document &document, QTreeView &tree, LevelTreeModel &treeModel,
                         QListView &grid, LevelFilterModel &filter, QObject *parent)
    : QObject(parent)
    , mDocument(document)
    , mTree(tree)
    , mTreeModel(treeModel)
    , mGrid(grid)
    , mFilter(filter)
{
    mTree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    mGrid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(mTree.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LevelChoice::followTree);
    connect(mGrid.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LevelChoice::followGrid);
    // The rows a search hides leave the grid's selection, not the choice; those it brings
    // back show as chosen as they are.
    connect(&mFilter, &LevelFilterModel::filterAboutToChange, this, [this] { mFiltering = true; });
    connect(&mFilter, &LevelFilterModel::filterChanged, this, [this] {
        mFiltering = false;
        followTree();
    });
}

std::vector<int> LevelChoice::levels() const
{
    std::vector<int> levels;
    const QModelIndexList rows = mTree.selectionModel()->selectedIndexes();
    levels.reserve(size_t(rows.size()));
    for (const QModelIndex &row : rows) {
        const int number = LevelTreeModel::numberOf(row);
        // Nodes are numbered from 1 and level indexes from 0, so number 5 gives index 4. A level
        // chosen along with its map row comes up twice; the sort and unique below leave one.
        if (number >= 1 && number <= mTreeModel.levelCount())
            levels.push_back(number - 1);
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

void LevelChoice::chooseAll()
{
    const int count = mTreeModel.levelCount();
    if (count == 0)
        return;
    // Select adds to the selection, so map and scenario rows chosen before stay chosen.
    mTree.selectionModel()->select(
            QItemSelection(mTreeModel.nodeIndex(LevelTreeModel::Level, 1),
                           mTreeModel.nodeIndex(LevelTreeModel::Level, count)),
            QItemSelectionModel::Select);
}

void LevelChoice::choose(const std::vector<int> &levels)
{
    std::vector<int> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    mTree.selectionModel()->select(runsOf(sorted,
                                          [this](int level) {
                                              return mTreeModel.nodeIndex(LevelTreeModel::Level,
                                                                          level + 1);
                                          }),
                                   QItemSelectionModel::ClearAndSelect);
}

void LevelChoice::followTree()
{
    if (mDocument.inLevelBatch())
        return;
    // Here followGrid is writing to the tree. Writing back would disturb the selection being made
    // in the grid, so the change is only announced.
    if (mFollowing) {
        emit changed();
        return;
    }
    const QScopedValueRollback<bool> following(mFollowing, true);
    const QItemSelection rows
            = runsOf(levels(), [this](int level) { return mFilter.indexOfLevel(level); });
    mGrid.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    emit changed();
}

void LevelChoice::followGrid(const QItemSelection &, const QItemSelection &)
{
    // While the filter changes, rows can leave the grid's selection without the user having
    // dropped them, and that must not reach the tree.
    if (mFollowing || mFiltering || mDocument.inLevelBatch())
        return;
    const QScopedValueRollback<bool> following(mFollowing, true);
    // The levels the search hides keep their place in the choice.
    std::vector<int> chosen;
    // With 1 and 5 chosen and 5 hidden, a Ctrl click on 2 leaves 1 and 2 selected in the grid; 5
    // comes from this loop, and the choice becomes 1, 2, 5.
    for (const int level : levels()) {
        if (!mFilter.indexOfLevel(level).isValid())
            chosen.push_back(level);
    }
    for (const QModelIndex &row : mGrid.selectionModel()->selectedIndexes())
        chosen.push_back(mFilter.levelOf(row));
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    const QItemSelection rows = runsOf(chosen, [this](int level) {
        return mTreeModel.nodeIndex(LevelTreeModel::Level, level + 1);
    });
    // Only level rows are selected here, so a map or scenario row chosen in the tree gives way to
    // the row of its level.
    mTree.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    emit changed();
}

} // namespace Vortalis
