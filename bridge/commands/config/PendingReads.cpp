/*
 * Ties device reads to the pending-read queue. cmd::run supplies the base id, the SDK request goes
 * out with its low byte, and the result decides what is pushed. The request's return type picks
 * the overload: a bool pushes at most one kind, an int that many.
 */
#include "commands/config/PendingReads.h"

#include "commands/common/RequestReader.h"

namespace config {

using cmd::low8;

void queueIfAccepted(bool accepted, PendingReadQueue& queue, int kind)
{
    if (accepted) queue.push(kind);
}

void queueCount(int count, PendingReadQueue& queue, int kind)
{
    for (int i = 0; i < count; ++i) queue.push(kind);
}

void simpleRead(const json& command, const cmd::Handler& handler, bool (*request)(uint8_t),
                PendingReadQueue& queue, int kind)
{
    // The push follows the request, so a refused read leaves no entry for a later reply to be
    // paired with.
    cmd::run(command, handler,
             [&](int baseId) { queueIfAccepted(request(low8(baseId)), queue, kind); });
}

void simpleRead(const json& command, const cmd::Handler& handler, int (*request)(uint8_t),
                PendingReadQueue& queue, int kind)
{
    cmd::run(command, handler, [&](int baseId) { queueCount(request(low8(baseId)), queue, kind); });
}

void simpleRead(const json& command, const cmd::Handler& handler, bool (*request)(uint8_t))
{
    cmd::run(command, handler, [&](int baseId) { request(low8(baseId)); });
}

}  // namespace config
