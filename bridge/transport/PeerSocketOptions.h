// Socket options of the peer connections.
#pragma once

class QObject;
class QTcpSocket;
class QWebSocket;

// A QWebSocket does not show its TCP socket: it is a child of tcpOwner (the
// QWebSocket itself in the client role, the QWebSocketServer for accepted
// sockets) with the same two ends as the QWebSocket. Null once it is gone.
QTcpSocket* tcpSocketOf(const QWebSocket& socket, const QObject& tcpOwner);

// Sends every frame at once instead of holding a small one back while an
// earlier one waits for the peer's (delayed) acknowledgement. Call it once
// the socket is connected.
void sendWithoutDelay(const QWebSocket& socket, const QObject& tcpOwner);
