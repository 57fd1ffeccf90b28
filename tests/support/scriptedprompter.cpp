/*
 * Answers questions and dialogs from queues, first in, first out, and records what was asked; one
 * that finds its queue empty raises unexpected and gets a fallback.
 */
#include "scriptedprompter.h"

#include <QDialog>

namespace Vortalis::Testing {

Prompter::Answer ScriptedPrompter::ask(const Message &message)
{
    messages.append(message);
    if (mAnswers.empty()) {
        ++unexpected;
        return defaultAnswer(message);
    }
    const Answer a = mAnswers.front();
    mAnswers.pop_front();
    return a;
}

Prompter::Answer ScriptedPrompter::askWithCheckBox(const Message &message, const QString &checkBox,
                                                   bool &checked)
{
    checkBoxes.append(checkBox);
    // With nothing queued, checked keeps the caller's value.
    if (!mCheckBoxes.empty()) {
        checked = mCheckBoxes.front();
        mCheckBoxes.pop_front();
    }
    return ask(message);
}

int ScriptedPrompter::exec(QDialog &dialog)
{
    ++dialogsShown;
    if (mDialogScripts.empty()) {
        ++unexpected;
        dialog.close();
        return dialog.result();
    }
    // Moved out and popped before it runs, so a dialog opened from within the script gets the next
    // one.
    auto script = std::move(mDialogScripts.front());
    mDialogScripts.pop_front();
    return script(dialog);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const auto &m : messages)
        out << m.text;
    return out;
}

} // namespace Vortalis::Testing
