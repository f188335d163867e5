// The SDK's log: "log.properties" next to the library configures log4cplus;
// without it the traffic log goes to WS_Log.log next to the library.
#pragma once

namespace vxsim {

void logTraffic(const char* text);
void logInfo(const char* text);

}  // namespace vxsim
