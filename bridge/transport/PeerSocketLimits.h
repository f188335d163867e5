// The bounds of PeerLimits.h as they apply to the WebSocket transport: the
// largest incoming message and the unsent bytes a reader may leave behind.
#pragma once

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
