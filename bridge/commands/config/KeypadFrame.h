// Keypad-specific pieces shared by the keypad parameter, keypad text and white
// list commands: members of keypad entries, the keypad's base station, the
// commands' own answers and the white-list text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/config/ConfigFrame.h"
#include "core/Protocol.h"

namespace config {

// The serial text of the bridge's own answers that address every keypad.
extern const char* const kEveryKeypad;

// A member of a keypad entry (which must be an object): present and not null
// counts as given; a given member must be a JSON string.
std::optional<std::string> optionalText(const json& entry, const char* key);
// A required JSON string member of a keypad entry.
std::string requiredText(const json& entry, const char* key);

// The keypad of an entry ("keySn" as keySnOf reads it) and its base: the first
// Web_KeyList_L entry whose serial text equals "keySn"; only when none matches
// is the command's "baseId" read. Low 8 bits.
KeypadTarget keypadOf(const json& entry, const json& command);

// The event a command answers itself with:
// {"baseId","fun","infos":{"keySn","state":"OK"},"packetTag"}.
json selfAnswer(const std::string& fun, int baseId, const std::string& packetTag,
                const std::string& keySn);

// Queues the self answer for a keypad found in Web_KeyList_L, with the base of
// its entry; the push happens while the list's mutex is held (the list's mutex
// comes before the send queue's). False when the keypad is not listed.
bool answerIfListed(const std::string& fun, const std::string& keySnText,
                    const std::string& packetTag);

// The white-list text of keypad entries: each "keySn" (a JSON string of
// decimal digits) as plain decimal, joined with ","; serial 0 is left out;
// any other text that is not one keypad's serial is rejected.
std::string whiteListText(const std::vector<json>& entries);

}  // namespace config
