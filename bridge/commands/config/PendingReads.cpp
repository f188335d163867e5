#include "commands/config/PendingReads.h"

#include <algorithm>

#include "commands/common/RequestReader.h"
#include "core/PeerLimits.h"

namespace config {

using cmd::low8;

void queueIfAccepted(bool accepted, PendingReadQueue& queue, int kind, ReadTarget target)
{
    if (accepted) queue.push(kind, target);
}

void queueCount(int count, PendingReadQueue& queue, int kind, ReadTarget target)
{
    // More than the queue holds would only push out the first of them again.
    const int pushes = static_cast<int>(std::min<long long>(count, peerlimits::kMaxPendingReads));
    for (int i = 0; i < pushes; ++i) queue.push(kind, target);
}

void simpleRead(const json& command, const cmd::Handler& handler, bool (*request)(uint8_t),
                PendingReadQueue& queue, int kind)
{
    cmd::run(command, handler, [&](int baseId) {
        const uint8_t base = low8(baseId);
        queueIfAccepted(request(base), queue, kind, stationTarget(base));
    });
}

void simpleRead(const json& command, const cmd::Handler& handler, int (*request)(uint8_t),
                PendingReadQueue& queue, int kind)
{
    cmd::run(command, handler, [&](int baseId) {
        const uint8_t base = low8(baseId);
        queueCount(request(base), queue, kind, stationTarget(base));
    });
}

void simpleRead(const json& command, const cmd::Handler& handler, bool (*request)(uint8_t))
{
    cmd::run(command, handler, [&](int baseId) { request(low8(baseId)); });
}

}  // namespace config
