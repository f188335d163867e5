// The one reader of command values, used by every command family: the inline
// commands, the configuration commands and the answer-mode commands. It reads;
// it never reports. How a failure reaches the peer is the family's choice:
//
//   - An inline command lets every failure leave it; the dispatcher answers
//     "10001" (funId 0, tag "0").
//   - A configuration or answer-mode handler runs its body through cmd::run
//     (HandlerFrame.h), which turns every failure into "20004" with the
//     handler's funId and the tag read again from the command.
//
// Two kinds of failure leave a reader:
//   - cmd::Rejected: a value was read but fails a check (a range, a text too
//     long for its 8-bit length, a serial that names no single keypad), or the
//     handler called cmd::reject() itself.
//   - any other std::exception: a value is missing or has the wrong JSON type
//     (nlohmann's type_error and out_of_range, std::invalid_argument).
//
// The shape of a handler, in the order its steps must run (a sketch; the
// keys and ranges are each command's own):
//
//     cmd::run(command, {funId, slot, cmd::Start::TagOnly}, [&](int) {
//         const cmd::Params params(command);
//         const int mode = params.ranged("mode", 1, 10);        // atoi text, checked
//         const auto tip = params.optionalText("tipTitle");     // missing or null: absent
//         const cmd::DeviceText title = cmd::deviceText(tip.value_or(""), cmd::Length::WithoutNul);
//         cmd::fanOutRequests(command, {}, [&](uint8_t base, unsigned long long keySn) {
//             /* one request for the base (keySn 0) or for each listed keypad */
//         });                                                   // KeypadFanOut.h
//     });
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Protocol.h"
#include "core/SharedRecords.h"

namespace cmd {

// ================================================================ failures

// A value that was read but failed its check.
class Rejected : public std::exception {
public:
    const char* what() const noexcept override;
};
[[noreturn]] void reject();

// ================================================================ envelope

// "packetTag", which must be a JSON string.
std::string readTag(const json& command);

// Reads "packetTag" (a JSON string) and stores it in the slot, holding
// hMutex_Json_PacketTag for the store only; returns the tag. Handlers call it
// before any check, so that a command that fails later has still replaced
// the slot's tag. A tag that cannot be read throws before the slot is written.
std::string storeCommandTag(const json& command, PacketTagSlot slot);

// holder[key] as it came, of whatever JSON type; null when the key is missing
// or holder is not an object.
const json& memberOrNull(const json& holder, const char* key);

// "packetTag" as it came, of whatever JSON type; null when absent. For the
// answers that echo the tag without reading it ("heartBeat", "exit").
json echoedTag(const json& command);

// The JSON types a "baseId" may have. Inline and configuration commands take
// numbers only; the answer-mode commands also read true and false as 1 and 0.
enum class BaseIdTypes {
    Numbers,
    NumbersAndBooleans,
};

// A JSON number (or, where the types allow it, a boolean as 1 or 0) read as
// readBaseId reads "baseId"; for the other values that travel as JSON
// numbers (an exam number, a display mode).
int readNumber(const json& value, BaseIdTypes types);

// "baseId" read as a signed 32-bit integer, the rule of most handlers: a JSON
// number (an integer keeps its low 32 bits, a fraction is cut off toward zero,
// a value beyond 64 bits saturates first), or a boolean where the types allow
// it; any other JSON type (a string, array, object or null) throws. Only its
// low 8 bits reach the SDK: pass low8(readBaseId(command)), so 300 addresses
// base station 44. The dispatcher has already put 0 in place of a missing one.
int readBaseId(const json& command, BaseIdTypes types = BaseIdTypes::Numbers);

// "baseId" read directly as an unsigned 8-bit value: the same JSON types are
// accepted, the value is its low 8 bits at once.
uint8_t readBaseIdByte(const json& command, BaseIdTypes types = BaseIdTypes::Numbers);

// ================================================================ numbers

// The low bits of an integer, as the SDK's narrower arguments take it.
inline uint8_t low8(long long value) { return static_cast<uint8_t>(value); }
inline uint16_t low16(long long value) { return static_cast<uint16_t>(value); }

// A range check on the full integer compared as unsigned, both ends included
// (a negative number is out of range); returns value, rejects when outside
// [low, high].
int checkRange(int value, unsigned low, unsigned high);

// ================================================================ members

// The members of one JSON object: "params", or one entry of a keypad list.
// Reading a key of a value that is not an object throws. It reads the object
// in place, so the object must outlive it.
class ObjectReader {
public:
    explicit ObjectReader(const json& object) : m_object(&object) {}
    explicit ObjectReader(json&&) = delete;

    // Present and not null.
    bool has(const char* key) const;
    // Required key of any JSON type.
    const json& at(const char* key) const;
    // Required JSON string.
    std::string text(const char* key) const;
    // Absent when missing or null; when present it must be a JSON string.
    std::optional<std::string> optionalText(const char* key) const;
    // Required decimal text read as atoi does (leading white space and a sign
    // allowed, reading stops at the first other character, no digits gives 0:
    // "12abc" is 12, "" and "x" are 0), saturated to the int range.
    int integer(const char* key) const;
    // Low 8 / 16 bits of integer(key), for an SDK argument of that width.
    uint8_t byte(const char* key) const;
    uint16_t word(const char* key) const;
    // integer(key) checked as checkRange does.
    int ranged(const char* key, unsigned low, unsigned high) const;

    const json& value() const { return *m_object; }

private:
    const json* m_object;
};

// The command's "params", read in place: missing or null reads as an object
// without members (so its required keys are missing); present but not an
// object, every key read from it throws.
class Params : public ObjectReader {
public:
    explicit Params(const json& command);
    explicit Params(json&&) = delete;
};

// ================================================================ device texts

// How a text's 8-bit length argument counts its bytes.
enum class Length {
    WithNul,     // byte count + 1 (the terminating NUL counted)
    WithoutNul,  // byte count
};

// The one length rule of texts handed to the SDK with a length: the count by
// the rule, when it fits 8 bits; nothing otherwise. A text that does not fit
// is refused rather than passed with a wrapped length.
std::optional<uint8_t> textLength(size_t bytes, Length rule);

// A text for a base-station or keypad screen, in GBK, with its 8-bit length.
struct DeviceText {
    std::string gbk;  // c_str() is the NUL-terminated buffer handed to the SDK
    uint8_t length = 0;
    const char* data() const { return gbk.c_str(); }
};

// Converts the UTF-8 text to GBK (utf8ToGbk) and takes its length by the
// rule; rejects a text whose length does not fit (textLength). A tip title,
// for example, is deviceText(tip.value_or(""), Length::WithoutNul): the empty
// text has length 0.
DeviceText deviceText(const std::string& utf8, Length rule);

// ================================================================ codes

// A 32-bit code of 8 hexadecimal digits as 4 bytes in text order. The text
// goes through utf8ToGbk, then each character pair (0-1, 2-3, 4-5, 6-7) is read
// as strtol with base 16 reads it; a missing pair gives 0.
std::array<uint8_t, 4> hexCode(const std::string& text);

// A 16-bit code: QString::toInt with base 16 (0 when not a hexadecimal
// number), low 16 bits.
uint16_t hexWord(const std::string& text);

// ================================================================ keypads

// Entries of a JSON array, read in place.
using Entries = std::vector<std::reference_wrapper<const json>>;

// A keypad list read in place: holder[key], where holder is the command (its
// "keySnList") or its "params" (commands that carry the list there).
class KeypadListReader {
public:
    KeypadListReader(const json& holder, const char* key);
    KeypadListReader(json&&, const char*) = delete;

    // 0 when missing or null, the members of an object, the elements of an
    // array, 1 for a text, number or boolean. Below 1 a command makes its
    // whole-base call.
    size_t count() const;
    // The element at index (below count()). A list given as an object or as
    // a single value throws here, at its first element.
    const json& entry(size_t index) const;
    // entry(0) to entry(count() - 1): the whole list, or the failure of its
    // first element when it cannot be addressed by index.
    Entries entries() const;

private:
    const json* m_list;
};

// entry[key] (a JSON string) as one keypad's serial, by parseKeySn: all
// decimal digits, within 64 bits, not 0 ("0012" is 12). Anything else is
// rejected, so serial 0, which would address every keypad, never goes out.
// An entry that is not an object, or a key that is missing or not a text,
// throws.
unsigned long long keySnOf(const json& entry, const char* key = "keySn");

}  // namespace cmd
