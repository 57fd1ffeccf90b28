/*
 * Turns a message description into a modal QMessageBox and the clicked button back into an answer.
 * Both ways of asking go through askIn, which builds one ordered button list; the default button,
 * the escape button and the answer for a box closed without a button all follow from it. The
 * default answer can also be had without showing anything.
 */
#include "prompter.h"

#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>

namespace Vortalis {

Prompter::Answer Prompter::defaultAnswer(const Message &message)
{
    const bool second = message.defaultButton == 1;
    switch (message.buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return second ? Answer::Cancel : Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return second ? Answer::No : Answer::Yes;
    }
    // Reached only with a value outside the enumeration, as each of the four sets returns above.
    return Answer::Ok;
}

QtPrompter::QtPrompter(QWidget *parent)
    : mParent(parent)
{ }

QString QtPrompter::applicationTitle()
{
    return QStringLiteral("Editeur de niveaux Vortalis");
}

Prompter::Answer QtPrompter::ask(const Message &message)
{
    return askIn(mParent, message, nullptr, nullptr);
}

Prompter::Answer QtPrompter::askWithCheckBox(const Message &message, const QString &checkBox,
                                             bool &checked)
{
    return askIn(mParent, message, &checkBox, &checked);
}

Prompter::Answer QtPrompter::askIn(QWidget *parent, const Message &message, const QString *checkBox,
                                   bool *checked)
{
    QMessageBox box(parent);
    box.setWindowTitle(applicationTitle());
    box.setText(message.text);
    box.setIcon(message.icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);

    // The platform's style decides where the buttons appear, so defaultButton counts along this
    // list and not along the screen.
    QList<QMessageBox::StandardButton> order;
    switch (message.buttons) {
    case Buttons::Ok:
        order = {QMessageBox::Ok};
        break;
    case Buttons::OkCancel:
        order = {QMessageBox::Ok, QMessageBox::Cancel};
        break;
    case Buttons::YesNo:
        order = {QMessageBox::Yes, QMessageBox::No};
        break;
    case Buttons::YesNoCancel:
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    }
    for (auto button : order)
        box.addButton(button);
    // Clamped so that at() stays in range: with Ok alone, a default of 1 becomes 0.
    const int defaultIndex = qBound(0, message.defaultButton, int(order.size()) - 1);
    box.setDefaultButton(order.at(defaultIndex));
    // Escape means Cancel where there is one and No in a YesNo box. A lone Ok needs no call, since
    // QMessageBox takes a single button as its escape button.
    if (order.contains(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (order.size() == 2)
        box.setEscapeButton(order.last());

    QCheckBox *check = nullptr;
    if (checkBox && checked) {
        check = new QCheckBox(*checkBox, &box);
        check->setObjectName(QStringLiteral("promptCheckBox"));
        check->setChecked(*checked);
        box.setCheckBox(check);
    }
    box.exec();
    // Handed back whichever button closed the box, Cancel included.
    if (check)
        *checked = check->isChecked();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        // Closed without a button: the escape button's answer, or Cancel.
        return order.contains(QMessageBox::Cancel) ? Answer::Cancel
                : order.size() == 1                ? Answer::Ok
                                                   : Answer::No;
    }
}

int QtPrompter::exec(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace Vortalis
