#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace Vortalis {

class LevelTreeView;

// What assistive tools see of the level tree: a tree whose children are the rows on show, each
// a tree item with its text, its level's problems as description, and its state (chosen, with
// the focus, expanded or folded). The interfaces of the rows are made as they are asked for and
// dropped whenever the rows on show change.
class LevelTreeAccessible : public QAccessibleWidget
{
public:
    explicit LevelTreeAccessible(LevelTreeView *view);
    ~LevelTreeAccessible() override;

    // Makes the level tree views of the program answer with this interface; once is enough.
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

    LevelTreeView *view() const;

private:
    void dropRows() const;
    void followView() const;

    mutable QHash<int, QAccessible::Id> mRows; // by shown row
    mutable quint64 mShape = 0; // the view's shape that the rows were made for
};

} // namespace Vortalis
