/*
 * Turns JSON configuration commands into typed values and SDK requests under one error rule. run()
 * executes the start steps and the handler body inside a single try block, so the readers and
 * converters report bad input by throwing, and run() turns that into one "20004" event. The
 * simpleRead overloads build on run() and record what the SDK accepted in the caller's pending
 * queue. Keypad addressing checks the serial first and then looks up the base, with a fallback
 * from the caller.
 */
#include "commands/config/ConfigFrame.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <QString>

#include "core/Numbers.h"
#include "core/TextHelpers.h"

namespace config {

// ---------------------------------------------------------------- handler frame

const char* Rejected::what() const noexcept { return "parameter rejected"; }

void reject() { throw Rejected(); }

void storeCommandTag(const json& command, PacketTagSlot slot)
{
    storeTag(slot, command.at("packetTag").get<std::string>());
}

namespace {
std::string commandTag(const json& command) { return command.at("packetTag").get<std::string>(); }

int startSteps(const json& command, const Handler& handler)
{
    // The order decides what the slot holds after a bad "baseId": with TagThenBase the new tag is
    // already stored, with BaseThenTag the previous one remains and is what ErrorTag::Slot would
    // report.
    switch (handler.start) {
    case Start::TagThenBase:
        storeCommandTag(command, handler.slot);
        return baseIdOf(command);
    case Start::BaseThenTag: {
        const int baseId = baseIdOf(command);
        storeCommandTag(command, handler.slot);
        return baseId;
    }
    case Start::TagOnly:
        storeCommandTag(command, handler.slot);
        return 0;
    case Start::TagIfPresent: {
        const auto tag = command.find("packetTag");
        // get<std::string>() throws on null, so null is skipped like a missing member and the slot
        // keeps its earlier text.
        if (tag != command.end() && !tag->is_null())
            storeTag(handler.slot, tag->get<std::string>());
        return 0;
    }
    }
    return 0;
}
}  // namespace

void run(const json& command, const Handler& handler, const std::function<void(int baseId)>& body)
{
    try {
        // The start steps are evaluated as the argument, so body begins only after they succeed.
        // Rejected derives from std::exception and must be caught first, or a rejection would
        // follow the handler's ErrorTag.
        body(startSteps(command, handler));
    } catch (const Rejected&) {
        SetJsonErr("20004", handler.funId, commandTag(command));
    } catch (const std::exception&) {
        const std::string tag = handler.errorTag == ErrorTag::Slot ? tagOf(handler.slot)
                                                                   : commandTag(command);
        SetJsonErr("20004", handler.funId, tag);
    }
}

// ---------------------------------------------------------------- numbers

int baseIdOf(const json& command) { return jsonInt(command.at("baseId")); }

int checkRange(int value, unsigned low, unsigned high)
{
    // The conversion lets one comparison catch negatives: with low 1 and high 4, -1 becomes
    // 4294967295 and is rejected.
    const unsigned asUnsigned = static_cast<unsigned>(value);
    if (asUnsigned < low || asUnsigned > high) reject();
    return value;
}

// ---------------------------------------------------------------- params

namespace {
json paramsOf(const json& command)
{
    const auto params = command.find("params");
    if (params == command.end() || params->is_null()) return json::object();
    return *params;
}
}  // namespace

// Keep the parentheses: with braces, the JSON library can take the value as an initializer list
// and wrap it in a one-element array.
Params::Params(const json& command) : m_params(paramsOf(command)) {}

bool Params::has(const char* key) const
{
    // find() on a non-object returns end() instead of throwing, so without this check an array in
    // "params" would look like a missing key.
    if (!m_params.is_object()) throw std::invalid_argument("params is not an object");
    const auto found = m_params.find(key);
    return found != m_params.end() && !found->is_null();
}

const json& Params::at(const char* key) const { return m_params.at(key); }

std::string Params::text(const char* key) const { return at(key).get<std::string>(); }

// The member must be a JSON string: "5" in quotes is read, a bare number 5 throws.
int Params::integer(const char* key) const { return leadingInt(text(key)); }

// Narrowing happens after the conversion and without a range check: "300" gives 44 and "-1" gives
// 255.
uint8_t Params::byte(const char* key) const { return low8(integer(key)); }

uint16_t Params::word(const char* key) const { return low16(integer(key)); }

int Params::ranged(const char* key, unsigned low, unsigned high) const
{
    // The check runs on the full integer. Narrowed first, "257" would become 1 and pass a range of
    // 1 to 4.
    return checkRange(integer(key), low, high);
}

// ---------------------------------------------------------------- codes

std::array<uint8_t, 4> hexCode(const std::string& text)
{
    const std::string gbk = utf8ToGbk(text);
    std::array<uint8_t, 4> code{};
    for (size_t i = 0; i < code.size(); ++i) {
        const size_t at = 2 * i;
        // substr() throws once its start is past the end, so the loop stops here and the remaining
        // bytes keep their initial 0. "0A1BF" gives 0A, 1B, 0F, 00; characters after the eighth
        // are ignored.
        if (at >= gbk.size()) break;
        const std::string pair = gbk.substr(at, 2);
        code[i] = low8(std::strtol(pair.c_str(), nullptr, 16));
    }
    return code;
}

uint16_t hexWord(const std::string& text)
{
    // "12345" gives 0x2345, but "80000000" does not fit an int, so toInt returns 0.
    return low16(QString::fromStdString(text).toInt(nullptr, 16));
}

// ---------------------------------------------------------------- device texts

DeviceText deviceText(const std::string& utf8, Length rule)
{
    DeviceText text;
    text.gbk = utf8ToGbk(utf8);
    // Computed as size_t so that the limit is tested before narrowing. With the NUL counted, 254
    // GBK bytes still fit; 255 would make 256, which wraps to 0 in 8 bits.
    const size_t length = text.gbk.size() + (rule == Length::WithNul ? 1 : 0);
    if (length > std::numeric_limits<uint8_t>::max()) reject();
    text.length = static_cast<uint8_t>(length);
    return text;
}

// ---------------------------------------------------------------- pending reads

void queueIfAccepted(bool accepted, PendingReadQueue& queue, int kind)
{
    if (accepted) queue.push(kind);
}

void queueCount(int count, PendingReadQueue& queue, int kind)
{
    for (int i = 0; i < count; ++i) queue.push(kind);
}

void simpleRead(const json& command, const Handler& handler, bool (*request)(uint8_t),
                PendingReadQueue& queue, int kind)
{
    // The overload follows the return type of request. Capturing by reference is fine because
    // run() calls the body before it returns.
    run(command, handler, [&](int baseId) { queueIfAccepted(request(low8(baseId)), queue, kind); });
}

void simpleRead(const json& command, const Handler& handler, int (*request)(uint8_t),
                PendingReadQueue& queue, int kind)
{
    run(command, handler, [&](int baseId) { queueCount(request(low8(baseId)), queue, kind); });
}

void simpleRead(const json& command, const Handler& handler, bool (*request)(uint8_t))
{
    run(command, handler, [&](int baseId) { request(low8(baseId)); });
}

// ---------------------------------------------------------------- keypads

std::vector<json> listEntries(const json& holder, const char* key)
{
    const auto list = holder.find(key);
    if (list == holder.end() || list->is_null()) return {};
    if (list->is_array()) return list->get<std::vector<json>>();
    if (list->is_object() && list->empty()) return {};
    // Throwing keeps a malformed list from being taken for an empty one.
    throw std::invalid_argument("keypad list cannot be addressed by index");
}

unsigned long long keySnOf(const json& entry, const char* key)
{
    // A missing or non-string serial throws from the JSON library and follows the handler's
    // ErrorTag; a text that parseKeySn refuses goes through reject() instead.
    const auto keySn = parseKeySn(entry.at(key).get<std::string>());
    if (!keySn) reject();
    return *keySn;
}

uint8_t keypadBase(const std::string& keySnText, int fallbackBaseId)
{
    return low8(resolveKeypadBase(keySnText, fallbackBaseId));
}

KeypadTarget keypadTarget(const json& entry, int fallbackBaseId)
{
    KeypadTarget target;
    target.keySn = keySnOf(entry);
    target.keySnText = entry.at("keySn").get<std::string>();
    target.baseId = keypadBase(target.keySnText, fallbackBaseId);
    return target;
}

}  // namespace config
