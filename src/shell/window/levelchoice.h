#pragma once

#include <QObject>

#include <vector>

class QItemSelection;
class QListView;
class QTreeView;

namespace Vortalis {

class Document;
class LevelFilterModel;
class LevelTreeModel;

// The levels the user chose, with Ctrl and Shift clicks, in the tree and in the overview's
// grid: the two views show the same choice. A map or scenario row chosen in the tree stands
// for its level; a level the overview's search leaves out stays chosen while it is hidden.
class LevelChoice : public QObject
{
    Q_OBJECT

public:
    LevelChoice(const Document &document, QTreeView &tree, LevelTreeModel &treeModel,
                QListView &grid, LevelFilterModel &filter, QObject *parent = nullptr);

    // The chosen level indexes, ascending.
    std::vector<int> levels() const;
    int count() const { return int(levels().size()); }
    // Every level of the tree.
    void chooseAll();
    // Exactly these levels (indexes), as Ctrl clicks would choose them.
    void choose(const std::vector<int> &levels);

signals:
    void changed();

private:
    void followTree();
    void followGrid(const QItemSelection &selected, const QItemSelection &deselected);

    const Document &mDocument;
    QTreeView &mTree;
    LevelTreeModel &mTreeModel;
    QListView &mGrid;
    LevelFilterModel &mFilter;
    bool mFollowing = false;
    bool mFiltering = false;
};

} // namespace Vortalis
