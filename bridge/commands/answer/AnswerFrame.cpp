#include "commands/answer/AnswerFrame.h"

#include "commands/common/HandlerFrame.h"
#include "commands/common/KeypadStateEvent.h"

namespace answer {

namespace {
const char* const kTestModeOn = "1";
}  // namespace

void run(const json& command, const Command& frame, const std::function<void()>& body)
{
    if (frame.errors == ErrorEvent::Dispatcher) {
        cmd::storeCommandTag(command, frame.slot);
        body();
        return;
    }
    const cmd::Start start =
        frame.baseId == BaseIdRead::BeforeTag ? cmd::Start::BaseThenTag : cmd::Start::TagOnly;
    cmd::run(command, {frame.funId, frame.slot, start, cmd::ErrorTag::Command, kBaseIdTypes},
             [&](int) { body(); });
}

// ---------------------------------------------------------------- values

int baseIdOf(const json& command) { return cmd::readBaseId(command, kBaseIdTypes); }

uint8_t baseByteOf(const json& command) { return cmd::readBaseIdByte(command, kBaseIdTypes); }

bool testModeOn(const cmd::Params& params)
{
    return params.optionalText("testMode") == kTestModeOn;
}

cmd::DeviceText tipTitle(const cmd::Params& params)
{
    return cmd::deviceText(params.optionalText("tipTitle").value_or(""), cmd::Length::WithoutNul);
}

// ---------------------------------------------------------------- keypad fan-out

void fanOut(const json& command, const FanOut& how, const std::function<void(int baseId)>& whole,
            const std::function<void(const ListedKeypad&)>& each)
{
    const cmd::KeypadList list(command, how.listKey);
    const size_t count = list.count();
    const int baseId = how.base == FanOut::Base::Read ? baseIdOf(command) : 0;
    if (count < 1) {
        whole(baseId);
        return;
    }
    for (size_t index = 0; index < count; ++index) {
        const json& entry = list.entry(index);
        ListedKeypad keypad;
        keypad.keySnText = entry.at("keySn").get<std::string>();
        if (how.serial == FanOut::Serial::Checked) keypad.keySn = cmd::keySnOf(entry);
        const int fallback = how.base == FanOut::Base::PerKeypad ? baseIdOf(command) : baseId;
        keypad.baseId = resolveKeypadBase(keypad.keySnText, fallback);
        each(keypad);
    }
}

void fanOutRequests(const json& command, const FanOut& how, const KeypadRequest& request)
{
    fanOut(
        command, how, [&](int baseId) { request(how.wholeBaseZero ? 0 : cmd::low8(baseId), 0); },
        [&](const ListedKeypad& keypad) { request(keypad.base(), keypad.keySn); });
}

// ---------------------------------------------------------------- events

void queueKeypadState(const char* fun, PacketTagSlot slot, const char* state,
                      const std::optional<std::string>& keySn)
{
    queueEvent(cmd::keypadStateEvent(fun, 0, tagOf(slot), keySn, state));
}

}  // namespace answer
