#pragma once

#include "editing/levelrowplan.h"

#include <QObject>

#include <utility>
#include <vector>

class QTreeView;

namespace Vortalis {

class Document;
class LevelTreeModel;

// Keeps the level tree in line with the document: its rows follow the level count and the
// scenario flags, and the nodes a change brings are made visible (their level node expanded
// and the tree scrolled to them).
class LevelTree : public QObject
{
    Q_OBJECT

public:
    LevelTree(Document &document, LevelTreeModel &model, QTreeView &view);

private:
    void onLevelInserted(int level);
    void onLevelRemoved(int level);
    void onLevelMoved(int from, int to);
    void onScenarioChanged(int level);
    void onDocumentReplaced();
    // After a step over several levels: the scenario nodes follow and the tree scrolls once.
    void onBatchDone();
    // Gives the levels from the index on a scenario node exactly where their flag is 1, and
    // makes each one visible; the tree scrolls once, to the last.
    void followFlags(int firstLevel);
    void note(int kind, int number);
    void scrollToNoted();

    Document &mDocument;
    LevelTreeModel &mModel;
    QTreeView &mView;
    int mNotedKind = 0; // a LevelTreeModel::Kind
    int mNotedNumber = 0; // 0: none
    // The first level whose scenario node a step over several levels may have moved; -1: none.
    int mBatchFlagsFrom = -1;
    // The moves of such a step, listed in one change of the tree at its end.
    std::vector<std::pair<int, int>> mBatchMoves;
    void listBatchMoves();
    // The levels such a step inserted and removed, listed once at its end: the rows follow the
    // count, and the tree's current node, choice and expanded rows follow their levels.
    LevelRowPlan mBatchLevels;
    void listBatchLevels();
    // Each level's scenario flag, one a level, as the tree lists its scenario nodes.
    std::vector<char> scenarioFlags() const;
};

} // namespace Vortalis
