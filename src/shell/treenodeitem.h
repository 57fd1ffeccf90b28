#pragma once

#include <QTreeWidgetItem>

namespace Vortalis {

// A node of the level tree. Its key, text and picture all follow from its kind and its level
// number, so it stores those two and gives the rest on request: a document of 1000 levels
// lists 3000 nodes, and storing texts and pictures in each would cost more than reading the
// file does.
class TreeNodeItem : public QTreeWidgetItem
{
public:
    enum Kind { Level = 0, Map = 1, Scenario = 2 };
    static constexpr int kNumberRole = Qt::UserRole;

    TreeNodeItem(Kind kind, int number);

    Kind kind() const { return Kind(type() - UserType); }
    int number() const { return mNumber; }
    QString key() const;

    QVariant data(int column, int role) const override;

    // The node of an item of the tree, or null for any other item.
    static const TreeNodeItem *of(const QTreeWidgetItem *item);

    static QString keyOf(Kind kind, int number);
    static QString textOf(Kind kind, int number);

private:
    int mNumber;
};

} // namespace Vortalis
