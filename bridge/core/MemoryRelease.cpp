#include "core/MemoryRelease.h"

#include "core/PeerLimits.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepLargeBlocksApart()
{
#if defined(__GLIBC__)
    // glibc starts mapping blocks on their own from 128 KiB on, then raises
    // the threshold as large blocks are freed, up to 32 MiB: messages of some
    // MiB would come from the heap and keep it grown. Fixed, it stays there.
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // Freed small blocks stay in glibc's arenas; nothing else returns them.
    constexpr std::size_t kTrimThresholdBytes = 16 * peerlimits::kMiB;
    if (mallinfo2().fordblks > kTrimThresholdBytes) malloc_trim(0);
#endif
}
