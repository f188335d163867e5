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
    // A missing "testMode" is an empty optional, which equals no text, so the answer is false.
    return params.optionalText("testMode") == kTestModeOn;
}

cmd::DeviceText tipTitle(const cmd::Params& params)
{
    return cmd::deviceText(params.optionalText("tipTitle").value_or(""), cmd::Length::WithoutNul);
}

// ---------------------------------------------------------------- events

void queueKeypadState(const char* fun, PacketTagSlot slot, const char* state,
                      const std::optional<std::string>& keySn)
{
    queueEvent(cmd::keypadStateEvent(fun, 0, tagOf(slot), keySn, state));
}

}  // namespace answer
