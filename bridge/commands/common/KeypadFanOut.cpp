#include "commands/common/KeypadFanOut.h"

#include "core/SharedRecords.h"

namespace cmd {

ListedKeypad keypadOf(const json& entry, const json& command)
{
    ListedKeypad keypad;
    keypad.keySn = keySnOf(entry);
    keypad.keySnText = entry.at("keySn").get<std::string>();
    const std::optional<int> listed = listedKeypadBase(keypad.keySnText);
    keypad.baseId = listed ? *listed : readBaseId(command);
    return keypad;
}

void fanOut(const json& command, const FanOut& how, const std::function<void(int baseId)>& whole,
            const std::function<void(const ListedKeypad&)>& each)
{
    const KeypadListReader list(command, how.listKey);
    const size_t count = list.count();
    const int baseId = how.base == FanOut::Base::Read ? readBaseId(command, how.baseIdTypes) : 0;
    if (count < 1) {
        whole(baseId);
        return;
    }
    for (size_t index = 0; index < count; ++index) {
        const json& entry = list.entry(index);
        ListedKeypad keypad;
        keypad.keySnText = entry.at("keySn").get<std::string>();
        if (how.serial == FanOut::Serial::Checked) keypad.keySn = keySnOf(entry);
        const int fallback =
            how.base == FanOut::Base::PerKeypad ? readBaseId(command, how.baseIdTypes) : baseId;
        keypad.baseId = resolveKeypadBase(keypad.keySnText, fallback);
        each(keypad);
    }
}

void fanOutRequests(const json& command, const FanOut& how, const KeypadRequest& request)
{
    fanOut(
        command, how, [&](int baseId) { request(how.wholeBaseZero ? 0 : low8(baseId), 0); },
        [&](const ListedKeypad& keypad) { request(keypad.base(), keypad.keySn); });
}

}  // namespace cmd
