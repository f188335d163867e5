#include "transport/PeerSocketLimits.h"

#include <QDebug>
#include <QTimer>
#include <QWebSocket>

#include "core/PeerLimits.h"
#include "sdk/VX_SDK.h"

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
    // In the traffic log too, where the peer's disconnection shows but not why.
    const QString line =
        QString("Closing %1 (too slow: %2 bytes unsent)").arg(peerName).arg(socket.bytesToWrite());
    LogTxt_WS(line.toUtf8().constData());
    qDebug().noquote() << line;
    socket.close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too slow"));
    // The socket is the timer's context: a socket already gone cancels it.
    QWebSocket* const target = &socket;
    QTimer::singleShot(peerlimits::kSlowPeerGraceMs, target, [target, stillCut] {
        if (target->state() != QAbstractSocket::UnconnectedState && stillCut()) target->abort();
    });
}
