/*
 * Reads members of keypad entries, works out each keypad's base station, and builds the bridge's
 * own answers and the white-list text. The member readers throw on badly shaped entries and leave
 * the error report to the code that runs the handler. Self answers depend on the shared
 * Web_KeyList_L, whose mutex is held from the search until the answer is pushed.
 */
#include "commands/config/KeypadFrame.h"

#include <mutex>
#include <stdexcept>

#include "core/Numbers.h"
#include "core/SharedRecords.h"
#include "core/TextHelpers.h"

namespace config {

const char* const kEveryKeypad = "0000000000";

namespace {
const json& entryObject(const json& entry)
{
    // Needed for optional members: find() on a non-object returns end(), which would read as "not
    // given".
    if (!entry.is_object()) throw std::invalid_argument("keypad entry is not an object");
    return entry;
}

// The first listed entry with this serial text; the caller holds hMutex_Web_KeyList_L.
const KeyList_Type* findListed(const std::string& keySnText)
{
    // The returned pointer refers into the list, so it may be used only while the caller still
    // holds the mutex.
    for (const KeyList_Type& entry : Web_KeyList_L)
        if (entry.keySn == keySnText) return &entry;
    return nullptr;
}

bool isZeroSerial(const std::string& text)
{
    // The empty text needs its own test because find_first_not_of returns npos for it too. "000"
    // is a zero serial, "010" is not.
    return !text.empty() && text.find_first_not_of('0') == std::string::npos;
}
}  // namespace

std::optional<std::string> optionalText(const json& entry, const char* key)
{
    const json& object = entryObject(entry);
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) return std::nullopt;
    return member->get<std::string>();
}

std::string requiredText(const json& entry, const char* key)
{
    return entryObject(entry).at(key).get<std::string>();
}

KeypadTarget keypadOf(const json& entry, const json& command)
{
    KeypadTarget target;
    target.keySn = keySnOf(entry);
    target.keySnText = requiredText(entry, "keySn");
    const std::optional<int> listed = listedKeypadBase(target.keySnText);
    target.baseId = low8(listed ? *listed : baseIdOf(command));
    return target;
}

json selfAnswer(const std::string& fun, int baseId, const std::string& packetTag,
                const std::string& keySn)
{
    return {{"baseId", baseId},
            {"fun", fun},
            {"infos", {{"keySn", keySn}, {"state", "OK"}}},
            {"packetTag", packetTag}};
}

bool answerIfListed(const std::string& fun, const std::string& keySnText,
                    const std::string& packetTag)
{
    std::lock_guard<std::mutex> lock(hMutex_Web_KeyList_L);
    const KeyList_Type* found = findListed(keySnText);
    if (found == nullptr) return false;
    pushTx(dumpCompact(selfAnswer(fun, leadingInt(found->baseId), packetTag, keySnText)));
    return true;
}

std::string whiteListText(const std::vector<json>& entries)
{
    std::string text;
    for (const json& entry : entries) {
        // Zero serials must be skipped before keySnOf, which would reject them and fail the whole
        // list. The comma depends on the text so far, not on the index, so serials 0, 12 and 34
        // give "12,34".
        if (isZeroSerial(requiredText(entry, "keySn"))) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(keySnOf(entry));
    }
    return utf8ToGbk(text);
}

}  // namespace config
