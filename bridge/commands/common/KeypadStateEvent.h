// The event a handler builds itself to report on keypads, instead of (or
// besides) a base station's later answer:
// {"baseId","fun","infos":{"keySn","state"},"packetTag"}.
#pragma once

#include <optional>
#include <string>

#include "core/Protocol.h"

namespace cmd {

// The serial text of the events that concern every keypad of a base station.
extern const char* const kEveryKeypad;

// The event; state is "OK" or "FAIL". "keySn" is there only where the event
// concerns one keypad (or every keypad: kEveryKeypad).
EventEnvelope keypadStateEvent(const std::string& fun, int baseId, const std::string& packetTag,
                               const std::optional<std::string>& keySn, const char* state = "OK");

// Queues the "OK" event for a keypad found in Web_KeyList_L, with the base of
// its entry; the push happens while the list's mutex is held (the list's mutex
// comes before the send queue's). False when the keypad is not listed.
bool answerIfListed(const std::string& fun, const std::string& keySnText,
                    const std::string& packetTag);

}  // namespace cmd
