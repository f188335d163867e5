// The baseline's traffic log: log4cplus set up from the bridge's own
// "log.properties", with the two file appenders moved into a folder of the
// benchmark, so each line costs what a bridge's traffic-log line costs.
#pragma once

#include <string>

// Configures log4cplus once; false with the reason when the file is missing.
bool setUpTrafficLog(const std::string& propertiesFile, const std::string& logDir,
                     std::string& why);

// One line on logger "WS", as the bridge's traffic log writes it.
void logTrafficLine(const std::string& prefix, const std::string& text);
