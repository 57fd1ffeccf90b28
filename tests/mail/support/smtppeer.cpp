/*
 * Runs an SMTP server script in a Python child process and reads back what it recorded. start()
 * launches the script and learns the port from its first line of output, so url() is of use only
 * after that. The script and this class share a temporary directory: received() and commands()
 * read its files anew on each call, and the files go when the object does.
 */
#include "smtppeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace Vortalis::Testing {

SmtpPeer::SmtpPeer(const QStringList &refusedRecipients, Tls tls)
    : mRefused(refusedRecipients)
    , mTls(tls)
{ }

// The process is stopped before the members are destroyed. mDir is declared before mProcess and so
// outlives it, which keeps the directory in place until the script has gone.
SmtpPeer::~SmtpPeer()
{
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }
}

bool SmtpPeer::start(QString *error)
{
    if (!mDir.isValid()) {
        *error = QStringLiteral("no temporary directory");
        return false;
    }
    // Only the port may arrive on standard output. Warnings stay on standard error, where they
    // cannot be taken for the port and can be quoted in the error text.
    mProcess.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{QStringLiteral(VORTALIS_SMTP_SCRIPT), mDir.path()};
    if (mTls == Tls::SelfSignedStartTls)
        arguments << QStringLiteral("--starttls");
    // The refused recipients are the last arguments, after the script, its directory and the
    // optional switch.
    mProcess.start(QStringLiteral(VORTALIS_SMTP_PYTHON), arguments + mRefused);
    if (!mProcess.waitForStarted(10000)) {
        *error = QStringLiteral("python3 did not start: ") + mProcess.errorString();
        return false;
    }

    // The script prints its port once it listens.
    QDeadlineTimer deadline(15000);
    // A failed wait can mean that time ran out or that the script died. The state check ends the
    // loop at once in the second case.
    while (!mProcess.canReadLine() && !deadline.hasExpired()) {
        if (!mProcess.waitForReadyRead(int(deadline.remainingTime()))) {
            if (mProcess.state() == QProcess::NotRunning)
                break;
        }
    }
    const QByteArray line = mProcess.readLine().trimmed();
    bool ok = false;
    // With no output the line is empty and the conversion fails, so a time-out and an early exit
    // both end in the error below.
    mPort = quint16(line.toUInt(&ok));
    if (!ok || mPort == 0) {
        *error = QStringLiteral("SMTP peer gave no port: ")
                + QString::fromUtf8(mProcess.readAllStandardError());
        return false;
    }

    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), mPort);
    if (!probe.waitForConnected(5000)) {
        *error = QStringLiteral("SMTP peer does not accept connections");
        return false;
    }
    probe.abort();
    return true;
}

QString SmtpPeer::url() const
{
    return QStringLiteral("smtp://127.0.0.1:%1").arg(mPort);
}

QList<SmtpPeer::Received> SmtpPeer::received() const
{
    QList<Received> out;
    // Messages are numbered from 1, and the first number without both of its files ends the list.
    for (int n = 1;; ++n) {
        QFile data(QDir(mDir.path()).filePath(QStringLiteral("message-%1.eml").arg(n)));
        QFile envelope(QDir(mDir.path()).filePath(QStringLiteral("message-%1.envelope").arg(n)));
        if (!data.open(QIODevice::ReadOnly) || !envelope.open(QIODevice::ReadOnly))
            break;
        Received r;
        r.data = data.readAll();
        QStringList lines = QString::fromUtf8(envelope.readAll())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The first line of an envelope is the sender and the remaining lines are the recipients.
        if (!lines.isEmpty())
            r.mailFrom = lines.takeFirst();
        r.recipients = lines;
        out.append(r);
    }
    return out;
}

QStringList SmtpPeer::commands() const
{
    QFile log(QDir(mDir.path()).filePath(QStringLiteral("commands.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Listening on port 0 makes the system pick a free port. Closing the server leaves that port
// without a listener, so a client is refused there.
quint16 SmtpPeer::deadPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace Vortalis::Testing
