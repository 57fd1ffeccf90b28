#pragma once

#include "mailclient.h"

#include <QString>

namespace Vortalis {

// The message being composed: its fields, the session it is bound to, and send. The fields
// that can be wrong are checked as they are set, so the user learns what is amiss before
// anything goes out.
class MailMessage
{
public:
    static constexpr int kPrimaryRecipient = 1; // the To recipient, the only type supported

    explicit MailMessage(MailClient &client);

    void setSessionId(MailClient::SessionId id) { mSessionId = id; }
    MailClient::SessionId sessionId() const { return mSessionId; }

    // Hand the message to the client without opening a compose window of the client. Our
    // transports never open one; the option is there because the dialog asks for it.
    void setSendWithoutDialog(bool on) { mSendWithoutDialog = on; }
    bool sendWithoutDialog() const { return mSendWithoutDialog; }

    void setSubject(const QString &subject) { mSubject = subject; }
    QString subject() const { return mSubject; }
    void setNoteText(const QString &text) { mNoteText = text; }
    QString noteText() const { return mNoteText; }

    void setRecipDisplayName(const QString &name) { mRecipDisplayName = name; }
    QString recipDisplayName() const { return mRecipDisplayName; }
    bool setRecipAddress(const QString &address, QString *error);
    QString recipAddress() const { return mRecipAddress; }
    bool setRecipType(int type, QString *error);
    int recipType() const { return mRecipType; }

    // The file must be readable now; its bytes are read again when the message is sent.
    bool setAttachmentPathName(const QString &path, QString *error);
    QString attachmentPathName() const { return mAttachmentPathName; }

    bool send(QString *error);

private:
    MailClient &mClient;
    MailClient::SessionId mSessionId = 0;
    bool mSendWithoutDialog = false;
    QString mSubject;
    QString mNoteText;
    QString mRecipDisplayName;
    QString mRecipAddress;
    int mRecipType = 0;
    QString mAttachmentPathName;
};

} // namespace Vortalis
