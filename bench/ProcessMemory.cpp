/*
 * Scans the status text line by line for two memory figures, so a process that has gone, or a
 * system without /proc, gives a result whose known is still false.
 */
#include "ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <string>

// Linux: VmRSS and VmHWM of /proc/<pid>/status. Elsewhere nothing is known.
MemoryUse memoryOf(int64_t pid)
{
    MemoryUse use;
#ifdef __linux__
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool rss = false, peak = false;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long kib = 0;
        fields >> key >> kib;
        if (key == "VmRSS:") use.residentKiB = kib, rss = true;
        if (key == "VmHWM:") use.peakKiB = kib, peak = true;
    }
    // One of the two lines alone is not enough.
    use.known = rss && peak;
#else
    (void)pid;
#endif
    return use;
}
