#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace Vortalis {

// The one seam through which the editor asks the user something: message boxes and modal
// dialogs. The application uses QtPrompter; tests script the answers.
class Prompter
{
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Exclamation };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Message
    {
        QString text;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        int defaultButton = 0; // 0: first button of the set, 1: second
    };

    virtual ~Prompter() = default;

    virtual Answer ask(const Message &message) = 0;
    // The message with a check box of the caption under its text: it shows `checked`, which
    // comes back as the user left it. Without one of its own, a prompter asks without the box.
    virtual Answer askWithCheckBox(const Message &message, const QString &checkBox, bool &checked)
    {
        Q_UNUSED(checkBox);
        Q_UNUSED(checked);
        return ask(message);
    }
    // Shows a dialog modally; returns what QDialog::exec returns.
    virtual int exec(QDialog &dialog) = 0;

    // Shorthands for the common boxes.
    void inform(const QString &text) { ask({text, Buttons::Ok, Icon::None, 0}); }
    void warn(const QString &text) { ask({text, Buttons::Ok, Icon::Exclamation, 0}); }

    // The answer that pressing the default button gives.
    static Answer defaultAnswer(const Message &message);
};

// Real QMessageBox and QDialog::exec, with the application's title.
class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *parent = nullptr);

    void setParent(QWidget *parent) { mParent = parent; }
    Answer ask(const Message &message) override;
    Answer askWithCheckBox(const Message &message, const QString &checkBox, bool &checked) override;
    int exec(QDialog &dialog) override;

    static QString applicationTitle();

private:
    static Answer askIn(QWidget *parent, const Message &message, const QString *checkBox,
                        bool *checked);

    QWidget *mParent;
};

} // namespace Vortalis
