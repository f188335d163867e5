// The one keypad fan-out of the configuration and answer-mode commands: a
// request for the whole base station, or one for each keypad the command
// lists, each keypad on the base station the on-line list names for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/common/RequestReader.h"
#include "core/Protocol.h"

namespace cmd {

// One listed keypad as a request addresses it.
struct ListedKeypad {
    std::string keySnText;         // "keySn" as the command gave it
    unsigned long long keySn = 0;  // its serial (0 for Serial::TextOnly)
    int baseId = 0;                // the on-line list's base, else the fallback, full width
    uint8_t base() const { return low8(baseId); }
};

// One entry of a list in "params" (keySnOf) whose base is the on-line list's,
// else the command's "baseId" (readBaseId), read only then.
ListedKeypad keypadOf(const json& entry, const json& command);

struct FanOut {
    enum class Base {
        Read,       // "baseId" is read before the entries and is their fallback
        PerKeypad,  // read as each entry's fallback only, never for the whole base
        Unread,     // never read; the fallback is 0
    };
    enum class Serial {
        Checked,   // "keySn" must name one keypad (keySnOf), else the command fails there
        TextOnly,  // only the text is looked up (nothing is sent to the keypad)
    };
    // The member of the command that holds the list ("params" for the
    // commands that carry it there).
    const char* listKey = "keySnList";
    Base base = Base::Read;
    Serial serial = Serial::Checked;
    // The whole-base request goes to base station 0, not to "baseId".
    bool wholeBaseZero = false;
    // The JSON types "baseId" is read with.
    BaseIdTypes baseIdTypes = BaseIdTypes::Numbers;
};

// Count below 1 (the list missing, null, [] or {}): whole(baseId), baseId 0
// unless Base::Read. Otherwise each(keypad) for index 0 to count - 1, in
// order, the base from resolveKeypadBase(keySn text, fallback). A list given
// as an object with members or as a single value fails at its first element;
// so does an element that is not an object, a "keySn" that is not a text or,
// with Serial::Checked, one that names no single keypad. A failure ends the
// fan-out after the calls for the elements before it.
void fanOut(const json& command, const FanOut& how, const std::function<void(int baseId)>& whole,
            const std::function<void(const ListedKeypad&)>& each);

// fanOut with one request for both paths: request(base, 0) for the whole base
// station (the low 8 bits of "baseId", or 0) and request(keypad.base(),
// keypad.keySn) for each listed keypad.
using KeypadRequest = std::function<void(uint8_t base, unsigned long long keySn)>;
void fanOutRequests(const json& command, const FanOut& how, const KeypadRequest& request);

}  // namespace cmd
