#pragma once

#include <QString>

namespace Vortalis {

// The mail settings of the editor: the [mail] group of "vortalis.ini" in the current
// directory. A missing file or key means the default; a value that cannot work is told by
// problem(), in words for the user, when the mail client signs on.
class MailSettings
{
public:
    enum class Transport { Outbox, Smtp };

    static constexpr char kFileName[] = "vortalis.ini";
    static constexpr char kDefaultAddress[] = "cartes@korvane.example";
    static constexpr char kDefaultOutbox[] = "outbox";
    // The SMTP password is never stored with the settings; it comes from the environment.
    static constexpr char kPasswordVariable[] = "VORTALIS_SMTP_PASSWORD";

    // Reads directory/vortalis.ini; keys left out keep their default.
    static MailSettings load(const QString &directory = QStringLiteral("."));

    // Empty when the settings can be used, otherwise why not.
    QString problem() const;

    Transport transport() const;

    QString address = QString::fromLatin1(kDefaultAddress); // the recipient
    QString transportName = QStringLiteral("outbox");
    QString outbox = QString::fromLatin1(kDefaultOutbox);
    QString smtpUrl;
    QString from; // the sender; empty means the default sender
    QString user; // SMTP user name; empty means no authentication

    QString sender() const;

private:
    QString mFileProblem;
};

} // namespace Vortalis
