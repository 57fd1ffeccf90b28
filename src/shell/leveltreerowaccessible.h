#pragma once

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

namespace Vortalis {

class LevelTreeView;

// One row of the level tree for assistive tools: a tree item with its node's text, its level's
// problems as description, and whether it is chosen, has the focus, is expanded or folded. Its
// actions choose the node as a click does, and fold or unfold a level.
class LevelTreeRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LevelTreeRowAccessible(LevelTreeView *view, const QModelIndex &index);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Where the row shows now, or -1.
    int shownRow() const;

private:
    QPointer<LevelTreeView> mView;
    QPersistentModelIndex mIndex;
};

} // namespace Vortalis
