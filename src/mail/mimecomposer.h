#pragma once

#include <QByteArray>
#include <QString>

namespace Vortalis {

// Builds the one RFC 5322 message that both transports deliver: a text/plain UTF-8 note and
// the map as a base64 attachment. Every field is encoded by GMime; no text the user typed
// can add a header, a recipient or a MIME part.
class MimeComposer
{
public:
    struct Content
    {
        QString from;
        QString toName;
        QString toAddress;
        QString subject;
        QString noteText;
        QString attachmentName; // empty: no attachment
        QByteArray attachment;
    };

    // GMime's one-time set-up; safe to call from anywhere, any number of times.
    static void initialize();

    // The whole message with CR LF line ends.
    static QByteArray compose(const Content &content);

    // A subject that fits on one header line: each run of line breaks or other control
    // characters becomes one space.
    static QString singleLine(const QString &text);
};

} // namespace Vortalis
