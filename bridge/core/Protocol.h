// The event side of the protocol: compact JSON texts with keys in ascending
// byte order, queued on WebS_Tx_Q, and the error event.
#pragma once

#include <optional>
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

// The members of an event's envelope; a member left out is absent.
struct EventEnvelope {
    std::optional<std::string> fun;
    std::optional<json> baseId;
    std::optional<std::string> packetTag;
    std::optional<json> infos;
    json extras = json::object();  // further members of the root ("baseSn")
};

// How a text that is not UTF-8 is written: thrown at, or with U+FFFD.
enum class BadUtf8 { Throw, Replace };

// The one writer of events: the envelope's compact text and whether the send
// thread logs it.
TxText eventText(EventEnvelope event, BadUtf8 bad = BadUtf8::Throw);
bool queueEvent(EventEnvelope event);

void SetJsonErr(const std::string& code, int funId, const std::string& packetTag);

// The error event's text, as SetJsonErr queues it.
std::string errorEventText(const std::string& code, int funId, const std::string& packetTag);
