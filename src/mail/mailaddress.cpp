/*
 * Checks addresses against a plain ASCII form and makes up a sender from the machine's login and
 * host names. isValid splits at the last @ and matches each half with its own pattern;
 * defaultSender puts its result through isValid too and falls back to a fixed address.
 */
#include "mailaddress.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace Vortalis::MailAddress {

namespace {

// Dots may only stand between non-empty runs: "a.b" matches, ".a" and "a..b" do not.
const QRegularExpression &localPart()
{
    static const QRegularExpression re(QStringLiteral(
            "^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$"));
    return re;
}

// Each label has 1 to 63 characters (1 + 61 + 1) with no hyphen at either end; a single label such
// as "localhost" is enough.
const QRegularExpression &domain()
{
    static const QRegularExpression re(
            QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-"
                           "]{0,61}[A-Za-z0-9])?)*$"));
    return re;
}

QString keepOnly(const QString &text, const QRegularExpression &allowed)
{
    QString out;
    for (const QChar ch : text) {
        if (allowed.match(QString(ch)).hasMatch())
            out += ch;
    }
    return out;
}

} // namespace

bool isValid(const QString &address)
{
    if (address.size() > 254)
        return false;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Covers a missing @ (-1), an empty local part and an empty host.
    if (at <= 0 || at == address.size() - 1)
        return false;
    const QString local = address.left(at);
    const QString host = address.mid(at + 1);
    return local.size() <= 64 && localPart().match(local).hasMatch()
            && domain().match(host).hasMatch();
}

QString defaultSender()
{
    QString login = qEnvironmentVariable("USER");
    if (login.isEmpty())
        login = qEnvironmentVariable("LOGNAME");
    if (login.isEmpty())
        login = qEnvironmentVariable("USERNAME");
    static const QRegularExpression loginChar(QStringLiteral("^[A-Za-z0-9._+-]$"));
    // Filtered before the dots are tidied, as dropping a character can bring two together: "a. .b"
    // becomes "a..b", then "a.b".
    login = keepOnly(login, loginChar);
    while (login.startsWith(QLatin1Char('.')))
        login.remove(0, 1);
    while (login.endsWith(QLatin1Char('.')))
        login.chop(1);
    login.replace(QRegularExpression(QStringLiteral("\\.{2,}")), QStringLiteral("."));
    if (login.isEmpty())
        login = QStringLiteral("editeur");

    QString host = QSysInfo::machineHostName();
    if (!domain().match(host).hasMatch())
        host = QStringLiteral("localhost");

    const QString address = login + QLatin1Char('@') + host;
    // A login of over 64 characters, for one, ends in the fallback.
    return isValid(address) ? address : QStringLiteral("editeur@localhost");
}

} // namespace Vortalis::MailAddress
