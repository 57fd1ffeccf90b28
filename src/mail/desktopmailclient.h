#pragma once

#include "mailclient.h"
#include "mailsettings.h"
#include "mailtransport.h"

#include <atomic>
#include <map>
#include <memory>

namespace Vortalis {

// The editor's own mail client: reads the settings of vortalis.ini at each sign-on, opens
// the outbox folder or checks the SMTP server, and composes each message once with GMime
// for whichever transport the settings choose.
class DesktopMailClient : public MailClient
{
public:
    // directory: where vortalis.ini and a relative outbox folder are found.
    explicit DesktopMailClient(const QString &directory = QStringLiteral("."));
    ~DesktopMailClient() override;

    SessionId signOn(QString *error) override;
    bool send(const MailMessage &message, QString *error) override;
    bool signOff(SessionId session, QString *error) override;
    void abort() override;
    void clearAbort() override;

private:
    struct Session
    {
        MailSettings settings;
        std::unique_ptr<MailTransport> transport;
    };

    QString mDirectory;
    std::map<SessionId, Session> mSessions;
    SessionId mNextId = 1;
    std::atomic_bool mAborted{false};
};

} // namespace Vortalis
