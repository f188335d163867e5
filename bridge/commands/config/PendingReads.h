// What the configuration reads share: queueing the pending read that pairs a
// device reply with its read, for the station it was sent to, by the SDK's
// result, and the plain reads built from it.
#pragma once

#include <cstdint>

#include "commands/common/HandlerFrame.h"
#include "core/SharedRecords.h"

namespace config {

// Queues the read once when the SDK accepted the request.
void queueIfAccepted(bool accepted, PendingReadQueue& queue, int kind, ReadTarget target);
// Queues the read count times, one push after another; none for 0 or less.
void queueCount(int count, PendingReadQueue& queue, int kind, ReadTarget target);

// The plain reads: store the tag, read "baseId", one request with its low 8
// bits, then the read for that station as the result says.
void simpleRead(const json& command, const cmd::Handler& handler, bool (*request)(uint8_t),
                PendingReadQueue& queue, int kind);
void simpleRead(const json& command, const cmd::Handler& handler, int (*request)(uint8_t),
                PendingReadQueue& queue, int kind);
// A read whose result is not used.
void simpleRead(const json& command, const cmd::Handler& handler, bool (*request)(uint8_t));

}  // namespace config
