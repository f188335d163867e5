// The event side of the protocol: compact JSON texts with keys in ascending
// byte order, queued on WebS_Tx_Q, and the error event.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

// Compact text; throws json::type_error 316 when a string is not UTF-8.
std::string dumpCompact(const json& value);
// Compact text with invalid UTF-8 bytes replaced by U+FFFD.
std::string dumpLenient(const json& value);

// Dumps strictly and queues the event; false (nothing queued) when a string
// is not valid UTF-8.
bool queueEvent(const json& event);

void SetJsonErr(const std::string& code, int funId, const std::string& packetTag);

// The error event's text, as SetJsonErr queues it.
std::string errorEventText(const std::string& code, int funId, const std::string& packetTag);
