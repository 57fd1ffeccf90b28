/*
 * Loads the mail settings and judges whether they can work. Loading never fails outright: a file
 * that cannot be read or parsed leaves the defaults in place and a stored message, which problem()
 * returns before it looks at any value. Values are taken as written and checked only in problem(),
 * so callers have to ask it before they rely on the transport or the sender.
 */
#include "mailsettings.h"

#include "mailaddress.h"

#include "document/inifile.h"

#include <QDir>
#include <QUrl>

namespace Vortalis {

namespace {

// A key that is blank after trimming counts as missing, so "transport =" followed by spaces gives
// the fallback.
QString readText(const IniFile &ini, QLatin1String key, const QString &fallback)
{
    const QString trimmed = ini.value(u"mail", key).trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar ch : text) {
        // Tab (0x09) and line breaks are caught, the space (0x20) is not; characters from 0x80 up
        // pass.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return true;
    }
    return false;
}

QString quoted(const QString &text)
{
    return QStringLiteral("\u00ab %1 \u00bb").arg(text);
}

} // namespace

MailSettings MailSettings::load(const QString &directory)
{
    MailSettings s;
    const IniFile ini = IniFile::read(QDir(directory).filePath(QString::fromLatin1(kFileName)));
    if (ini.status() == IniFile::Status::Unreadable) {
        s.mFileProblem = QStringLiteral("Le fichier de r\u00e9glages %1 ne peut pas \u00eatre lu "
                                        ": %2.")
                                 .arg(QString::fromLatin1(kFileName), ini.problem());
        return s;
    }
    if (ini.status() == IniFile::Status::Malformed) {
        s.mFileProblem = QStringLiteral("Le fichier de r\u00e9glages %1 est mal form\u00e9 : %2.")
                                 .arg(QString::fromLatin1(kFileName), ini.problem());
        return s;
    }
    // The member still holds its default at this point, which makes it its own fallback.
    s.address = readText(ini, QLatin1String("address"), s.address);
    s.transportName = readText(ini, QLatin1String("transport"), s.transportName);
    s.outbox = readText(ini, QLatin1String("outbox"), s.outbox);
    s.smtpUrl = readText(ini, QLatin1String("smtp_url"), QString());
    s.from = readText(ini, QLatin1String("from"), QString());
    s.user = readText(ini, QLatin1String("user"), QString());
    return s;
}

MailSettings::Transport MailSettings::transport() const
{
    // Any name other than smtp maps to Outbox, even a misspelt "smpt"; problem() is what refuses
    // such a name.
    return transportName.compare(QLatin1String("smtp"), Qt::CaseInsensitive) == 0
            ? Transport::Smtp
            : Transport::Outbox;
}

QString MailSettings::sender() const
{
    return from.isEmpty() ? MailAddress::defaultSender() : from;
}

QString MailSettings::problem() const
{
    const QString file = QString::fromLatin1(kFileName);
    if (!mFileProblem.isEmpty())
        return mFileProblem;

    if (!MailAddress::isValid(address))
        return QStringLiteral("Adresse du destinataire invalide dans %1 : %2.")
                .arg(file, quoted(address));
    // Checks the sender actually used, so a default built from login and host name has to pass as
    // well.
    if (!MailAddress::isValid(sender()))
        return QStringLiteral("Adresse de l'exp\u00e9diteur invalide dans %1 : %2.")
                .arg(file, quoted(sender()));

    // Compared by name instead of through transport(), which would pass an unknown name off as the
    // outbox.
    const bool outboxTransport
            = transportName.compare(QLatin1String("outbox"), Qt::CaseInsensitive) == 0;
    const bool smtpTransport
            = transportName.compare(QLatin1String("smtp"), Qt::CaseInsensitive) == 0;
    if (!outboxTransport && !smtpTransport)
        return QStringLiteral("Transport inconnu dans %1 : %2 (outbox ou smtp attendu).")
                .arg(file, quoted(transportName));

    // The outbox needs no server, so a bad smtp_url or user does not matter here.
    if (outboxTransport)
        return QString();

    if (smtpUrl.isEmpty())
        return QStringLiteral("Le r\u00e9glage smtp_url manque dans %1 "
                              "(par exemple smtp://serveur:587).")
                .arg(file);
    // A text that fails strict parsing yields empty parts, so userInfo() alone would miss
    // credentials in it; the search for '@' in the raw text covers that case.
    const QUrl url(smtpUrl, QUrl::StrictMode);
    // Never echo a URL that holds credentials: it may carry a password.
    if (!url.userInfo().isEmpty() || smtpUrl.contains(QLatin1Char('@')))
        return QStringLiteral("Le r\u00e9glage smtp_url de %1 ne doit contenir ni nom "
                              "d'utilisateur ni mot de passe : utilisez le r\u00e9glage user et "
                              "la variable d'environnement %2.")
                .arg(file, QString::fromLatin1(kPasswordVariable));
    const QString scheme = url.scheme().toLower();
    // An invalid URL has no scheme to judge; it passes on to the general message below.
    if (url.isValid() && scheme != QLatin1String("smtp") && scheme != QLatin1String("smtps"))
        return QStringLiteral("Le r\u00e9glage smtp_url de %1 doit commencer par smtp:// ou "
                              "smtps:// : %2.")
                .arg(file, quoted(smtpUrl));
    const QString path = url.path();
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment()
        || (!path.isEmpty() && path != QLatin1String("/")) || hasControlCharacter(smtpUrl))
        return QStringLiteral("Le r\u00e9glage smtp_url de %1 est invalide : %2 "
                              "(smtp://serveur:port ou smtps://serveur:port attendu).")
                .arg(file, quoted(smtpUrl));

    if (hasControlCharacter(user) || user.contains(QLatin1Char(':')))
        return QStringLiteral("Le r\u00e9glage user de %1 est invalide.").arg(file);
    return QString();
}

} // namespace Vortalis
