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

// Largest total of the commands one "baseSnList" frame may make; a frame
// whose copies would exceed it is refused whole.
constexpr std::size_t kMaxSplitCommandBytes = 64 * kMiB;

// Unsent bytes a peer's connection may hold before it is closed with 1008
// "too slow": thousands of ordinary events, so only a reader that stopped
// reaches it.
constexpr std::int64_t kMaxUnsentBytes = 64 * kMiB;

// After the 1008 close frame a dropped reader has this long to take what is
// left before its connection is cut.
constexpr int kSlowPeerGraceMs = 10000;

// Event bytes the send thread may have handed to the main thread that are not
// yet written to the sockets; a broadcast to many clients is the main
// thread's slowest work, and what waits beyond this waits on WebS_Tx_Q.
constexpr std::size_t kMaxHandedOverBytes = 8 * kMiB;

// Event texts held on WebS_Tx_Q (while no peer is there to take them); beyond
// it the oldest are dropped.
constexpr std::size_t kMaxHeldEventBytes = 64 * kMiB;

}  // namespace peerlimits
