#include "formmail.h"

#include "mail/mailmessage.h"
#include "mail/mailsession.h"
#include "ui/prompter.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

namespace Vortalis {

FormMail::FormMail(MailClient &client, Prompter &prompter, const QString &address, QWidget *parent)
    : QDialog(parent)
    , mClient(client)
    , mPrompter(prompter)
    , MAPISess(client)
    , MAPIMess(client)
{
    setWindowTitle(QStringLiteral("Envoyer une carte au Korvane"));

    // The design's 89-pixel captions were measured for a narrower font than most desktops
    // use: the captions grow to fit their text and everything to their right moves along.
    const char *captions[3] = {"Nom de la carte : ", "Auteur : ", "Decription : "};
    int labelWidth = 89;
    for (int i = 0; i < 3; ++i) {
        Label2[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        labelWidth = std::max(labelWidth, Label2[i]->sizeHint().width());
    }
    const int extra = labelWidth - 89;
    setFixedSize(394 + extra, 88);

    for (int i = 0; i < 3; ++i) {
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Label2[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label2[i]->setGeometry(8, 9 + 16 * i, labelWidth, 17);

        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setGeometry(96 + extra, 8 + 16 * i, 289, 19);
    }

    Command1 = new QPushButton(QStringLiteral("&Envoyer"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(264 + extra, 64, 57, 17);
    Command2 = new QPushButton(QStringLiteral("&Annuler"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(328 + extra, 64, 57, 17);
    // Enter in a field must not send a half-filled form: neither button is the default, nor
    // becomes it when it takes the focus. "&Envoyer" is clicked, or Alt+E, or Space on it.
    for (QPushButton *button : {Command1, Command2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    AdresseMail = new QLabel(address, this);
    AdresseMail->setObjectName(QStringLiteral("AdresseMail"));
    AdresseMail->setGeometry(8, 64, 169, 17);
    AdresseMail->hide();

    Attend = new QFrame(this);
    Attend->setObjectName(QStringLiteral("Attend"));
    Attend->setFrameShape(QFrame::Panel);
    Attend->setAutoFillBackground(true);
    Attend->setGeometry(QRect(kAttendHidden, QSize(377 + extra, 73)));
    Label1 = new QLabel(QStringLiteral("En cours ..."), Attend);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 26, 377 + extra, 17);
    mState = new QLabel(Attend);
    mState->setObjectName(QStringLiteral("AttendEtat"));
    mState->setAlignment(Qt::AlignCenter);
    mState->setGeometry(0, 44, 377 + extra, 17);
    Attend->raise();

    connect(Command1, &QPushButton::clicked, this, &FormMail::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormMail::Command2_Click);
}

FormMail::~FormMail()
{
    // The dialog closes only once the worker is back; this covers its owner going first.
    if (mWorker) {
        mClient.abort();
        mWorker->wait();
    }
}

QString FormMail::stateText() const
{
    return mState->text();
}

void FormMail::setState(const QString &text)
{
    mState->setText(text);
}

void FormMail::runOffThread(std::function<void()> work, void (FormMail::*then)())
{
    mWorker.reset(QThread::create(std::move(work)));
    // Queued to this thread, since the signal comes from the worker's.
    connect(mWorker.get(), &QThread::finished, this, [this, then] {
        mWorker->wait();
        mWorker.reset();
        (this->*then)();
    });
    mWorker->start();
}

void FormMail::Command1_Click()
{
    if (mWorker || !Command1->isEnabled())
        return;
    // One send per dialog: the panel covers the fields and "&Envoyer"; "&Annuler" stays on top
    // of it so that the user can give up a server that does not answer.
    Command1->setEnabled(false);
    Attend->move(kAttendShown);
    Attend->raise();
    Command2->raise();
    Attend->setCursor(Qt::BusyCursor);
    setState(QStringLiteral("Connexion\u2026"));

    // An abort asked for by an earlier dialog on the same client must not stop this one.
    mClient.clearAbort();
    runOffThread([this] { mOutcome = MAPISess.signOn(&mError); }, &FormMail::afterSignOn);
}

void FormMail::afterSignOn()
{
    if (mCancelled) {
        finish(true);
        return;
    }
    QString error = mError;
    if (!mOutcome) {
        mPrompter.inform(QStringLiteral("Echec de connexion: ") + error);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        MAPIMess.setSessionId(MAPISess.sessionId());
        QApplication::restoreOverrideCursor();
    }

    MAPIMess.setSendWithoutDialog(true);
    MAPIMess.setSubject(QStringLiteral("Carte Vortalis : ") + Text1[0]->text());
    QString note = QStringLiteral("Auteur : ") + Text1[1]->text() + QStringLiteral("\r\n");
    note += QStringLiteral("Desciption : ") + Text1[2]->text();
    MAPIMess.setNoteText(note);

    const QString address = AdresseMail->text();
    MAPIMess.setRecipDisplayName(address);
    const bool composed = MAPIMess.setRecipAddress(address, &error)
            && MAPIMess.setRecipType(MailMessage::kPrimaryRecipient, &error)
            && MAPIMess.setAttachmentPathName(QString::fromLatin1(kAttachmentPath), &error);
    // Without a session nothing can go out, and the user was told why at sign-on.
    if (!composed && MAPISess.sessionId() != 0) {
        mPrompter.warn(QStringLiteral("Le message n'a pas pu \u00eatre pr\u00e9par\u00e9 : ")
                       + error);
    }
    // A message that could not be composed in full never goes out.
    if (!composed) {
        mOutcome = false;
        afterSend();
        return;
    }

    setState(QStringLiteral("Envoi\u2026"));
    runOffThread([this] { mOutcome = MAPIMess.send(&mError); }, &FormMail::afterSend);
}

void FormMail::afterSend()
{
    // A message that went out before the abort took hold was sent all the same: say so.
    if (mCancelled && !mOutcome) {
        finish(true);
        return;
    }
    if (!mOutcome)
        mPrompter.inform(QStringLiteral("L'E-Mail n'a pas \u00e9t\u00e9 envoy\u00e9"));
    else
        mPrompter.inform(QStringLiteral(
                "L'E-Mail \u00e0 \u00e9t\u00e9 enregistr\u00e9 dans votre Boite d'envoi il sera "
                "envoy\u00e9 lorsque vous utiliserez votre messagerie"));
    finish(false);
}

void FormMail::finish(bool cancelled)
{
    QString ignored;
    MAPISess.signOff(&ignored);
    Attend->unsetCursor();
    if (cancelled)
        QDialog::reject();
    else
        accept();
}

void FormMail::reject()
{
    if (!mWorker) {
        QDialog::reject();
        return;
    }
    // The worker must come back before the dialog may close; the abort makes it quick.
    if (!mCancelled) {
        mCancelled = true;
        Command2->setEnabled(false);
        setState(QStringLiteral("Annulation\u2026"));
        mClient.abort();
    }
}

void FormMail::Command2_Click()
{
    reject();
}

} // namespace Vortalis
