#pragma once

#include <QAbstractItemModel>
#include <QPointer>

#include <utility>
#include <vector>

namespace Vortalis {

class ChangedLevels;
class LevelStatus;

// The rows of the level tree. Every key, text and picture follows from a node's kind and level
// number, and the nodes themselves from the level count and which levels have a scenario node,
// so the model stores just those: a document of 1000 levels lists 3000 nodes, and an object
// for each cost more than reading the file does.
//
// Level rows can be dragged onto other level rows. The model does not move anything itself: it
// asks for the move (levelMoveRequested), and lists it once the document made it (moveLevel).
class LevelTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Kind { Level = 0, Map = 1, Scenario = 2 };
    // What a node is, beside what it shows: its Kind and its level number.
    enum Role { KindRole = Qt::UserRole, NumberRole, ChangedRole };

    explicit LevelTreeModel(QObject *parent = nullptr);

    // Where level rows find what their level breaks and its warnings: its rows then carry the
    // red warning picture for a rule broken, else the orange one for warnings, and the messages
    // as tooltip and accessible description. Not owned; null for none.
    void setStatusSource(const LevelStatus *status);
    // Where level rows find whether their level changed since the map was saved or opened
    // (ChangedRole). Not owned; null for none.
    void setChangeSource(const ChangedLevels *changes);

    static QString keyOf(Kind kind, int number);
    static QString textOf(Kind kind, int number);

    int levelCount() const { return int(mScenario.size()); }
    // Lists levels 1..count: the rows beyond the present count come or go in one step. New
    // levels have no scenario node.
    void setLevelCount(int count);
    // Lists levels 1..size of the flags anew, each with a scenario node where its flag is set.
    void resetLevels(std::vector<char> hasScenario);
    bool hasScenarioNode(int number) const;
    // False when the level is not listed or has its scenario node already.
    bool addScenarioNode(int number);
    // False when there is no such node.
    bool removeScenarioNode(int number);
    // Level `from` is listed as level `to`, the levels between one place towards `from`, each
    // with its scenario node. The levels' indexes keep to their level: a view's current node,
    // selection and expanded rows follow it to its new number.
    void moveLevel(int from, int to);
    // The moves (from, to), one after another as moveLevel makes them, in one change of
    // layout: a view lays itself out once for many levels.
    void moveLevels(const std::vector<std::pair<int, int>> &moves);
    // After a step that inserted and removed levels, when `before` levels were listed:
    // origins[i] is the index level i + 1 had before it, -1 for a new level. The indexes of the
    // levels that stay follow them to their new numbers, as in a move, and those of the rows
    // listed beyond `before` go to the new levels in turn (a view's expanded rows among them);
    // those of the levels gone are dropped, and the rows beyond the count go. Each level then
    // has a scenario node where hasScenario (one flag a level) says so, in the same change.
    void followLevels(const std::vector<int> &origins, int before, std::vector<char> hasScenario);

    // The MIME type of a dragged level row: its level number, for a drop in the same tree.
    static QString levelRowMimeType();
    // Where a level dropped at (row, parent) as a view gives them goes: the number of the level
    // row it is dropped on, the last number below the last row, and between two level rows the
    // place between them; 0 for a place that is no level row (a map or scenario row).
    int dropTarget(int from, int row, const QModelIndex &parent) const;

    // Invalid when the node is not listed.
    QModelIndex nodeIndex(Kind kind, int number) const;
    QModelIndex indexOf(const QString &key) const;
    // Empty for an invalid index.
    QString keyOf(const QModelIndex &index) const;
    static Kind kindOf(const QModelIndex &index);
    static int numberOf(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // Asks for the move and answers true when it was asked: the view then removes nothing,
    // as this model removes no rows on request.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    // One level row before row destinationChild of the top level, as QAbstractItemModel counts
    // it; asks for the move.
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;

signals:
    // Level `from` is to take number `to`: the document moves it, and tells this model back.
    void levelMoveRequested(int from, int to);
    // Several levels dragged together (their numbers, ascending) are to close up in their
    // order with `to` of the others before them.
    void levelsMoveRequested(const QList<int> &numbers, int to);

private:
    void levelStatusChanged(int first, int last);
    QString problemText(int number) const;
    // The level number a drag carries; 0 when it carries none of this model's, or several.
    int draggedLevel(const QMimeData *data) const;
    // Every level number a drag carries, ascending; empty when one is none of this model's.
    QList<int> draggedLevels(const QMimeData *data) const;
    // Where levels dragged together land, as levelsMoveRequested tells it; -1 for no move.
    int blockDropTarget(const QList<int> &numbers, int row, const QModelIndex &parent) const;

    QPointer<const LevelStatus> mStatus;
    QPointer<const ChangedLevels> mChanges;
    std::vector<char> mScenario; // by level number less one: it has a scenario node
};

} // namespace Vortalis
