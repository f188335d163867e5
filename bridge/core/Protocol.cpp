#include "core/Protocol.h"

#include <cstdio>
#include <new>

#include "core/DropReport.h"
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

bool queueEvent(const json& event)
{
    TxText text;
    try {
        text = eventText(event);
    } catch (const json::type_error&) {
        return false;
    }
    pushTx(std::move(text));
    return true;
}

std::string errorEventText(const std::string& code, int funId, const std::string& packetTag)
{
    char funIdText[16];
    std::snprintf(funIdText, sizeof(funIdText), "%X", static_cast<unsigned>(funId));
    const json event = {{"fun", "error"},
                        {"infos", {{"code", code}, {"funId", funIdText}, {"jsonErr", 0}}},
                        {"packetTag", packetTag}};
    // The tag is the peer's own text: keep the event even if it is not UTF-8.
    return dumpLenient(event);
}

void SetJsonErr(const std::string& code, int funId, const std::string& packetTag)
{
    // An error event always has its "fun", so it is always logged. It is
    // often sent from a catch: no memory drops it and throws no further.
    try {
        pushTx(errorEventText(code, funId, packetTag), TxLog::Logged);
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Event);
    }
}
