// The event side of the protocol: compact JSON texts with keys in ascending
// byte order, queued on WebS_Tx_Q, and the error event.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/SharedRecords.h"

using json = nlohmann::json;

// Compact text; throws json::type_error 316 when a string is not UTF-8.
std::string dumpCompact(const json& value);
// Compact text with invalid UTF-8 bytes replaced by U+FFFD.
std::string dumpLenient(const json& value);

// Whether the send thread writes the traffic-log line of an event: it has a
// "fun" that is not null and not "answerVoiceStream".
bool isLoggedEvent(const json& event);

// The compact text of an event (thrown at as dumpCompact) with what the send
// thread needs to know of it.
TxText eventText(const json& event);

// Dumps strictly and queues the event; false (nothing queued) when a string
// is not valid UTF-8.
bool queueEvent(const json& event);

void SetJsonErr(const std::string& code, int funId, const std::string& packetTag);

// The error event's text, as SetJsonErr queues it.
std::string errorEventText(const std::string& code, int funId, const std::string& packetTag);
