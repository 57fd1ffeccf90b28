#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace Vortalis {

// Lets the menu shortcuts of a window win over the text widgets in it, which claim some of
// them (Ctrl+V, Ctrl+Ins, Ctrl+A, Del) for their own commands. Installed on the application,
// it refuses those widgets' override for the key sequences of the window's menu actions,
// except in an editor where the user writes freely: there the clipboard, erase and select-all
// keys are the editor's, even those it has no use for.
class MenuShortcutFilter : public QObject
{
    Q_OBJECT

public:
    explicit MenuShortcutFilter(QWidget *window);

    // Collects the shortcuts of the window's actions again.
    void refresh();
    bool isMenuShortcut(const QKeySequence &sequence) const;

    // In editor (and its children) the editing keys do what they do in any text box.
    void letEditorKeepItsKeys(QWidget *editor);
    // Copy, cut, paste, erase and select all, in the forms a text box knows them by, and the
    // window's other paste key.
    static const QList<QKeySequence> &editingKeys();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool keepsOwnHistory(QWidget *widget, const QKeyEvent *key);

    QWidget *mWindow;
    QList<QKeySequence> mSequences;
    QList<QPointer<QWidget>> mEditors;
};

} // namespace Vortalis
