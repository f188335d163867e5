#include "commands/common/RequestReader.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>

#include <QString>

#include "util/Numbers.h"
#include "util/TextHelpers.h"

namespace cmd {

// ---------------------------------------------------------------- failures

const char* Rejected::what() const noexcept { return "parameter rejected"; }

void reject() { throw Rejected(); }

// ---------------------------------------------------------------- envelope

std::string readTag(const json& command) { return command.at("packetTag").get<std::string>(); }

std::string storeCommandTag(const json& command, PacketTagSlot slot)
{
    std::string tag = readTag(command);
    storeTag(slot, tag);
    return tag;
}

const json& memberOrNull(const json& holder, const char* key)
{
    // Static, because the function returns a reference and a local null would dangle. A key that
    // is found is returned as a reference into holder, which must outlive its use.
    static const json kAbsent;
    const auto found = holder.find(key);
    return found == holder.end() ? kAbsent : *found;
}

json echoedTag(const json& command) { return memberOrNull(command, "packetTag"); }

int readNumber(const json& value, BaseIdTypes types)
{
    if (types == BaseIdTypes::NumbersAndBooleans && value.is_boolean()) return value ? 1 : 0;
    return jsonInt(value);
}

int readBaseId(const json& command, BaseIdTypes types)
{
    return readNumber(command.at("baseId"), types);
}

uint8_t readBaseIdByte(const json& command, BaseIdTypes types)
{
    return low8(readBaseId(command, types));
}

// ---------------------------------------------------------------- numbers

int checkRange(int value, unsigned low, unsigned high)
{
    // The cast turns -1 into 4294967295, so one unsigned comparison also refuses negative values
    // for a limit such as 255.
    const unsigned asUnsigned = static_cast<unsigned>(value);
    if (asUnsigned < low || asUnsigned > high) reject();
    return value;
}

// ---------------------------------------------------------------- members

// Keys are looked up as views, with no text built for them.
bool ObjectReader::has(const char* key) const
{
    if (!m_object->is_object()) throw std::invalid_argument("not a JSON object");
    const auto found = m_object->find(std::string_view(key));
    return found != m_object->end() && !found->is_null();
}

const json& ObjectReader::at(const char* key) const { return m_object->at(std::string_view(key)); }

std::string ObjectReader::text(const char* key) const { return at(key).get<std::string>(); }

std::optional<std::string> ObjectReader::optionalText(const char* key) const
{
    if (!has(key)) return std::nullopt;
    return text(key);
}

int ObjectReader::integer(const char* key) const { return leadingInt(text(key)); }

uint8_t ObjectReader::byte(const char* key) const { return low8(integer(key)); }

uint16_t ObjectReader::word(const char* key) const { return low16(integer(key)); }

int ObjectReader::ranged(const char* key, unsigned low, unsigned high) const
{
    return checkRange(integer(key), low, high);
}

namespace {
const json& paramsOf(const json& command)
{
    static const json noMembers = json::object();
    const json& params = memberOrNull(command, "params");
    return params.is_null() ? noMembers : params;
}
}  // namespace

Params::Params(const json& command) : ObjectReader(paramsOf(command)) {}

// ---------------------------------------------------------------- device texts

std::optional<uint8_t> textLength(size_t bytes, Length rule)
{
    // WithNul accepts at most 254 bytes, since 254 + 1 = 255; WithoutNul accepts 255.
    const size_t length = bytes + (rule == Length::WithNul ? 1 : 0);
    if (length > std::numeric_limits<uint8_t>::max()) return std::nullopt;
    return static_cast<uint8_t>(length);
}

DeviceText deviceText(const std::string& utf8, Length rule)
{
    DeviceText text;
    text.gbk = utf8ToGbk(utf8);
    // Measured after the conversion, because GBK and UTF-8 sizes differ: a common Chinese
    // character takes three bytes in UTF-8 and two in GBK.
    const std::optional<uint8_t> length = textLength(text.gbk.size(), rule);
    if (!length) reject();
    text.length = *length;
    return text;
}

// ---------------------------------------------------------------- codes

std::array<uint8_t, 4> hexCode(const std::string& text)
{
    const std::string gbk = utf8ToGbk(text);
    std::array<uint8_t, 4> code{};
    for (size_t i = 0; i < code.size(); ++i) {
        const size_t at = 2 * i;
        // "A1B2C" gives A1, B2, 0C, 00: the lone last digit is read by itself and the missing pair
        // stays 0. Characters after the eighth are ignored.
        if (at >= gbk.size()) break;
        const std::string pair = gbk.substr(at, 2);
        code[i] = low8(std::strtol(pair.c_str(), nullptr, 16));
    }
    return code;
}

uint16_t hexWord(const std::string& text)
{
    // "12345" keeps its low bits, 0x2345, while "80000000" exceeds a 32-bit int and so gives 0.
    return low16(QString::fromStdString(text).toInt(nullptr, 16));
}

// ---------------------------------------------------------------- keypads

KeypadListReader::KeypadListReader(const json& holder, const char* key)
    : m_list(&memberOrNull(holder, key))
{
}

size_t KeypadListReader::count() const
{
    if (m_list->is_null()) return 0;
    if (m_list->is_array() || m_list->is_object()) return m_list->size();
    return 1;
}

const json& KeypadListReader::entry(size_t index) const
{
    if (!m_list->is_array())
        throw std::invalid_argument("keypad list cannot be addressed by index");
    return m_list->at(index);
}

Entries KeypadListReader::entries() const
{
    Entries all;
    for (size_t i = 0, n = count(); i < n; ++i) all.push_back(entry(i));
    return all;
}

unsigned long long keySnOf(const json& entry, const char* key)
{
    const auto keySn = parseKeySn(entry.at(key).get<std::string>());
    if (!keySn) reject();
    return *keySn;
}

}  // namespace cmd
