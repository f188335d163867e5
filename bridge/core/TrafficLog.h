// The traffic log ("[WS_Rx]" and "[WS_Tx]" lines) through the SDK's log.
#pragma once

#include <string>

// The text as it may be logged: values of secret fields masked.
std::string maskSecrets(const std::string& text);

// Logs prefix + the masked text through LogTxt_WS.
void logTraffic(const char* prefix, const std::string& text);
