#include "core/TrafficLog.h"

#include "core/BoundedJson.h"
#include "core/PeerLimits.h"
#include "core/Protocol.h"
#include "sdk/VX_SDK.h"

namespace {

// Commands and events that carry a secret. Whatever shape a peer gives them,
// nothing inside their "params" (commands) or "infos" (events) is logged.
constexpr const char* kSecretFuns[] = {
    "writeKeyboardLoginPW", "baseStationKeyboardLoginPW", "writeBaseStationVotePassWord",
    "checkVotePassWord",    "baseStationVotePassWord",    "writeBaseStationAES",
    "baseStationAES",
};

constexpr const char* kSecretContainers[] = {"params", "infos"};

constexpr const char* kMask = "***";

// Cheap test first, so that ordinary traffic is never parsed: a listed name
// must appear as it is, or be hidden behind a \u escape.
bool mayHoldSecret(const std::string& text)
{
    if (text.find("\\u") != std::string::npos) return true;
    for (const char* fun : kSecretFuns)
        if (text.find(fun) != std::string::npos) return true;
    return false;
}

bool isSecretFun(const json& document)
{
    const auto fun = document.find("fun");
    if (fun == document.end() || !fun->is_string()) return false;
    for (const char* name : kSecretFuns)
        if (*fun == name) return true;
    return false;
}

// Every value inside, at any depth, becomes the mask; keys and shape stay.
void maskAll(json& value)
{
    if (value.is_structured()) {
        for (json& inner : value) maskAll(inner);
    } else if (!value.is_null()) {
        value = kMask;
    }
}

bool holdsSecret(const json& document) { return document.is_object() && isSecretFun(document); }

// Written from the document even when nothing was masked: the text may hold a
// second, overridden copy of a key.
std::string masked(json document)
{
    for (const char* key : kSecretContainers) {
        const auto container = document.find(key);
        if (container != document.end()) maskAll(*container);
    }
    return dumpLenient(document);
}

void writeLine(const char* prefix, const std::string& text) { LogTxt_WS((prefix + text).c_str()); }

}  // namespace

std::string maskSecrets(const std::string& text)
{
    if (!mayHoldSecret(text) || !nestingWithin(text, peerlimits::kMaxCommandDepth)) return text;
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !holdsSecret(document)) return text;
    return masked(std::move(document));
}

void logTraffic(const char* prefix, const std::string& text)
{
    writeLine(prefix, maskSecrets(text));
}

void logTraffic(const char* prefix, const std::string& text, const json& document)
{
    writeLine(prefix, holdsSecret(document) ? masked(document) : text);
}
