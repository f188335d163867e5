// Socket options of the peer connections.
#pragma once

class QObject;
class QTcpSocket;
class QWebSocket;

// A QWebSocket does not show its TCP socket. An accepted one is given it once,
// when it is accepted (rememberTcpSocket); a client socket's is a child of the
// QWebSocket itself (tcpOwner), with the same two ends. Null once it is gone.
QTcpSocket* tcpSocketOf(const QWebSocket& socket, const QObject& tcpOwner);

// Links socket to its TCP socket for tcpSocketOf, which then looks no further.
void rememberTcpSocket(QWebSocket& socket, QTcpSocket& tcp);

// Sends every frame at once instead of holding a small one back while an
// earlier one waits for the peer's (delayed) acknowledgement. Call it once
// the socket is connected.
void sendWithoutDelay(const QWebSocket& socket, const QObject& tcpOwner);
