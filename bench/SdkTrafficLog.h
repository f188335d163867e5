// The baselines' traffic log: the simulated SDK's own LogTxt_WS, loaded from
// a copy of the library next to a copy of the bridge's "log.properties" whose
// two files are moved into a folder of the benchmark. Each line so costs what
// a line of the bridge's traffic log costs, written the same way.
#pragma once

#include <QString>

#include <string>

// Loads the library once; false with the reason when it cannot.
bool setUpTrafficLog(const QString& binDir, const std::string& logDir, std::string& why);

// One traffic-log line: prefix + text.
void logTrafficLine(const char* prefix, const std::string& text);
