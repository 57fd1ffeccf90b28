#pragma once

#include <QByteArray>
#include <QString>

namespace Vortalis {

// Where a composed message goes: a folder of .eml files or an SMTP server.
class MailTransport
{
public:
    virtual ~MailTransport();

    // Checks at sign-on that messages can go out (the folder exists or was made, the server
    // answers); false with a reason for the user.
    virtual bool open(QString *error) = 0;

    // Hands over one complete RFC 5322 message for the one recipient.
    virtual bool deliver(const QByteArray &message, const QString &sender, const QString &recipient,
                         QString *error)
            = 0;
};

} // namespace Vortalis
