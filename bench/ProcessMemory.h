// Resident memory of another process, where the system tells it.
#pragma once

#include <cstdint>

struct MemoryUse {
    bool known = false;
    long residentKiB = 0;  // now
    long peakKiB = 0;      // highest so far
};

MemoryUse memoryOf(int64_t pid);
