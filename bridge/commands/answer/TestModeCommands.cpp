// Base-level test modes: quick matching, the keypad test and scan, the test
// mode. Answered by the device reports kQuickMatchStartedReport,
// kKeypadScanStartedReport with kKeypadScanAnswerReport, and
// kTestModeStartedReport, by the quick-match start report of the vote
// callback and by the keypads' test answers (key callbacks).
#include <algorithm>
#include <vector>

#include "commands/answer/AnswerFrame.h"
#include "commands/common/RequestReader.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

namespace {
using T = Json_PacketTag_Type;

constexpr uint8_t kScanMode = 1;  // MockTest_Event mode of the keypad scan
}  // namespace

void QTVornel::startQuickMatch(const nlohmann::json& command)
{
    const PacketTagSlot slot = &T::startQuickMatch_Tag;
    answer::run(command, {0xF0112, slot}, [&] {
        const uint8_t base = answer::baseByteOf(command);
        // Base 0 would match keypads on every base station at once.
        if (base == 0) {
            answer::queueKeypadState("startQuickMatch", slot, "FAIL");
            return;
        }
        QuickMatch(base);
    });
}

void QTVornel::startKeyPadTest(const nlohmann::json& command)
{
    const PacketTagSlot slot = &T::startKeyPadTest_Tag;
    answer::run(command, {0xF0113, slot}, [&] {
        const cmd::Params params(command);
        const uint8_t mode = params.byte("mode");
        const uint8_t keyTime = params.byte("keyTime");
        const uint8_t gapTime = params.byte("gapTime");
        // The test runs per base station: listed keypads start it once on
        // each base they are found on, in the order those bases first appear.
        std::vector<int> tested;
        cmd::fanOut(
            command, answer::kKeypadFanOut, [&](int) { MockTest_Event(0, mode, keyTime, gapTime); },
            [&](const cmd::ListedKeypad& keypad) {
                if (keypad.baseId == 0) {
                    answer::queueKeypadState("startKeyTest", slot, "FAIL", keypad.keySnText);
                    return;
                }
                // A base id whose low 8 bits are 0 would test every base station.
                if (keypad.base() == 0) return;
                if (std::find(tested.begin(), tested.end(), keypad.base()) != tested.end()) return;
                tested.push_back(keypad.base());
                MockTest_Event(keypad.base(), mode, keyTime, gapTime);
            });
    });
}

void QTVornel::startKeyPadScan(const nlohmann::json& command)
{
    answer::run(command, {0xF0113, &T::startKeyPadTest_Tag},
                [&] { MockTest_Event(cmd::low8(answer::baseIdOf(command)), kScanMode, 0, 0); });
}

void QTVornel::startTestMode(const nlohmann::json& command)
{
    answer::run(command, {0xF0098, &T::startTestMode_Tag}, [&] {
        const uint8_t base = cmd::low8(answer::baseIdOf(command));
        const cmd::Params params(command);
        const uint8_t optionsMode = params.byte("optionsMode");
        const uint16_t testNum = params.word("testNum");
        TestMode_Event(base, optionsMode, testNum);
    });
}
