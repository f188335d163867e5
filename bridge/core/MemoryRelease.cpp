#include "core/MemoryRelease.h"

#include "core/PeerLimits.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Free bytes held before they are worth a trim.
constexpr std::size_t kTrimThresholdBytes = 16 * peerlimits::kMiB;
}  // namespace

void releaseFreedMemory()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // glibc keeps freed chunks of its arenas mapped; nothing else returns them.
    if (mallinfo2().fordblks > kTrimThresholdBytes) malloc_trim(0);
#endif
}
