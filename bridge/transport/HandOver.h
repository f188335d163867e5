// The road of events from the send thread to the peers. The send thread posts
// the texts to the main thread, where the peers are, a part at a time; there
// each text goes to the live peers of the role, and what finds none goes back
// to WebS_Tx_Q, in order, for the next peer. The next part goes once the one
// before is settled; when that one was given back, the send thread gives back
// what it holds too, behind it, so that no text overtakes another. A part
// also waits for room: its bytes on every live connection, with what those
// hold unsent, stay under kMaxPacedUnsentBytes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include <QStringList>

#include "core/SharedRecords.h"

class QObject;

// The peers of a role as the hand-over sees them; its manager gives it.
struct EventOutlet {
    QObject* owner = nullptr;  // the manager, on the main thread
    // Sends a text to every live peer; how many took it.
    std::function<int(const QString&)> sendToLivePeers;
};

// Texts on their way, in order, and the bytes they are counted for.
struct EventPart {
    QStringList texts;
    std::int64_t bytes = 0;
};

enum class Delivery { Done, GivenBack };

// Send thread: posts part to the outlet's thread, where it is delivered, and
// empties it; from then on it is on its way. A failed allocation drops the
// part (said) and leaves nothing on its way.
void handOver(const EventOutlet& outlet, EventPart& part);

// Send thread: waits up to timeoutMs for the part on its way to be settled;
// what became of it (Done when none was on its way, or once shut-down began),
// or nothing while it is still on its way.
std::optional<Delivery> partSettled(int timeoutMs);

// Gives back to WebS_Tx_Q the texts of a part from index from on, as texts
// that go out as they are, and the queued texts of after behind them (after
// is emptied); what no memory is left for is dropped (said).
void giveBack(const QStringList& texts, int from, std::deque<TxText>& after);

// Bytes a text costs on a connection: the text and its frame headers.
std::int64_t wireBytes(std::size_t textBytes);

// Main thread: the unsent bytes of the live connections and how many there
// are; once after every change.
void publishRoom(std::int64_t liveUnsent, int livePeers);

// Send thread: the live peers the room is shared among, as last published.
int roomPeers();

// Send thread: the most bytes one part may carry (kMaxHandedOverBytes shared
// among the live peers, up to a ceiling of its own).
std::int64_t partLimit();

// Send thread: whether bytes fit the room of every live peer once nothing is
// unsent; a text that never fits cannot be sent to all of them.
bool fitsAtAll(std::int64_t bytes);

// Send thread: waits up to timeoutMs until a part of bytes fits the room
// every live peer has left; true when it does (or no peer is live, or
// shut-down began).
bool waitForRoom(std::int64_t bytes, int timeoutMs);

// Main thread: how long the send thread has been waiting for room; 0 when it
// is not waiting.
std::int64_t shortOfRoomForMs();
