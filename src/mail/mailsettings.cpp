#include "mailsettings.h"

#include "mailaddress.h"

#include "document/fileops.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace Vortalis {

namespace {

// The keys of one group of an INI file, read from its bytes: "[group]" lines, "key=value"
// lines, comments after ';' or '#', values trimmed and taken out of double quotes. False for a
// group line that does not close.
bool readIniGroup(const QByteArray &bytes, QLatin1String group, QHash<QString, QString> *values)
{
    bool inGroup = false;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return false;
            inGroup = line.sliced(1, line.size() - 2).trimmed() == group;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals < 0)
            continue;
        QStringView value = line.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"'))
            && value.endsWith(QLatin1Char('"')))
            value = value.sliced(1, value.size() - 2);
        values->insert(line.first(equals).trimmed().toString(), value.toString());
    }
    return true;
}

QString readText(const QHash<QString, QString> &values, const QString &key, const QString &fallback)
{
    const QString trimmed = values.value(key).trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar ch : text) {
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
    const QString path = QDir(directory).filePath(QString::fromLatin1(kFileName));
    // A link that leads nowhere counts as a missing file, as before; anything else there goes
    // through the bounded reader, which refuses a FIFO or a device without waiting on it.
    if (!QFileInfo::exists(path))
        return s;
    QByteArray bytes;
    QString reason;
    if (!FileOps::readFile(path, &bytes, &reason, FileOps::kLargestSettings)) {
        s.mFileProblem = QStringLiteral("Le fichier de r\u00e9glages %1 ne peut pas \u00eatre lu "
                                        ": %2.")
                                 .arg(QString::fromLatin1(kFileName), reason);
        return s;
    }
    QHash<QString, QString> values;
    if (!readIniGroup(bytes, QLatin1String("mail"), &values)) {
        s.mFileProblem = QStringLiteral("Le fichier de r\u00e9glages %1 est mal form\u00e9.")
                                 .arg(QString::fromLatin1(kFileName));
        return s;
    }
    s.address = readText(values, QStringLiteral("address"), s.address);
    s.transportName = readText(values, QStringLiteral("transport"), s.transportName);
    s.outbox = readText(values, QStringLiteral("outbox"), s.outbox);
    s.smtpUrl = readText(values, QStringLiteral("smtp_url"), QString());
    s.from = readText(values, QStringLiteral("from"), QString());
    s.user = readText(values, QStringLiteral("user"), QString());
    return s;
}

MailSettings::Transport MailSettings::transport() const
{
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
    if (!MailAddress::isValid(sender()))
        return QStringLiteral("Adresse de l'exp\u00e9diteur invalide dans %1 : %2.")
                .arg(file, quoted(sender()));

    const bool outboxTransport
            = transportName.compare(QLatin1String("outbox"), Qt::CaseInsensitive) == 0;
    const bool smtpTransport
            = transportName.compare(QLatin1String("smtp"), Qt::CaseInsensitive) == 0;
    if (!outboxTransport && !smtpTransport)
        return QStringLiteral("Transport inconnu dans %1 : %2 (outbox ou smtp attendu).")
                .arg(file, quoted(transportName));

    if (outboxTransport)
        return QString();

    if (smtpUrl.isEmpty())
        return QStringLiteral("Le r\u00e9glage smtp_url manque dans %1 "
                              "(par exemple smtp://serveur:587).")
                .arg(file);
    const QUrl url(smtpUrl, QUrl::StrictMode);
    // Never echo a URL that holds credentials: it may carry a password.
    if (!url.userInfo().isEmpty() || smtpUrl.contains(QLatin1Char('@')))
        return QStringLiteral("Le r\u00e9glage smtp_url de %1 ne doit contenir ni nom "
                              "d'utilisateur ni mot de passe : utilisez le r\u00e9glage user et "
                              "la variable d'environnement %2.")
                .arg(file, QString::fromLatin1(kPasswordVariable));
    const QString scheme = url.scheme().toLower();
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
