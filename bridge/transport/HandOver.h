// The road of events from the send thread to the peers. The send thread posts
// the texts to the main thread, where the peers are, in parts; there each text
// goes to the live peers of the role, and what finds none goes back to
// WebS_Tx_Q, in order, for the next peer. Once a part has been given back,
// the parts still on their way go back too, behind it, and so does what the
// send thread holds, before anything goes out again: no text overtakes
// another. A part waits for room: its bytes on every live connection, with
// what is on its way and what those hold unsent, stay under
// kMaxPacedUnsentBytes; and what is on its way, times the live peers, stays
// under kMaxHandedOverBytes.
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

enum class Passage { Go, GivenBack };

// Send thread: waits up to timeoutMs until a part of bytes may go; GivenBack
// once a part was given back (the send thread then holds what it has), Go
// also once shut-down began, nothing while it must wait.
std::optional<Passage> mayPass(std::int64_t bytes, int timeoutMs);

// Send thread: posts part to the outlet's thread, where it is delivered, and
// empties it; from then on it is on its way. A failed allocation drops the
// part (said) and leaves nothing on its way.
void handOver(const EventOutlet& outlet, EventPart& part);

// Send thread: waits up to timeoutMs until no part is on its way; true then
// (or once shut-down began).
bool partsSettled(int timeoutMs);

// Send thread: after a part was given back and every part on its way is
// settled, once it has given back what it held: parts go out again.
void resumeDelivery();

// While the main thread is behind, the send thread looks again this often.
constexpr int kRecheckMs = 100;

// Send thread: gives back part and then held (both emptied) behind every part
// still on its way, once those are settled (taken by a peer or given back),
// and lets parts go out again. whileWaiting runs every kRecheckMs meanwhile.
void holdBack(EventPart& part, std::deque<TxText>& held, const std::function<void()>& whileWaiting);

// Send thread: takes all of WebS_Tx_Q as takeAllTx does, once no part is on
// its way: none can then come back behind texts taken after those it
// follows. whileWaiting runs every kRecheckMs meanwhile.
bool takeAllSettled(std::deque<TxText>& batch, int timeoutMs,
                    const std::function<void()>& whileWaiting);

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

// Main thread: how long the send thread has been waiting for room; 0 when it
// is not waiting.
std::int64_t shortOfRoomForMs();
