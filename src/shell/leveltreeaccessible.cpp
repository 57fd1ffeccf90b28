/*
 * Answers assistive tools with the rows on show as children of the level tree. A row's interface
 * is made when child first asks for it, handed to Qt's accessibility cache and remembered by its
 * id under its row number. Those numbers hold for one shape of the view only, so child compares
 * shapes through followView before it looks in mRows.
 */
#include "leveltreeaccessible.h"

#include "leveltreerowaccessible.h"
#include "leveltreeview.h"

namespace Vortalis {

namespace {

QAccessibleInterface *levelTreeFactory(const QString &className, QObject *object)
{
    // Qt tries the factories class by class up the object's hierarchy, so the exact name makes
    // this one answer at the view's own class.
    if (className == QLatin1String(LevelTreeView::staticMetaObject.className())
        && qobject_cast<LevelTreeView *>(object))
        return new LevelTreeAccessible(static_cast<LevelTreeView *>(object));
    return nullptr;
}

} // namespace

LevelTreeAccessible::LevelTreeAccessible(LevelTreeView *view)
    : QAccessibleWidget(view, QAccessible::Tree)
{ }

LevelTreeAccessible::~LevelTreeAccessible()
{
    dropRows();
}

void LevelTreeAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(levelTreeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

LevelTreeView *LevelTreeAccessible::view() const
{
    return static_cast<LevelTreeView *>(widget());
}

void LevelTreeAccessible::dropRows() const
{
    // Qt's cache owns the registered rows; deleting by id frees them there, so a pointer got from
    // child is dead after this.
    for (const QAccessible::Id id : std::as_const(mRows))
        QAccessible::deleteAccessibleInterface(id);
    mRows.clear();
}

void LevelTreeAccessible::followView() const
{
    // Rows are known by where they show, so any change of the rows on show makes them anew.
    if (view() && view()->shape() != mShape) {
        dropRows();
        mShape = view()->shape();
    }
}

int LevelTreeAccessible::childCount() const
{
    return view() ? view()->shownRowCount() : 0;
}

QAccessibleInterface *LevelTreeAccessible::child(int index) const
{
    followView();
    if (!view() || index < 0 || index >= view()->shownRowCount())
        return nullptr;
    const auto it = mRows.constFind(index);
    if (it != mRows.cend())
        return QAccessible::accessibleInterface(*it);
    auto *row = new LevelTreeRowAccessible(view(), view()->shownIndex(index));
    mRows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int LevelTreeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *row = dynamic_cast<const LevelTreeRowAccessible *>(child);
    return row ? row->shownRow() : -1;
}

QAccessibleInterface *LevelTreeAccessible::childAt(int x, int y) const
{
    if (!view())
        return nullptr;
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    // A point off the rows gives -1, which child answers with null.
    return child(view()->shownRow(view()->indexAt(point)));
}

QAccessibleInterface *LevelTreeAccessible::focusChild() const
{
    if (!view() || !view()->hasFocus())
        return nullptr;
    // A current node hidden in a folded level has no row on show, so it gives null as well.
    return child(view()->shownRow(view()->currentIndex()));
}

QString LevelTreeAccessible::text(QAccessible::Text t) const
{
    QString result = QAccessibleWidget::text(t);
    if (result.isEmpty() && t == QAccessible::Name)
        result = view() ? view()->accessibleName() : QString();
    return result;
}

} // namespace Vortalis
