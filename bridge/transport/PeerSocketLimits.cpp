/*
 * Sets the incoming size bounds on a socket and closes peers that pass other bounds. Each closing
 * function builds a detailed log line and a short reason, and ends in closeSaying, which logs
 * before it closes.
 */
#include "transport/PeerSocketLimits.h"

#include <QDebug>
#include <QWebSocket>

#include "core/PeerLimits.h"
#include "sdk/VX_SDK.h"
#include "transport/CloseHandshake.h"

void limitIncoming(QWebSocket& socket)
{
    // Both are needed: the frame bound stops one huge frame, the message bound stops many small
    // frames of one message.
    socket.setMaxAllowedIncomingFrameSize(peerlimits::kMaxIncomingMessageBytes);
    socket.setMaxAllowedIncomingMessageSize(peerlimits::kMaxIncomingMessageBytes);
}

namespace {

// Closes with code and reason, after saying why in line.
void closeSaying(QWebSocket& socket, const QString& line, QWebSocketProtocol::CloseCode code,
                 const QString& reason)
{
    // In the traffic log too, where the peer's disconnection shows but not why.
    LogTxt_WS(line.toUtf8().constData());
    qDebug().noquote() << line;
    // The reason travels in the close frame, which has room for at most 123 bytes of it; names and
    // numbers therefore stay in the log line.
    closehandshake::closePeer(socket, code, reason);
}

void closeForPolicy(QWebSocket& socket, const QString& line, const QString& reason)
{
    closeSaying(socket, line, QWebSocketProtocol::CloseCodePolicyViolated, reason);
}

// "Try Again Later": the server is at a bound, the peer did nothing wrong.
constexpr auto kTryAgainLater = static_cast<QWebSocketProtocol::CloseCode>(1013);

}  // namespace

void dropSlowPeer(QWebSocket& socket, const QString& peerName)
{
    // bytesToWrite is read before the close frame is queued, so the logged number does not include
    // that frame.
    const QString line =
        QString("Closing %1 (too slow: %2 bytes unsent)").arg(peerName).arg(socket.bytesToWrite());
    closeForPolicy(socket, line, QStringLiteral("too slow"));
}

void dropFloodingPeer(QWebSocket& socket, const QString& peerName)
{
    const QString line = QString("Closing %1 (too many commands: more than %2 MiB waited)")
                             .arg(peerName)
                             .arg(peerlimits::kMaxQueuedCommandBytes / peerlimits::kMiB);
    closeForPolicy(socket, line, QStringLiteral("too many commands"));
}

void refuseConnection(QWebSocket& socket, const QString& peerName, int held)
{
    const QString line =
        QString("Refused %1 (too many connections: %2 held)").arg(peerName).arg(held);
    // Not closeForPolicy: 1008 would blame the peer. Qt's enum has no name for 1013, hence the
    // cast above.
    closeSaying(socket, line, kTryAgainLater, QStringLiteral("too many connections"));
}

void dropIncomingPeer(QWebSocket& socket, const QString& peerName, qint64 receiving)
{
    const QString line =
        QString("Closing %1 (too much incoming data: %2 bytes of unfinished messages, more than "
                "%3 MiB from all peers)")
            .arg(peerName)
            .arg(receiving)
            .arg(peerlimits::kMaxIncomingTotalBytes / peerlimits::kMiB);
    closeForPolicy(socket, line, QStringLiteral("too much incoming data"));
}
