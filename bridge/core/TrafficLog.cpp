#include "core/TrafficLog.h"

#include "sdk/VX_SDK.h"

std::string maskSecrets(const std::string& text)
{
    return text;
}

void logTraffic(const char* prefix, const std::string& text)
{
    LogTxt_WS((prefix + maskSecrets(text)).c_str());
}
