// The SDK's log: "log.properties" next to the library configures log4cplus;
// without it the traffic log goes to WS_Log.log next to the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxsim {

void logTraffic(const char* text);
void logInfo(const char* text);

// The last lines written through logTraffic, for the control side: those from
// index `since` on, and the index after the last one.
struct TrafficLines {
    std::vector<std::string> lines;
    uint64_t next = 0;
};
TrafficLines trafficSince(uint64_t since);

}  // namespace vxsim
