#include "transport/PeerSocketLimits.h"

#include <QDebug>
#include <QTimer>
#include <QWebSocket>

#include "core/PeerLimits.h"

void limitIncoming(QWebSocket& socket)
{
    socket.setMaxAllowedIncomingFrameSize(peerlimits::kMaxIncomingMessageBytes);
    socket.setMaxAllowedIncomingMessageSize(peerlimits::kMaxIncomingMessageBytes);
}

bool tooSlow(const QWebSocket& socket)
{
    return socket.bytesToWrite() > peerlimits::kMaxUnsentBytes;
}

void dropSlowPeer(QWebSocket& socket, const QString& peerName,
                  const std::function<bool()>& stillCut)
{
    qDebug().noquote() << "Closing" << peerName << "(too slow:" << socket.bytesToWrite()
                       << "bytes unsent)";
    socket.close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too slow"));
    // The socket is the timer's context: a socket already gone cancels it.
    QWebSocket* const target = &socket;
    QTimer::singleShot(peerlimits::kSlowPeerGraceMs, target, [target, stillCut] {
        if (target->state() != QAbstractSocket::UnconnectedState && stillCut()) target->abort();
    });
}
