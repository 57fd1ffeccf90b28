#pragma once

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Vortalis {

class MailClient;
class Prompter;

// The dialog that sends the map: the user gives a map name, an author and a description;
// "&Envoyer" signs on to the mail client, composes one message with the map file attached,
// sends it and signs off, then the dialog closes whatever the outcome.
class FormMail : public QDialog
{
    Q_OBJECT

public:
    static constexpr char kAttachmentPath[] = "MapToEML.tmp";

    // address: the recipient, shown in nothing but the hidden label AdresseMail.
    FormMail(MailClient &client, Prompter &prompter, const QString &address,
             QWidget *parent = nullptr);

    std::array<QLabel *, 3> Label2{};
    std::array<QLineEdit *, 3> Text1{};
    QPushButton *Command1 = nullptr; // "&Envoyer"
    QPushButton *Command2 = nullptr; // "&Annuler"
    QLabel *AdresseMail = nullptr;
    QFrame *Attend = nullptr;
    QLabel *Label1 = nullptr;

    // Where the waiting panel rests until a send begins: just below the client area.
    static constexpr QPoint kAttendHidden{8, 88};
    static constexpr QPoint kAttendShown{8, 8};

private:
    void Command1_Click();
    void Command2_Click();

    MailClient &mClient;
    Prompter &mPrompter;
};

} // namespace Vortalis
