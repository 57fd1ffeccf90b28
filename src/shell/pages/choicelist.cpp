/*
 * Funnels a double click and an unmodified Enter on the current item into one signal, chosen().
 */
#include "choicelist.h"

#include <QKeyEvent>

namespace Vortalis {

ChoiceList::ChoiceList(QWidget *parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemDoubleClicked, this, &ChoiceList::chosen);
}

void ChoiceList::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that flag is ignored; Ctrl+Enter goes to the base
    // class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (QListWidgetItem *item = currentItem()) {
            emit chosen(item);
            event->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

} // namespace Vortalis
