// Voice and bind answer modes. "startBind" is answered by the device report
// kBindStartedReport, the keypads' start reports (vote callback) and their
// bind answers (key callbacks). "startVoice" makes no request: the device
// report kVoiceStartedReport, the keypads' start reports and the voice events
// echo its slot, and it refuses itself every listed keypad that no base
// station can reach.
#include "commands/answer/AnswerFrame.h"
#include "commands/common/RequestReader.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

namespace {
using T = Json_PacketTag_Type;
using cmd::FanOut;

constexpr int kBindReserved = 0;
constexpr int kBindKeyCount = 10;
}  // namespace

void QTVornel::startVoice(const nlohmann::json& command)
{
    const PacketTagSlot slot = &T::startVoice_Tag;
    answer::run(command, {0xF0110, slot}, [&] {
        const cmd::Params params(command);
        params.ranged("recordAudioFormat", 0, 1);
        params.optionalText("buttonMode");
        if (answer::testModeOn(params)) {
            params.text("submitTimes");
            params.text("recordingTimeLimit");
        }
        params.optionalText("tipTitle");
        // Nothing reaches a keypad: the serial texts are only looked up.
        FanOut lookup = answer::kKeypadFanOut;
        lookup.serial = FanOut::Serial::TextOnly;
        cmd::fanOut(
            command, lookup, [](int) {},
            [&](const cmd::ListedKeypad& keypad) {
                if (keypad.baseId == 0)
                    answer::queueKeypadState("startVoice", slot, "FAIL", keypad.keySnText);
            });
    });
}

void QTVornel::startBind(const nlohmann::json& command)
{
    answer::run(command, {0xF0072, &T::startBind_Tag}, [&] {
        const cmd::Params params(command);
        const int bindMode = params.ranged("bindMode", 1, 2);
        const int modifyMode = params.ranged("modifyMode", 0, 1);
        const int optionalN = params.ranged("optionalN", 1, 14);
        const int keyValue = params.ranged("keyValue", 0, 15);
        const cmd::DeviceText tip = answer::tipTitle(params);
        cmd::fanOutRequests(
            command, answer::kKeypadFanOut, [&](uint8_t base, unsigned long long keySn) {
                Start_Sign_in_Event_SN(base, keySn, bindMode, modifyMode, kBindReserved,
                                       kBindKeyCount, optionalN, keyValue, tip.length, tip.data());
            });
    });
}
