/*
 * Describes one tree row by asking the view and the model afresh at each call, so nothing here
 * needs updating when the row scrolls, folds or is chosen. The persistent index follows its node
 * when other rows are inserted or removed, and isValid turns false when the node or the view is
 * gone; the answers about the node check it first.
 */
#include "leveltreerowaccessible.h"

#include "leveltreemodel.h"
#include "leveltreeview.h"

#include <QWidget>
#include <QWindow>

namespace Vortalis {

LevelTreeRowAccessible::LevelTreeRowAccessible(LevelTreeView *view, const QModelIndex &index)
    : mView(view)
    , mIndex(index)
{ }

bool LevelTreeRowAccessible::isValid() const
{
    return mView && mIndex.isValid();
}

int LevelTreeRowAccessible::shownRow() const
{
    return isValid() ? mView->shownRow(mIndex) : -1;
}

QWindow *LevelTreeRowAccessible::window() const
{
    // windowHandle gives null while the top-level widget has no native window.
    return mView ? mView->window()->windowHandle() : nullptr;
}

QAccessibleInterface *LevelTreeRowAccessible::parent() const
{
    return mView ? QAccessible::queryAccessibleInterface(mView.data()) : nullptr;
}

QString LevelTreeRowAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return mIndex.data(Qt::DisplayRole).toString();
    case QAccessible::Description:
        return mIndex.data(Qt::AccessibleDescriptionRole).toString();
    default:
        break;
    }
    return {};
}

QRect LevelTreeRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect row = mView->visualRect(mIndex);
    // A node in a folded level has no rectangle to map to the screen.
    if (row.isNull())
        return {};
    return {mView->viewport()->mapToGlobal(row.topLeft()), row.size()};
}

QAccessible::State LevelTreeRowAccessible::state() const
{
    QAccessible::State st;
    if (!isValid()) {
        st.invalid = true;
        return st;
    }
    st.selectable = true;
    st.focusable = true;
    const QItemSelectionModel *selection = mView->selectionModel();
    st.selected = selection && selection->isSelected(mIndex);
    st.focused = mView->hasFocus() && mView->currentIndex() == mIndex;
    const QRect row = mView->visualRect(mIndex);
    // A row folded away is both invisible and off screen; one merely scrolled out of the viewport
    // is off screen only.
    st.invisible = row.isNull();
    st.offscreen = row.isNull() || !mView->viewport()->rect().intersects(row);
    if (LevelTreeModel::kindOf(mIndex) == LevelTreeModel::Level) {
        st.expandable = true;
        st.expanded = mView->isExpanded(mIndex);
        st.collapsed = !st.expanded;
    }
    return st;
}

void *LevelTreeRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the caller gets a void pointer and reads it as the action interface, which
    // is the second base and so need not start where this object does.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList LevelTreeRowAccessible::actionNames() const
{
    if (!isValid())
        return {};
    QStringList names{pressAction()};
    if (LevelTreeModel::kindOf(mIndex) == LevelTreeModel::Level)
        names << toggleAction();
    return names;
}

void LevelTreeRowAccessible::doAction(const QString &actionName)
{
    if (!isValid())
        return;
    if (actionName == pressAction()) {
        // What a click on the row does: the node is chosen and its page shows.
        const QModelIndex index = mIndex;
        mView->setCurrentIndex(index);
        // setCurrentIndex alone does not emit clicked, so the signal is sent by hand.
        emit mView->clicked(index);
    } else if (actionName == toggleAction()
               && LevelTreeModel::kindOf(mIndex) == LevelTreeModel::Level) {
        mView->setExpanded(mIndex, !mView->isExpanded(mIndex));
    }
}

} // namespace Vortalis
