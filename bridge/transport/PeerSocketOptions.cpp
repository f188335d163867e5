#include "transport/PeerSocketOptions.h"

#include <QTcpSocket>
#include <QWebSocket>

void sendWithoutDelay(const QWebSocket& socket, const QObject& tcpOwner)
{
    for (QTcpSocket* tcp : tcpOwner.findChildren<QTcpSocket*>()) {
        const bool same = tcp->peerPort() == socket.peerPort() &&
                          tcp->localPort() == socket.localPort() &&
                          tcp->peerAddress() == socket.peerAddress();
        if (same) tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
}
