#pragma once

#include <QString>

namespace Vortalis {

class MailMessage;

// The mail client as the editor sees it, in place of the platform's simple mail interface:
// sessions that are opened and closed, and messages sent within one. Tests put a fake here.
class MailClient
{
public:
    using SessionId = quint32; // 0: no session

    virtual ~MailClient();

    // Opens a session; its identifier, or 0 and the reason.
    virtual SessionId signOn(QString *error) = 0;
    // Sends a message in the session it is bound to.
    virtual bool send(const MailMessage &message, QString *error) = 0;
    virtual bool signOff(SessionId session, QString *error) = 0;

    // Signing on and sending may run on another thread. abort(), from any thread, makes the
    // one under way give up as soon as it can, and fail; it holds until clearAbort(), so that
    // an abort that comes before the operation starts still counts.
    virtual void abort() { }
    virtual void clearAbort() { }
    // The reason an aborted operation gives.
    static QString abortedText();
};

} // namespace Vortalis
