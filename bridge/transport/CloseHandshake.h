// Closing a WebSocket connection so that the peer learns why. Qt closes the
// TCP connection right after its close frame; a peer that is still sending
// then gets a reset, which throws the close frame away, and a browser reports
// 1006 without a reason. Here the connection outlives the frame: what the
// peer still sends is read and discarded. Once the peer answers with its own
// close, our side ends; the connection ends once the peer ends its side too,
// or after a short grace.
#pragma once

#include <QWebSocketProtocol>

class QByteArray;
class QObject;
class QString;
class QWebSocket;

namespace closehandshake {

// Time the peer has to answer once the close frame has gone out.
constexpr int kGraceMs = 2000;

// Closes the connection with code and reason; the socket takes no message
// from then on.
void closePeer(QWebSocket& socket, QWebSocketProtocol::CloseCode code, const QString& reason);

// Gives the closes Qt makes on its own (a message over the bound, a broken
// frame) the same handshake; once per socket, before its first frame.
// tcpOwner holds the socket's TCP socket among its descendants: the server
// for its clients, the client socket itself. Without this call closePeer
// closes as Qt does.
void watchCloses(QWebSocket& socket, QObject& tcpOwner);

// Runs the event loop until every handshake under way has ended, at most
// maxMs; for the shut-down, which closes every peer first.
void waitForHandshakes(int maxMs);

// Handshakes under way; each holds a descriptor of its own.
int handshakesUnderWay();

// Whether the bytes received so far end with a complete close frame, masked
// or not. The peer's answer is the last thing it sends; the frames before it
// are not followed, as the close may cut one in the middle.
bool endsWithCloseFrame(const QByteArray& received);

}  // namespace closehandshake
