#include "core/TrafficLog.h"

#include "core/Protocol.h"
#include "sdk/VX_SDK.h"

namespace {

// Fields whose values never reach the traffic log: the command or event
// ("fun"), the container that holds the field, and its key. Commands carry
// their values in "params", the events that answer them in "infos".
struct SecretField {
    const char* fun;
    const char* container;
    const char* key;
};

constexpr SecretField kSecretFields[] = {
    {"writeKeyboardLoginPW", "params", "value"},
    {"baseStationKeyboardLoginPW", "infos", "value"},
    {"writeBaseStationVotePassWord", "params", "value"},
    {"checkVotePassWord", "params", "value"},
    {"baseStationVotePassWord", "infos", "value"},
    {"writeBaseStationAES", "params", "value"},
    {"baseStationAES", "infos", "value"},
};

constexpr const char* kMask = "***";

// Cheap test first, so that ordinary traffic is never parsed: a listed name
// must appear as it is, or be hidden behind a \u escape.
bool mayHoldSecret(const std::string& text)
{
    if (text.find("\\u") != std::string::npos) return true;
    for (const SecretField& field : kSecretFields)
        if (text.find(field.fun) != std::string::npos) return true;
    return false;
}

// Masks the listed fields of one document; true when anything was masked.
bool maskFields(json& document)
{
    const auto fun = document.find("fun");
    if (fun == document.end() || !fun->is_string()) return false;
    bool masked = false;
    for (const SecretField& field : kSecretFields) {
        if (*fun != field.fun) continue;
        const auto container = document.find(field.container);
        if (container == document.end() || !container->is_object()) continue;
        const auto value = container->find(field.key);
        if (value == container->end()) continue;
        *value = kMask;
        masked = true;
    }
    return masked;
}

}  // namespace

std::string maskSecrets(const std::string& text)
{
    if (!mayHoldSecret(text)) return text;
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !maskFields(document)) return text;
    return dumpLenient(document);
}

void logTraffic(const char* prefix, const std::string& text)
{
    LogTxt_WS((prefix + maskSecrets(text)).c_str());
}
