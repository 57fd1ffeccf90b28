/*
 * Builds closures that work the file chooser through its own widgets and return the dialog's
 * result, so the click handlers run as for a user.
 */
#include "dialogscripts.h"

#include "shell/dialogs/fichiers.h"

#include <QLineEdit>
#include <QPushButton>

namespace Vortalis::Testing {

ScriptedPrompter::DialogScript chooseFile(const QString &name, QString *caption)
{
    return [name, caption](QDialog &dialog) {
        // The reference cast throws std::bad_cast when the dialog shown is not a Fichiers.
        auto &chooser = dynamic_cast<Fichiers &>(dialog);
        if (caption)
            *caption = chooser.windowTitle();
        chooser.Text1->setText(name);
        chooser.Command1[0]->click();
        return chooser.result();
    };
}

ScriptedPrompter::DialogScript cancelChooser()
{
    return [](QDialog &dialog) {
        dynamic_cast<Fichiers &>(dialog).Command1[1]->click();
        return dialog.result();
    };
}

} // namespace Vortalis::Testing
