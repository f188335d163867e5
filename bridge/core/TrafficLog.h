// The traffic log ("[WS_Rx]" and "[WS_Tx]" lines) through the SDK's log.
#pragma once

#include <string>

#include "core/Protocol.h"

// The text as it may be logged: for a command or event that carries a secret,
// every value inside its "params" and "infos" masked; any other text unchanged.
std::string maskSecrets(const std::string& text);

// Logs prefix + the masked text through LogTxt_WS.
void logTraffic(const char* prefix, const std::string& text);

// The same for a text whose document is at hand: it is not read again.
void logTraffic(const char* prefix, const std::string& text, const json& document);
