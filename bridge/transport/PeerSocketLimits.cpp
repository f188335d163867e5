#include "transport/PeerSocketLimits.h"

#include <algorithm>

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

namespace {

// Closes with 1008 and reason, after saying why in line.
void closeForPolicy(QWebSocket& socket, const QString& line, const QString& reason,
                    const std::function<bool()>& stillCut)
{
    // In the traffic log too, where the peer's disconnection shows but not why.
    LogTxt_WS(line.toUtf8().constData());
    qDebug().noquote() << line;
    socket.close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
    // The socket is the timer's context: a socket already gone cancels it.
    QWebSocket* const target = &socket;
    QTimer::singleShot(peerlimits::kSlowPeerGraceMs, target, [target, stillCut] {
        if (target->state() != QAbstractSocket::UnconnectedState && stillCut()) target->abort();
    });
}

}  // namespace

void dropSlowPeer(QWebSocket& socket, const QString& peerName,
                  const std::function<bool()>& stillCut)
{
    const QString line =
        QString("Closing %1 (too slow: %2 bytes unsent)").arg(peerName).arg(socket.bytesToWrite());
    closeForPolicy(socket, line, QStringLiteral("too slow"), stillCut);
}

void dropFloodingPeer(QWebSocket& socket, const QString& peerName,
                      const std::function<bool()>& stillCut)
{
    const QString line = QString("Closing %1 (too many commands: more than %2 MiB waited)")
                             .arg(peerName)
                             .arg(peerlimits::kMaxQueuedCommandBytes / peerlimits::kMiB);
    closeForPolicy(socket, line, QStringLiteral("too many commands"), stillCut);
}

qint64 unsentBytes(const QList<QWebSocket*>& sockets)
{
    qint64 total = 0;
    for (const QWebSocket* socket : sockets) total += socket->bytesToWrite();
    return total;
}

QWebSocket* furthestBehind(const QList<QWebSocket*>& sockets)
{
    return *std::max_element(sockets.begin(), sockets.end(),
                             [](const QWebSocket* a, const QWebSocket* b) {
                                 return a->bytesToWrite() < b->bytesToWrite();
                             });
}
