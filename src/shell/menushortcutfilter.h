#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QKeyEvent;
class QWidget;

namespace Vortalis {

// Lets the menu shortcuts of a window win over the text widgets in it, which claim some of
// them (Ctrl+V, Ctrl+Ins) for their own clipboard commands. Installed on the application, it
// refuses those widgets' override for the key sequences of the window's menu actions.
class MenuShortcutFilter : public QObject
{
    Q_OBJECT

public:
    explicit MenuShortcutFilter(QWidget *window);

    // Collects the shortcuts of the window's actions again.
    void refresh();
    bool isMenuShortcut(const QKeySequence &sequence) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool keepsOwnHistory(QWidget *widget, const QKeyEvent *key);

    QWidget *mWindow;
    QList<QKeySequence> mSequences;
};

} // namespace Vortalis
