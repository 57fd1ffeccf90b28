#pragma once

#include "mail/mailmessage.h"
#include "mail/mailsession.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

namespace Vortalis {

class MailClient;
class Prompter;

// The dialog that sends the map: the user gives a map name, an author and a description;
// "&Envoyer" signs on to the mail client, composes one message with the map file attached,
// sends it and signs off, then the dialog closes whatever the outcome. Signing on and sending
// may wait on a server, so they run on a thread of their own: the dialog stays modal, keeps
// painting, says which step it waits on, and "&Annuler" (or Escape, or the close box) gives up
// the step under way and closes the dialog.
class FormMail : public QDialog
{
    Q_OBJECT

public:
    static constexpr char kAttachmentPath[] = "MapToEML.tmp";

    // address: the recipient, shown in nothing but the hidden label AdresseMail.
    FormMail(MailClient &client, Prompter &prompter, const QString &address,
             QWidget *parent = nullptr);
    ~FormMail() override;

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

    // What the waiting panel says it waits on: empty before a send, then "Connexion…" while
    // signing on, "Envoi…" while sending, "Annulation…" once the user gave up.
    QString stateText() const;
    // True from "&Envoyer" until the last step of the send has come back.
    bool isBusy() const { return bool(mWorker); }

    // During a send: gives up the step under way, then closes the dialog with nothing said.
    void reject() override;

private:
    void Command1_Click();
    void Command2_Click();

    void afterSignOn();
    void afterSend();
    void finish(bool cancelled);
    // Runs work on the worker thread, then `then` on this one.
    void runOffThread(std::function<void()> work, void (FormMail::*then)());
    void setState(const QString &text);

    MailClient &mClient;
    Prompter &mPrompter;
    MailSession MAPISess;
    MailMessage MAPIMess;

    QLabel *mState = nullptr;
    std::unique_ptr<QThread> mWorker;
    bool mCancelled = false;
    bool mOutcome = false; // of the last step run off the thread
    QString mError;
};

} // namespace Vortalis
