#include "core/Protocol.h"

#include <cstdio>
#include <utility>

#include "core/SharedRecords.h"

std::string dumpCompact(const json& value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::strict);
}

std::string dumpLenient(const json& value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool isLoggedEvent(const json& event)
{
    const auto fun = event.find("fun");
    return fun != event.end() && !fun->is_null() && *fun != "answerVoiceStream";
}

TxText eventText(const json& event)
{
    return {dumpCompact(event), isLoggedEvent(event) ? TxLog::Logged : TxLog::Unlogged};
}

namespace {
template <typename Event>
bool queueStrict(Event&& event)
{
    TxText text;
    try {
        text = eventText(std::forward<Event>(event));
    } catch (const json::type_error&) {
        return false;
    }
    pushTx(std::move(text));
    return true;
}
}  // namespace

bool queueEvent(const json& event) { return queueStrict(event); }
bool queueEvent(EventEnvelope event) { return queueStrict(std::move(event)); }

TxText eventText(EventEnvelope event, BadUtf8 bad)
{
    json root = std::move(event.extras);
    if (event.fun) root["fun"] = std::move(*event.fun);
    if (event.baseId) root["baseId"] = std::move(*event.baseId);
    if (event.packetTag) root["packetTag"] = std::move(*event.packetTag);
    if (event.infos) root["infos"] = std::move(*event.infos);
    if (bad == BadUtf8::Throw) return eventText(root);
    return {dumpLenient(root), isLoggedEvent(root) ? TxLog::Logged : TxLog::Unlogged};
}

std::string errorEventText(const std::string& code, int funId, const std::string& packetTag)
{
    char funIdText[16];
    std::snprintf(funIdText, sizeof(funIdText), "%X", static_cast<unsigned>(funId));
    EventEnvelope event;
    event.fun = "error";
    event.infos = json{{"code", code}, {"funId", funIdText}, {"jsonErr", 0}};
    event.packetTag = packetTag;
    // The tag is the peer's own text: keep the event even if it is not UTF-8.
    return eventText(event, BadUtf8::Replace).text;
}

void SetJsonErr(const std::string& code, int funId, const std::string& packetTag)
{
    // An error event always has its "fun", so it is always logged.
    pushTx(errorEventText(code, funId, packetTag), TxLog::Logged);
}
