// The bounds of PeerLimits.h as they apply to the WebSocket transport: the
// largest incoming message, and the peers closed for what they cost.
#pragma once

#include <QtGlobal>

class QString;
class QWebSocket;

// Messages and frames past the incoming bound close the connection with 1009.
// Set on each socket before it takes its first frame.
void limitIncoming(QWebSocket& socket);

// Closes a reader that fell too far behind with 1008 "too slow" and logs it.
// The close frame waits behind what is unsent (see CloseHandshake.h).
void dropSlowPeer(QWebSocket& socket, const QString& peerName);

// Closes a peer whose commands fill the request queue with 1008 "too many
// commands" and logs it, as dropSlowPeer does.
void dropFloodingPeer(QWebSocket& socket, const QString& peerName);

// Refuses a connection past the bound on connections, held of them being
// open or closing: 1013 "too many connections", logged as dropSlowPeer does.
void refuseConnection(QWebSocket& socket, const QString& peerName, int held);

// Closes a peer whose unfinished messages, with those of all others, pass
// what the bridge takes in at once with 1008 "too much incoming data" (it
// holds receiving bytes of them) and logs it, as dropSlowPeer does.
void dropIncomingPeer(QWebSocket& socket, const QString& peerName, qint64 receiving);
