#include "menushortcutfilter.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace Vortalis {

MenuShortcutFilter::MenuShortcutFilter(QWidget *window)
    : QObject(window)
    , mWindow(window)
{ }

void MenuShortcutFilter::refresh()
{
    mSequences.clear();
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
            QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
            QKeySequence(Qt::Key_Delete),
    };
    return keys;
}

bool MenuShortcutFilter::keepsOwnHistory(QWidget *widget, const QKeyEvent *key)
{
    if (const auto *line = qobject_cast<QLineEdit *>(widget); line && !line->isReadOnly()) {
        if (key->matches(QKeySequence::Undo))
            return line->isUndoAvailable();
        if (key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
            return line->isRedoAvailable();
        return false;
    }
    const QTextDocument *document = nullptr;
    if (const auto *edit = qobject_cast<QTextEdit *>(widget))
        document = edit->isReadOnly() ? nullptr : edit->document();
    else if (const auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        document = plain->isReadOnly() ? nullptr : plain->document();
    if (!document)
        return false;
    if (key->matches(QKeySequence::Undo))
        return document->isUndoAvailable();
    if (key->matches(QKeySequence::Redo)
        || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
        return document->isRedoAvailable();
    return false;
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
    // Alt+Down and Alt+Up open a focused list (the level page's decor) from the keyboard;
    // moving the level instead would leave a keyboard user no way to open it.
    if (qobject_cast<QComboBox *>(widget)
        && (sequence == QKeySequence(Qt::ALT | Qt::Key_Down)
            || sequence == QKeySequence(Qt::ALT | Qt::Key_Up))) {
        event->accept();
        return true;
    }
    if (editingKeys().contains(sequence)) {
        for (const QPointer<QWidget> &editor : std::as_const(mEditors)) {
            // Taken for the editor even where it has no use for the key, so that no key of
            // the map page's cells acts from inside the text.
            if (editor && (widget == editor || editor->isAncestorOf(widget))) {
                event->accept();
                return true;
            }
        }
    }
    // A text box takes back its own typing first, as any text box does; the window's undo and
    // redo run only once it has nothing left to take back.
    if (keepsOwnHistory(widget, key))
        return false;
    // Left unaccepted and kept from the widget, the override is refused: the shortcut runs.
    event->ignore();
    return true;
}

} // namespace Vortalis
