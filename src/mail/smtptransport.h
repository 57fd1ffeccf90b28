#pragma once

#include "mailtransport.h"

#include <atomic>

namespace Vortalis {

// Sends each message at once to an SMTP server through libcurl. TLS is used whenever the
// server offers it and required as soon as a user name is set, so the password (read from
// the environment at each transfer, never kept) cannot travel in the clear. A transfer runs on
// the thread that calls it and gives up within about a second once *aborted turns true.
class SmtpTransport : public MailTransport
{
public:
    // url: smtp://host:port or smtps://host:port, without credentials. aborted may be null;
    // it must outlive the transport.
    SmtpTransport(const QString &url, const QString &user,
                  const std::atomic_bool *aborted = nullptr);

    // One NOOP round with the server: greeting, EHLO, STARTTLS and log-in when they apply.
    bool open(QString *error) override;
    bool deliver(const QByteArray &message, const QString &sender, const QString &recipient,
                 QString *error) override;

    // A dead server ends in an error within these bounds, never in a frozen window.
    static constexpr long kConnectTimeoutSeconds = 10;
    static constexpr long kTransferTimeoutSeconds = 120;
    static constexpr long kLowSpeedBytesPerSecond = 16;
    static constexpr long kLowSpeedSeconds = 30;

private:
    bool transfer(const QByteArray *message, const QString &sender, const QString &recipient,
                  QString *error);

    QString mUrl;
    QString mUser;
    const std::atomic_bool *mAborted;
};

} // namespace Vortalis
