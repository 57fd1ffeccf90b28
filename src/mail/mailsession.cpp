/*
 * Pairs each successful sign-on with one sign-off, also when the object dies or signs on again.
 */
#include "mailsession.h"

namespace Vortalis {

MailSession::MailSession(MailClient &client)
    : mClient(client)
{ }

MailSession::~MailSession()
{
    QString ignored;
    signOff(&ignored);
}

bool MailSession::signOn(QString *error)
{
    if (mId != 0) {
        QString ignored;
        signOff(&ignored);
    }
    mId = mClient.signOn(error);
    return mId != 0;
}

bool MailSession::signOff(QString *error)
{
    if (mId == 0)
        return true;
    const MailClient::SessionId id = mId;
    // Cleared before the call, so a sign-off that fails is not tried again by the destructor.
    mId = 0;
    return mClient.signOff(id, error);
}

} // namespace Vortalis
