/*
 * Speaks just enough SMTP to carry a client through a session, driven by socket signals.
 * onConnection() greets each new client or leaves it in silence, and onReadyRead() answers its
 * lines one by one. Once a client has met the silence, mStalled is set and stays set for the life
 * of the object.
 */
#include "stallingsmtppeer.h"

#include <QTcpSocket>

namespace Vortalis::Testing {

namespace {

// This socket property says whether lines are message text or commands, so each connection has its
// own state.
constexpr char kInData[] = "inData";

} // namespace

StallingSmtpPeer::StallingSmtpPeer(StallAt at)
    : mAt(at)
{
    connect(&mServer, &QTcpServer::newConnection, this, &StallingSmtpPeer::onConnection);
}

bool StallingSmtpPeer::start(QString *error)
{
    if (!mServer.listen(QHostAddress::LocalHost, 0)) {
        *error = mServer.errorString();
        return false;
    }
    return true;
}

QString StallingSmtpPeer::url() const
{
    return QStringLiteral("smtp://127.0.0.1:%1").arg(mServer.serverPort());
}

void StallingSmtpPeer::onConnection()
{
    while (QTcpSocket *socket = mServer.nextPendingConnection()) {
        // The socket is kept open and owned by the peer: the client sees a live, silent connection
        // and not a closed one.
        socket->setParent(this);
        if (mAt == StallAt::Greeting) {
            mStalled = true;
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        socket->write("220 peer.test ESMTP\r\n");
    }
}

void StallingSmtpPeer::onReadyRead(QTcpSocket *socket)
{
    // One signal can bring several lines, or only part of one. A partial line stays in the buffer
    // until its end arrives.
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine();
        if (socket->property(kInData).toBool()) {
            if (line == ".\r\n") {
                socket->setProperty(kInData, false);
                mStalled = true; // the message is in; its confirmation never comes
            }
            continue;
        }
        const QByteArray command = line.left(4).toUpper();
        if (command == "EHLO" || command == "HELO") {
            // The reply lists no extensions, so neither STARTTLS nor AUTH is on offer.
            socket->write("250 peer.test\r\n");
        } else if (command == "DATA") {
            socket->setProperty(kInData, true);
            socket->write("354 Go ahead\r\n");
        } else if (command == "QUIT") {
            socket->write("221 Bye\r\n");
            socket->disconnectFromHost();
        } else {
            // Sender, recipient and NOOP commands all end here and are accepted unseen.
            socket->write("250 OK\r\n");
        }
    }
}

} // namespace Vortalis::Testing
