/*
 * Decides whether a key press that a widget in one window could claim goes to the window's actions
 * instead. refresh() takes a snapshot of the actions' key sequences, and eventFilter() checks each
 * ShortcutOverride against it. The snapshot is empty until the first refresh() and does not follow
 * later shortcut changes, so it must be taken again after them. Editors registered through
 * letEditorKeepItsKeys() are exempt, but only for the sequences in editingKeys().
 */
#include "menushortcutfilter.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace Vortalis {

MenuShortcutFilter::MenuShortcutFilter(QWidget *window)
    : QObject(window)
    , mWindow(window)
{ }

void MenuShortcutFilter::refresh()
{
    mSequences.clear();
    // The search is recursive but finds only actions that are descendants of the window in the
    // object tree.
    const auto actions = mWindow->findChildren<QAction *>();
    for (const QAction *action : actions) {
        for (const QKeySequence &sequence : action->shortcuts()) {
            if (!sequence.isEmpty() && !mSequences.contains(sequence))
                mSequences.append(sequence);
        }
    }
}

bool MenuShortcutFilter::isMenuShortcut(const QKeySequence &sequence) const
{
    return mSequences.contains(sequence);
}

void MenuShortcutFilter::letEditorKeepItsKeys(QWidget *editor)
{
    mEditors.append(editor);
}

const QList<QKeySequence> &MenuShortcutFilter::editingKeys()
{
    static const QList<QKeySequence> keys{
            QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
            QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert),
            QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
            QKeySequence(Qt::CTRL | Qt::Key_A),
    };
    return keys;
}

bool MenuShortcutFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    // Only inside this window: a dialog over it keeps its own clipboard keys.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != mWindow)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence sequence(key->keyCombination());
    if (!isMenuShortcut(sequence))
        return false;
    if (editingKeys().contains(sequence)) {
        // An editor destroyed since its registration leaves a null QPointer, which is skipped.
        for (const QPointer<QWidget> &editor : std::as_const(mEditors)) {
            if (editor && (widget == editor || editor->isAncestorOf(widget)))
                return false;
        }
    }
    // Left unaccepted and kept from the widget, the override is refused: the shortcut runs.
    event->ignore();
    return true;
}

} // namespace Vortalis
