/*
 * Writes each message to its own file in the outbox folder. Sign-on calls open(), which makes the
 * folder if needed and checks that it can be written to; deliver() relies on that and does not
 * create it again. Sender and recipient are ignored there, as only the message bytes are stored.
 */
#include "outboxtransport.h"

#include "document/fileops.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace Vortalis {

OutboxTransport::OutboxTransport(const QString &folder)
    : mFolder(folder)
{ }

bool OutboxTransport::open(QString *error)
{
    const QFileInfo info(mFolder);
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("La boite d'envoi %1 n'est pas un dossier.").arg(mFolder);
        return false;
    }
    // mkpath() also creates missing parent folders.
    if (!info.exists() && !QDir().mkpath(mFolder)) {
        *error = QStringLiteral("Impossible de cr\u00e9er la boite d'envoi %1.").arg(mFolder);
        return false;
    }
    // A new QFileInfo, because the one above may have cached its answers from before the folder
    // was made.
    if (!QFileInfo(mFolder).isWritable()) {
        *error = QStringLiteral("La boite d'envoi %1 est en lecture seule.").arg(mFolder);
        return false;
    }
    return true;
}

bool OutboxTransport::deliver(const QByteArray &message, const QString &, const QString &,
                              QString *error)
{
    const QDir dir(mFolder);
    QString path;
    // A time stamp keeps the files in sending order; the random part makes the name unique.
    do {
        // The stamp counts whole seconds; within one second, the first 12 of the UUID's 32 hex
        // digits tell the files apart.
        const QString name = QStringLiteral("carte-%1-%2.eml")
                                     .arg(QDateTime::currentDateTime().toString(
                                                  QStringLiteral("yyyyMMdd-HHmmss")),
                                          QUuid::createUuid().toString(QUuid::Id128).left(12));
        path = dir.filePath(name);
    } while (QFileInfo::exists(path));

    QString reason;
    if (!FileOps::writeFile(path, message, &reason)) {
        *error = QStringLiteral("Impossible d'\u00e9crire %1 : %2").arg(path, reason);
        return false;
    }
    // Set only after a successful write, so a failed delivery keeps the earlier path.
    mLastFile = path;
    return true;
}

} // namespace Vortalis
