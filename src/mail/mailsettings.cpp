#include "mailsettings.h"

#include "mailaddress.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace Vortalis {

namespace {

// An INI value with commas reads back as a list; join it so that it is judged as typed.
QString readText(const QSettings &settings, const QString &key, const QString &fallback)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    const QString text = value.typeId() == QMetaType::QStringList
            ? value.toStringList().join(QStringLiteral(", "))
            : value.toString();
    const QString trimmed = text.trimmed();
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
    const QFileInfo info(path);
    if (!info.exists())
        return s;
    if (!info.isFile() || !info.isReadable()) {
        s.mFileProblem = QStringLiteral("Le fichier de r\u00e9glages %1 ne peut pas \u00eatre lu.")
                                 .arg(QString::fromLatin1(kFileName));
        return s;
    }

    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        s.mFileProblem = QStringLiteral("Le fichier de r\u00e9glages %1 est mal form\u00e9.")
                                 .arg(QString::fromLatin1(kFileName));
        return s;
    }
    settings.beginGroup(QStringLiteral("mail"));
    s.address = readText(settings, QStringLiteral("address"), s.address);
    s.transportName = readText(settings, QStringLiteral("transport"), s.transportName);
    s.outbox = readText(settings, QStringLiteral("outbox"), s.outbox);
    s.smtpUrl = readText(settings, QStringLiteral("smtp_url"), QString());
    s.from = readText(settings, QStringLiteral("from"), QString());
    s.user = readText(settings, QStringLiteral("user"), QString());
    settings.endGroup();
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
