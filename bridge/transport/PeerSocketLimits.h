// The bounds of PeerLimits.h as they apply to the WebSocket transport: the
// largest incoming message, the unsent bytes a reader may leave behind, and
// the peers closed for what they cost.
#pragma once

#include <QList>
#include <QtGlobal>

class QString;
class QWebSocket;

// Messages and frames past the incoming bound close the connection with 1009.
// Set on each socket before it takes its first frame.
void limitIncoming(QWebSocket& socket);

// Whether the connection holds more unsent bytes than a reader may.
bool tooSlow(const QWebSocket& socket);

// Closes a reader that fell too far behind with 1008 "too slow" and logs it.
// The close frame waits behind what is unsent (see CloseHandshake.h).
void dropSlowPeer(QWebSocket& socket, const QString& peerName);

// Closes a peer whose commands fill the request queue with 1008 "too many
// commands" and logs it, as dropSlowPeer does.
void dropFloodingPeer(QWebSocket& socket, const QString& peerName);

// Refuses a connection past the bound on connections, held of them being
// open or closing: 1013 "too many connections", logged as dropSlowPeer does.
void refuseConnection(QWebSocket& socket, const QString& peerName, int held);

// The unsent bytes of sockets together.
qint64 unsentBytes(const QList<QWebSocket*>& sockets);
// The socket with the most unsent bytes (the first of equals); sockets is
// not empty.
QWebSocket* furthestBehind(const QList<QWebSocket*>& sockets);
