#include "KeypadTexts.h"

#include <nlohmann/json.hpp>

#include "SimControlClient.h"

using json = nlohmann::json;

namespace keypads {

namespace {
constexpr unsigned long long kFirstKeypad = 2000000000ULL;
}

std::string keySnOf(size_t keypad) { return std::to_string(kFirstKeypad + keypad); }

std::string answerRequest(size_t keypad, const std::string& value, float time, int lane)
{
    return json{{"op", "keypadAnswer"},
                {"keySn", keySnOf(keypad)},
                {"value", value},
                {"time", time},
                {"lane", lane}}
        .dump();
}

std::string answerEvent(const char* fun, size_t keypad, const std::string& value,
                        const std::string& time)
{
    return json{{"baseId", kBaseId},
                {"fun", fun},
                {"infos",
                 {{"keyBattery", "2.9"},
                  {"keyNS", "0"},
                  {"keySn", keySnOf(keypad)},
                  {"keyValue", value},
                  {"time", time}}},
                {"packetTag", "0"}}
        .dump();
}

Recheck textsDue(const std::string& name, std::vector<std::vector<std::string>> lanes,
                 const char* fun, size_t copies)
{
    const std::string marker = std::string("\"fun\":\"") + fun + "\"";
    return [=](const std::vector<Received>& all, size_t from) {
        return checkTexts(name, all, from, lanes, copies, [&marker](const std::string& text) {
            return text.find(marker) != std::string::npos;
        });
    };
}

void startMode(SimControlClient& control, int mode, const std::string& keySn)
{
    control.request(
        {{"op", "startAnswerMode"}, {"baseId", kBaseId}, {"mode", mode}, {"keySn", keySn}});
}

void putOnLine(SimControlClient& control, size_t count)
{
    json list = json::array();
    for (size_t k = 0; k < count; ++k) list.push_back({{"baseId", kBaseId}, {"keySn", keySnOf(k)}});
    control.request({{"op", "setState"}, {"keypads", list}});
}

}  // namespace keypads
