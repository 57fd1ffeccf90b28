#pragma once

#include "mailclient.h"

namespace Vortalis {

// One session with the mail client, from sign-on to sign-off.
class MailSession
{
public:
    explicit MailSession(MailClient &client);
    ~MailSession();

    bool signOn(QString *error);
    // The identifier that binds a message to this session; 0 when signed off.
    MailClient::SessionId sessionId() const { return mId; }
    bool signOff(QString *error);

private:
    MailClient &mClient;
    MailClient::SessionId mId = 0;
};

} // namespace Vortalis
