#include "commands/common/KeypadStateEvent.h"

#include <mutex>

#include "core/SharedRecords.h"
#include "util/Numbers.h"

namespace cmd {

const char* const kEveryKeypad = "0000000000";

EventEnvelope keypadStateEvent(const std::string& fun, int baseId, const std::string& packetTag,
                               const std::optional<std::string>& keySn, const char* state)
{
    json infos = {{"state", state}};
    if (keySn) infos["keySn"] = *keySn;
    return {fun, baseId, packetTag, std::move(infos)};
}

bool answerIfListed(const std::string& fun, const std::string& keySnText,
                    const std::string& packetTag)
{
    std::lock_guard<std::mutex> lock(hMutex_Web_KeyList_L);
    const KeyList_Type* found = Web_KeyList_L.first(keySnText);
    if (found == nullptr) return false;
    pushTx(eventText(keypadStateEvent(fun, leadingInt(found->baseId), packetTag, keySnText)));
    return true;
}

}  // namespace cmd
