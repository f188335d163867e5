// What every configuration command handler shares: storing the packet tag,
// reading "baseId", typed "params" readers, the number and code conversions,
// texts for device screens, pending-read kinds, keypad addressing and the
// error rule ("20004" with the handler's funId).
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/Protocol.h"
#include "core/Numbers.h"
#include "core/SharedRecords.h"

namespace config {

// ---------------------------------------------------------------- handler frame

// The first steps of a handler, in its order.
enum class Start {
    TagThenBase,   // store the tag, then read "baseId" (the common order)
    BaseThenTag,   // read "baseId" first: a bad one leaves the slot unchanged
    TagOnly,       // store the tag; "baseId" is not read (body gets 0)
    TagIfPresent,  // store the tag only when "packetTag" is present and not null
};

// The tag an error event carries when a standard exception ends the handler.
enum class ErrorTag {
    Command,  // "packetTag" read again from the command (a failure there escapes)
    Slot,     // the current text of the handler's slot
};

struct Handler {
    int funId;
    PacketTagSlot slot;
    Start start = Start::TagThenBase;
    ErrorTag errorTag = ErrorTag::Command;
};

// A failed range or presence check. Always reported with the tag read again
// from the command, whatever the handler's ErrorTag.
class Rejected : public std::exception {
public:
    const char* what() const noexcept override;
};
[[noreturn]] void reject();

// Runs the start steps of the handler and then body(baseId) under the error
// rule: Rejected and every standard exception queue "20004" with the funId and
// return; what was done before stays done. baseId is the command's "baseId" as
// a 32-bit integer (0 for TagOnly and TagIfPresent).
void run(const json& command, const Handler& handler, const std::function<void(int baseId)>& body);

// Stores the command's "packetTag" (a JSON string) in the slot.
void storeCommandTag(const json& command, PacketTagSlot slot);

// ---------------------------------------------------------------- numbers

inline uint8_t low8(long long value) { return static_cast<uint8_t>(value); }
inline uint16_t low16(long long value) { return static_cast<uint16_t>(value); }

using ::jsonInt;

// The command's "baseId" as jsonInt reads it.
int baseIdOf(const json& command);

// Range check on the full integer compared as unsigned (a negative number is
// out of range); rejects when outside [low, high].
int checkRange(int value, unsigned low, unsigned high);

// ---------------------------------------------------------------- params

// A copy of the command's "params". Missing or null reads as an empty object;
// reading a key of a "params" that is not an object throws.
class Params {
public:
    explicit Params(const json& command);

    // Present and not null.
    bool has(const char* key) const;
    // Required key of any JSON type.
    const json& at(const char* key) const;
    // Required JSON string.
    std::string text(const char* key) const;
    // Required decimal text read as atoi does, saturated to the int range.
    int integer(const char* key) const;
    // Low 8 / 16 bits of integer(key).
    uint8_t byte(const char* key) const;
    uint16_t word(const char* key) const;
    // integer(key) checked as checkRange does.
    int ranged(const char* key, unsigned low, unsigned high) const;

    const json& value() const { return m_params; }

private:
    json m_params;
};

// ---------------------------------------------------------------- codes

// A 32-bit code of 8 hexadecimal digits as 4 bytes in text order. The text
// goes through utf8ToGbk, then each character pair (0-1, 2-3, 4-5, 6-7) is read
// as strtol with base 16 reads it; a missing pair gives 0.
std::array<uint8_t, 4> hexCode(const std::string& text);

// A 16-bit code: QString::toInt with base 16 (0 when not a hexadecimal
// number), low 16 bits.
uint16_t hexWord(const std::string& text);

// ---------------------------------------------------------------- device texts

enum class Length {
    WithNul,     // GBK byte count + 1
    WithoutNul,  // GBK byte count
};

// A text for a base-station or keypad screen, in GBK, with its 8-bit length.
struct DeviceText {
    std::string gbk;  // c_str() is the NUL-terminated buffer handed to the SDK
    uint8_t length = 0;
    const char* data() const { return gbk.c_str(); }
};

// Converts to GBK and takes its length by the rule; a length that does not fit
// 8 bits is rejected (never passed wrapped).
DeviceText deviceText(const std::string& utf8, Length rule);

// ---------------------------------------------------------------- pending reads

// Queues the kind once when the SDK accepted the request.
void queueIfAccepted(bool accepted, PendingReadQueue& queue, int kind);
// Queues the kind count times, one push after another; none for 0 or less.
void queueCount(int count, PendingReadQueue& queue, int kind);

// The plain reads: store the tag, read "baseId", one request with its low 8
// bits, then the kind as the result says.
void simpleRead(const json& command, const Handler& handler, bool (*request)(uint8_t),
                PendingReadQueue& queue, int kind);
void simpleRead(const json& command, const Handler& handler, int (*request)(uint8_t),
                PendingReadQueue& queue, int kind);
// A read whose result is not used.
void simpleRead(const json& command, const Handler& handler, bool (*request)(uint8_t));

// ---------------------------------------------------------------- keypads

// The entries of a keypad list (holder[key]): missing, null, an empty array or
// an empty object have none; an array has its elements; anything else throws
// (its entries cannot be addressed by index).
std::vector<json> listEntries(const json& holder, const char* key);

struct KeypadTarget {
    std::string keySnText;       // "keySn" as the command gave it
    unsigned long long keySn = 0;
    uint8_t baseId = 0;
};

// Reads entry[key] (a JSON string) as one keypad's serial: refused (Rejected)
// unless parseKeySn accepts it, so serial 0 never goes out.
unsigned long long keySnOf(const json& entry, const char* key = "keySn");

// The base of a keypad: the first Web_KeyList_L entry whose serial text equals
// keySnText, else fallbackBaseId; low 8 bits.
uint8_t keypadBase(const std::string& keySnText, int fallbackBaseId);

// keySnOf and keypadBase of one entry.
KeypadTarget keypadTarget(const json& entry, int fallbackBaseId);

}  // namespace config
