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

// Has the kernel hold at most a small window of what the peer sends. Qt reads
// all the kernel holds at once into a buffer of that size, kept for as long as
// part of it waits for the rest of a frame: with the kernel's own window (tens
// of MiB) a connection would hold far more memory than the bytes it has sent.
// Call it once the socket is connected.
void receiveInSmallReads(const QWebSocket& socket, const QObject& tcpOwner);
