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

// Largest total of the commands one "baseSnList" frame may make; a frame
// whose copies would exceed it is refused whole.
constexpr std::size_t kMaxSplitCommandBytes = 64 * kMiB;

}  // namespace peerlimits
