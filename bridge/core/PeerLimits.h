// Bounds on what a peer can make the bridge hold or do. A peer is untrusted:
// each of these turns a frame or a reader that would exhaust memory, the stack
// or the main thread into a refusal that touches that peer only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace peerlimits {

constexpr std::size_t kMiB = 1024 * 1024;

// Deepest nesting of arrays and objects a command may have (the document
// itself is level 1). The protocol's commands go five levels deep at most;
// copying, dumping and destroying a document recurse once per level.
constexpr int kMaxCommandDepth = 64;

// Largest message (and frame) taken from a peer; a larger one closes the
// connection with 1009. Far above the largest exam or custom-question command
// (a few hundred kilobytes), far below what parsing it may cost in memory.
constexpr std::uint64_t kMaxIncomingMessageBytes = 4 * kMiB;

// Longest "baseSnList": a base-station id has 8 bits, so a longer list
// cannot name distinct stations. A longer one is refused before any copy.
constexpr std::size_t kMaxBaseSnListEntries = 1024;

// Largest total of the commands one "baseSnList" frame may make; a frame
// whose copies would exceed it is refused whole. The copies are made one at
// a time, each as the dispatcher comes to it, so this bounds work, not memory.
constexpr std::size_t kMaxSplitCommandBytes = 64 * kMiB;

// Bytes of frames' texts waiting for the dispatcher, all peers together.
// When a text would pass it, the peer with the most waiting is closed (1008
// "too many commands") and its texts are dropped, until the text fits.
constexpr std::size_t kMaxQueuedCommandBytes = 32 * kMiB;

// Unsent bytes a peer's connection may hold (events, and the pongs and close
// frames Qt writes itself) before it is closed with 1008 "too slow":
// thousands of ordinary events, so only a reader that stopped reaches it.
constexpr std::int64_t kMaxUnsentBytes = 64 * kMiB;

// Unsent bytes of all connections together, Qt's own pongs and close frames
// included; beyond it the connections already closing are cut, furthest
// behind first, then the client furthest behind is closed as too slow.
constexpr std::int64_t kMaxUnsentTotalBytes = 256 * kMiB;

// Of that total, what events may fill on the live connections: a hand-over
// waits for room under it, shared among the peers, so that a burst to readers
// that keep up is paced instead of cut. The rest is for what is not paced
// (greetings, pongs, close frames).
constexpr std::int64_t kMaxPacedUnsentBytes = kMaxUnsentTotalBytes - 16 * kMiB;

// While events wait for room and another reader keeps up, a reader that has
// taken nothing for this long does not read: it is closed as too slow.
constexpr int kStalledReaderMs = 3000;

// After the 1008 close frame a dropped reader has this long to take what is
// left before its connection is cut.
constexpr int kSlowPeerGraceMs = 10000;

// Event bytes one hand-over writes into the sockets (its texts times the
// live peers): a broadcast to many clients is the main thread's slowest work,
// so it is cut into parts that let the main thread look at its other events
// in between. What waits meanwhile waits on WebS_Tx_Q.
constexpr std::int64_t kMaxHandedOverBytes = 8 * kMiB;

// Bytes of the messages peers are still sending (frames read in part, frames
// of an unfinished message), all peers together; past it the connection that
// holds the most is closed (1008 "too much incoming data").
constexpr std::int64_t kMaxIncomingTotalBytes = 64 * kMiB;

// Event texts held on WebS_Tx_Q (while no peer is there to take them); beyond
// it the oldest are dropped.
constexpr std::size_t kMaxHeldEventBytes = 64 * kMiB;

// Reads waiting for a base station's reply, per reply type; beyond it the
// oldest is dropped. Four reads for every one of 255 stations fit, so only a
// flood of reads that nothing answers reaches it.
constexpr std::size_t kMaxPendingReads = 1024;

// WebSocket connections held at once, open or closing. A connection past it
// is refused at once with 1013 "too many connections" and a console line;
// those held are served as before. Every event goes to every connection and
// every pass of the event loop looks at every socket, so this bounds the
// main thread's work per event (a command's round trip is about 16 ms with
// 1,000 connections held, 200 ms with 4,000) as well as memory (about 22 KiB
// a connection).
constexpr int kMaxConnections = 1024;

// TCP connections held at once: the WebSocket connections, those still in
// their upgrade and those refused while their close goes out. Beyond it new
// connections wait in the system's queue until one ends. The bridge raises
// its descriptor limit to what these need (see kDescriptorsWanted).
constexpr int kMaxSockets = kMaxConnections + 3072;

// Descriptors kept for the rest of the bridge (log files, the SDK, the
// console) besides two per TCP connection (its own and the copy its close
// handshake holds).
constexpr int kReservedDescriptors = 256;
constexpr int kDescriptorsWanted = 2 * kMaxSockets + kReservedDescriptors;

// Bytes of an upgrade request read before its end; a longer one is read no
// further and closed by the server's handshake timeout. Browsers send a few
// kilobytes; 16 KiB is what Node.js takes.
constexpr int kMaxHandshakeBytes = 16 * 1024;

// Bytes of a binary message shown in its console line (escaped, with the
// message's length): no peer fills the console, its file or the terminal.
constexpr std::size_t kMaxShownBinaryBytes = 256;

}  // namespace peerlimits
