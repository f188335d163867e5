/*
 * Reads the process's descriptor limit, lifts its soft value within the hard one when it is too
 * low, and returns the outcome clamped to an int, or 0 if the limit cannot be read.
 */
#include "transport/DescriptorLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <climits>

namespace {

int asInt(rlim_t value)
{
    return value == RLIM_INFINITY ? INT_MAX : static_cast<int>(std::min<rlim_t>(value, INT_MAX));
}

}  // namespace

int raiseDescriptorLimit(int wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    const rlim_t target = std::min<rlim_t>(static_cast<rlim_t>(wanted), limit.rlim_max);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < target) {
        rlimit raised = limit;
        raised.rlim_cur = target;
        // Copied back only on success, so a refused raise still returns the old soft limit.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return asInt(limit.rlim_cur);
}
