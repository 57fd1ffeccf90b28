#pragma once

#include "ui/prompter.h"

#include <QList>

#include <deque>
#include <functional>

namespace Vortalis::Testing {

// A Prompter whose answers the test gives in advance. Every message is recorded; a message
// without a scripted answer gets the default button's answer and is counted as unexpected.
class ScriptedPrompter : public Prompter
{
public:
    using DialogScript = std::function<int(QDialog &)>;

    void answer(Answer a) { mAnswers.push_back(a); }
    // How the user leaves the check box of the next message that has one; with nothing
    // scripted the box is left as it came.
    void leaveCheckBox(bool checked) { mCheckBoxes.push_back(checked); }
    // The script fills in and clicks the dialog's widgets, and returns the exec result
    // (usually dialog.result()). A dialog without a script is closed by its close box.
    void onDialog(DialogScript script) { mDialogScripts.push_back(std::move(script)); }

    Answer ask(const Message &message) override;
    Answer askWithCheckBox(const Message &message, const QString &checkBox, bool &checked) override;
    int exec(QDialog &dialog) override;

    QList<Message> messages; // every message shown, in order
    QStringList checkBoxes; // the caption of each check box shown, in order
    QStringList texts() const;
    int unexpected = 0; // messages and dialogs that had no script
    int dialogsShown = 0;
    int pendingAnswers() const { return int(mAnswers.size()); }
    int pendingCheckBoxes() const { return int(mCheckBoxes.size()); }
    int pendingDialogs() const { return int(mDialogScripts.size()); }

private:
    std::deque<Answer> mAnswers;
    std::deque<bool> mCheckBoxes;
    std::deque<DialogScript> mDialogScripts;
};

} // namespace Vortalis::Testing
