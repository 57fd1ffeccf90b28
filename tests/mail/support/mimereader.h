#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

namespace Vortalis::Testing {

// What a received message holds, read back with GMime as a mail client would.
struct MimeReader
{
    static MimeReader parse(const QByteArray &message);

    bool parsed = false;
    QStringList headerNames; // top-level headers, in order
    QByteArray rawHeaders; // the header block as received
    QString subject; // decoded
    QByteArray rawSubject; // as written in the header
    QList<QPair<QString, QString>> from; // display name, address
    QList<QPair<QString, QString>> to;
    QList<QPair<QString, QString>> cc;
    QList<QPair<QString, QString>> bcc;
    QString bodyType; // e.g. "text/plain"
    QString bodyCharset;
    QString body; // decoded text of the text part
    QString attachmentName;
    QString attachmentEncoding;
    QByteArray attachment; // decoded bytes
    int partCount = 0;
};

} // namespace Vortalis::Testing
