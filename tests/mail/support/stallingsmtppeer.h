#pragma once

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace Vortalis::Testing {

// An SMTP server in the test's own process, on a free port of 127.0.0.1, that answers as a
// server would and then falls silent at a chosen point: a client waits on it for ever, so a
// test can give up a transfer at a known step instead of racing a timer. It serves while the
// test's event loop runs.
class StallingSmtpPeer : public QObject
{
    Q_OBJECT

public:
    enum class StallAt {
        Greeting, // accepts the connection and says nothing
        EndOfData, // answers a whole session, takes the message and never confirms it
    };

    explicit StallingSmtpPeer(StallAt at);

    bool start(QString *error);
    QString url() const;
    // A client is now waiting on the silence.
    bool isStalled() const { return mStalled; }

private:
    void onConnection();
    void onReadyRead(QTcpSocket *socket);

    StallAt mAt;
    QTcpServer mServer;
    bool mStalled = false;
};

} // namespace Vortalis::Testing
