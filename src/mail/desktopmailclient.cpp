/*
 * Sends messages through numbered sessions. signOn loads the settings, opens the transport they
 * choose and hands out an id; send finds the session by the id in the message, composes the bytes
 * and gives them to its transport; signOff erases the session and its transport. One abort flag
 * serves all sessions: once set, signOn and send give up until clearAbort, but the sessions stay
 * open.
 */
#include "desktopmailclient.h"

#include "mailaddress.h"
#include "mailmessage.h"
#include "mimecomposer.h"
#include "outboxtransport.h"
#include "smtptransport.h"

#include "document/fileops.h"

#include <QDir>
#include <QFileInfo>

namespace Vortalis {

DesktopMailClient::DesktopMailClient(const QString &directory)
    : mDirectory(directory)
{ }

DesktopMailClient::~DesktopMailClient() = default;

MailClient::SessionId DesktopMailClient::signOn(QString *error)
{
    if (mAborted) {
        *error = abortedText();
        return 0;
    }
    Session session;
    // Kept in the session, so a later change to the file affects only later sign-ons.
    session.settings = MailSettings::load(mDirectory);
    const QString problem = session.settings.problem();
    if (!problem.isEmpty()) {
        *error = problem;
        return 0;
    }
    // The SMTP transport gets the flag's address, not its value, so it can see an abort set later.
    // For the outbox, filePath leaves an absolute folder as it is and puts a relative one under
    // mDirectory.
    if (session.settings.transport() == MailSettings::Transport::Smtp)
        session.transport = std::make_unique<SmtpTransport>(session.settings.smtpUrl,
                                                            session.settings.user, &mAborted);
    else
        session.transport = std::make_unique<OutboxTransport>(
                QDir(mDirectory).filePath(session.settings.outbox));
    // The session is still local here: a failed open drops it and uses up no id.
    if (!session.transport->open(error))
        return 0;

    const SessionId id = mNextId++;
    // 0 is what signOn returns on failure, so the counter skips it when it wraps.
    if (mNextId == 0)
        mNextId = 1;
    mSessions.emplace(id, std::move(session));
    return id;
}

bool DesktopMailClient::send(const MailMessage &message, QString *error)
{
    const auto found = mSessions.find(message.sessionId());
    if (message.sessionId() == 0 || found == mSessions.end()) {
        *error = QStringLiteral("le message n'est li\u00e9 \u00e0 aucune session ouverte");
        return false;
    }
    const Session &session = found->second;
    if (message.recipType() != MailMessage::kPrimaryRecipient
        || !MailAddress::isValid(message.recipAddress())) {
        *error = QStringLiteral("le message n'a pas de destinataire valide");
        return false;
    }

    MimeComposer::Content content;
    content.from = session.settings.sender();
    content.toAddress = message.recipAddress();
    content.toName = message.recipDisplayName().isEmpty() ? message.recipAddress()
                                                          : message.recipDisplayName();
    content.subject = message.subject();
    content.noteText = message.noteText();
    if (!message.attachmentPathName().isEmpty()) {
        QString reason;
        if (!FileOps::readFile(message.attachmentPathName(), &content.attachment, &reason)) {
            *error = QStringLiteral("la pi\u00e8ce jointe %1 ne peut pas \u00eatre lue : %2")
                             .arg(message.attachmentPathName(), reason);
            return false;
        }
        // The name alone, so the message does not carry the sender's folder path.
        content.attachmentName = QFileInfo(message.attachmentPathName()).fileName();
    }

    const QByteArray bytes = MimeComposer::compose(content);
    // Tested again because an abort may have come during the reading and composing; nothing has
    // been delivered yet.
    if (mAborted) {
        *error = abortedText();
        return false;
    }
    return session.transport->deliver(bytes, content.from, content.toAddress, error);
}

bool DesktopMailClient::signOff(SessionId session, QString *error)
{
    // erase returns how many entries went: 0 for an id never given out or already signed off.
    if (mSessions.erase(session) == 0) {
        *error = QStringLiteral("aucune session %1 ouverte").arg(session);
        return false;
    }
    return true;
}

void DesktopMailClient::abort()
{
    mAborted = true;
}

void DesktopMailClient::clearAbort()
{
    mAborted = false;
}

} // namespace Vortalis
