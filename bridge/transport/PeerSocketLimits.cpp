#include "transport/PeerSocketLimits.h"

#include <QDebug>
#include <QWebSocket>

#include "core/PeerLimits.h"
#include "sdk/VX_SDK.h"
#include "transport/CloseHandshake.h"

void limitIncoming(QWebSocket& socket)
{
    socket.setMaxAllowedIncomingFrameSize(peerlimits::kMaxIncomingMessageBytes);
    socket.setMaxAllowedIncomingMessageSize(peerlimits::kMaxIncomingMessageBytes);
}

bool tooSlow(const QWebSocket& socket)
{
    return socket.bytesToWrite() > peerlimits::kMaxUnsentBytes;
}

void dropSlowPeer(QWebSocket& socket, const QString& peerName)
{
    // In the traffic log too, where the peer's disconnection shows but not why.
    const QString line =
        QString("Closing %1 (too slow: %2 bytes unsent)").arg(peerName).arg(socket.bytesToWrite());
    LogTxt_WS(line.toUtf8().constData());
    qDebug().noquote() << line;
    closehandshake::closePeer(socket, QWebSocketProtocol::CloseCodePolicyViolated,
                              QStringLiteral("too slow"));
}
