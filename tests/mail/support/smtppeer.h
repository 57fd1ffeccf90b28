#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace Vortalis::Testing {

// A real SMTP server for the tests (aiosmtpd), listening on a free port of 127.0.0.1 and
// recording what it receives. Stopped when the object goes.
class SmtpPeer
{
public:
    struct Received
    {
        QString mailFrom;
        QStringList recipients;
        QByteArray data;
    };

    enum class Tls { None, SelfSignedStartTls };

    explicit SmtpPeer(const QStringList &refusedRecipients = {}, Tls tls = Tls::None);
    ~SmtpPeer();

    bool start(QString *error);
    quint16 port() const { return mPort; }
    QString url() const;

    QList<Received> received() const;
    QStringList commands() const; // the SMTP commands seen, one per line

    // A port of 127.0.0.1 where nothing listens.
    static quint16 deadPort();

private:
    QStringList mRefused;
    Tls mTls;
    QTemporaryDir mDir;
    QProcess mProcess;
    quint16 mPort = 0;
};

} // namespace Vortalis::Testing
