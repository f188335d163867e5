/*
 * Finds the TCP socket beneath a QWebSocket and sets options on it. A remembered socket is used
 * first; otherwise the owner's children are searched.
 */
#include "transport/PeerSocketOptions.h"

#include <QPointer>
#include <QTcpSocket>
#include <QVariant>
#include <QWebSocket>

namespace {

const char* const kTcpSocket = "peerSocket.tcp";
// The kernel doubles it; what it holds of one peer, read by Qt at once.
constexpr int kReceiveWindowBytes = 256 * 1024;

}  // namespace

QTcpSocket* tcpSocketOf(const QWebSocket& socket, const QObject& tcpOwner)
{
    const QVariant remembered = socket.property(kTcpSocket);
    // A remembered socket that was deleted gives null here, not a search, which might find another
    // connection.
    if (remembered.isValid()) return remembered.value<QPointer<QTcpSocket>>().data();
    for (QTcpSocket* tcp : tcpOwner.findChildren<QTcpSocket*>()) {
        // Both ports and the peer's address must match, since several connections can share the
        // local port or the peer's address.
        if (tcp->state() == QAbstractSocket::ConnectedState &&
            tcp->peerPort() == socket.peerPort() && tcp->localPort() == socket.localPort() &&
            tcp->peerAddress() == socket.peerAddress())
            return tcp;
    }
    return nullptr;
}

void rememberTcpSocket(QWebSocket& socket, QTcpSocket& tcp)
{
    socket.setProperty(kTcpSocket, QVariant::fromValue(QPointer<QTcpSocket>(&tcp)));
}

void sendWithoutDelay(const QWebSocket& socket, const QObject& tcpOwner)
{
    if (QTcpSocket* const tcp = tcpSocketOf(socket, tcpOwner))
        tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void receiveInSmallReads(const QWebSocket& socket, const QObject& tcpOwner)
{
    // Without a TCP socket the option is left unset and nothing is reported.
    if (QTcpSocket* const tcp = tcpSocketOf(socket, tcpOwner))
        tcp->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveWindowBytes);
}
