// Base-station settings commands: pair mode, title, match code, keypad feedback
// and hand-up modes, beacon and listen-in, BIC and PID, the name-hidden flag,
// NFC user name and code, the keypads' pause-sleep, vibration and LED flags.
// Answered by the device reports kPairModeTitleReport (BasePairMode_Nmae_Q),
// kMatchCodeReport, kFeedbackModeReport, kHandUpModeReport,
// kBasicConfigModeReport, kBicPidReport, kNameHiddenReport, kNfcInfoReport,
// kPauseSleepReport and kBaseConfigReport.
#include "commands/common/HandlerFrame.h"
#include "commands/common/RequestReader.h"
#include "commands/config/PendingReads.h"
#include "core/FunIds.h"
#include "core/PendingReadKinds.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"
#include "util/TextHelpers.h"

using cmd::ErrorTag;
using cmd::Handler;
using cmd::low8;
using cmd::Params;
using cmd::Start;

namespace {
using Tags = Json_PacketTag_Type;

const Handler kPairMode{funid::kPairModeTitle, &Tags::pairMode_Tag};
const Handler kTitle{funid::kPairModeTitle, &Tags::baseStationTitle_Tag};
// Serves both the feedback and the hand-up write. With ErrorTag::Slot, a command whose "packetTag"
// cannot be read is still answered with an error event, carrying the text the slot already held.
const Handler kFeedbackMode{0xF0049, &Tags::keypadFeedbackMode_Tag, Start::TagThenBase,
                            ErrorTag::Slot};
// The basic mode and BIC/PID rows use one funId but separate slots, so the tag is what tells their
// error events apart.
const Handler kBasicConfigMode{0xF0117, &Tags::basicConfigMode_Tag, Start::TagThenBase,
                               ErrorTag::Slot};
const Handler kBasicBicPid{0xF0117, &Tags::basicBicPid_Tag, Start::TagThenBase, ErrorTag::Slot};
const Handler kBaseConfig{0xF0107, &Tags::baseStationBaseConfig_Tag};

// Pair modes of "writeBaseStationPairMode": 1 and 2 select these.
constexpr uint8_t kPairModeOne = 4;
constexpr uint8_t kPairModeTwo = 8;

// Code bytes below this count send no NFC code.
constexpr size_t kMinNfcCodeBytes = 7;

// Lies outside the 0 to 1 that optionalFlag accepts, so an absent flag cannot be confused with a
// given one.
constexpr int kFlagAbsent = -1;

// 1 becomes 4, 2 becomes 8 and the rest is rejected. The caller has already cut the value to 8
// bits, so "257" arrives as 1.
uint8_t baseStationPairMode(uint8_t value)
{
    if (value == 1) return kPairModeOne;
    if (value == 2) return kPairModeTwo;
    cmd::reject();
}

// An optional 0/1 flag; kFlagAbsent when the key is absent or null.
int optionalFlag(const Params& params, const char* key)
{
    // "2" is rejected, but a text without digits reads as 0 and passes as a cleared flag.
    return params.has(key) ? params.ranged(key, 0, 1) : kFlagAbsent;
}

void sendNfcCode(uint8_t base, const std::string& matchCode)
{
    // A shorter code is skipped without an error. Seven characters are enough: "1234567" is sent
    // as the bytes 12, 34, 56, 07 in hexadecimal.
    if (utf8ToGbk(matchCode).size() < kMinNfcCodeBytes) return;
    const auto code = cmd::hexCode(matchCode);
    SetNFCmatchCode(base, code.data());
}
}  // namespace

void QTVornel::readBaseStationPairMode(const json& command)
{
    config::simpleRead(command, kPairMode, GetDevPairMode, BasePairMode_Nmae_Q,
                       kBaseStationPairModeKind);
}

void QTVornel::writeBaseStationPairMode(const json& command)
{
    cmd::run(command, kPairMode, [&](int baseId) {
        const uint8_t mode = baseStationPairMode(Params(command).byte("value"));
        const uint8_t base = low8(baseId);
        config::queueCount(SetDevPairMode(base, mode), BasePairMode_Nmae_Q,
                           kBaseStationPairModeKind, stationTarget(base));
    });
}

void QTVornel::readPairMode(const json& command)
{
    config::simpleRead(command, kPairMode, GetDevPairMode, BasePairMode_Nmae_Q, kPairModeKind);
}

void QTVornel::writePairMode(const json& command)
{
    cmd::run(command, kPairMode, [&](int baseId) {
        const uint8_t mode = Params(command).byte("value");
        const uint8_t base = low8(baseId);
        config::queueCount(SetDevPairMode(base, mode), BasePairMode_Nmae_Q, kPairModeKind,
                           stationTarget(base));
    });
}

void QTVornel::readBaseStationTitle(const json& command)
{
    config::simpleRead(command, kTitle, GetDevNmae, BasePairMode_Nmae_Q, kTitleKind);
}

void QTVornel::writeBaseStationTitle(const json& command)
{
    cmd::run(command, kTitle, [&](int baseId) {
        const auto title = cmd::deviceText(Params(command).text("value"), cmd::Length::WithNul);
        const uint8_t base = low8(baseId);
        config::queueCount(SetDevNmae(base, title.length, title.data()), BasePairMode_Nmae_Q,
                           kTitleKind, stationTarget(base));
    });
}

void QTVornel::writeBaseStationMatchCode(const json& command)
{
    cmd::run(command, {0xF0011, &Tags::baseStationMatchCode_Tag}, [&](int baseId) {
        const auto code = cmd::hexCode(Params(command).text("value"));
        SetDevSYSCODE(low8(baseId), code.data());
    });
}

void QTVornel::writeKeypadFeedbackMode(const json& command)
{
    cmd::run(command, kFeedbackMode, [&](int baseId) {
        const Params params(command);
        const int mode = params.ranged("mode", 0, 1);
        const int value = params.ranged("value", 1, 255);
        SetFeedbackMode(low8(baseId), low8(mode), low8(value));
    });
}

void QTVornel::writeKeypadHandUpMode(const json& command)
{
    cmd::run(command, kFeedbackMode, [&](int baseId) {
        const int value = Params(command).ranged("value", 0, 1);
        SetKeypadHandUpMode(low8(baseId), low8(value));
    });
}

void QTVornel::readBasicConfigMode(const json& command)
{
    config::simpleRead(command, kBasicConfigMode, GetBasicConfigMode);
}

void QTVornel::writeBasicConfigMode(const json& command)
{
    cmd::run(command, kBasicConfigMode, [&](int baseId) {
        const Params params(command);
        const uint8_t beacon = params.byte("beacon");
        const uint8_t listenIn = params.byte("listenIn");
        SetBasicConfigMode(low8(baseId), beacon, listenIn);
    });
}

void QTVornel::readBasicBIC(const json& command)
{
    config::simpleRead(command, kBasicBicPid, GetBasicRFBIC);
}

void QTVornel::writeBasicBIC(const json& command)
{
    cmd::run(command, kBasicBicPid, [&](int baseId) {
        const Params params(command);
        const uint16_t bic = cmd::hexWord(params.text("bic"));
        const uint16_t pid = cmd::hexWord(params.text("pid"));
        SetBasicRFBIC(low8(baseId), bic, pid);
    });
}

void QTVornel::writeBaseStationNameHidden(const json& command)
{
    const Handler handler{0xF0033, &Tags::baseStationNameHidden_Tag, Start::TagThenBase,
                          ErrorTag::Slot};
    cmd::run(command, handler, [&](int baseId) {
        const int value = Params(command).ranged("value", 0, 1);
        SetDevBaseManualLogin(low8(baseId), low8(value));
    });
}

void QTVornel::writeNFCInfo(const json& command)
{
    cmd::run(command, {0xF0083, &Tags::writeNFCInfo_Tag}, [&](int baseId) {
        const Params params(command);
        const uint8_t base = low8(baseId);
        if (params.has("userName")) {
            const auto userName = cmd::deviceText(params.text("userName"), cmd::Length::WithNul);
            SetNFCinf(base, userName.length, userName.data());
        }
        if (params.has("matchCode")) sendNfcCode(base, params.text("matchCode"));
    });
}

void QTVornel::writeKeyboardPauseSleep(const json& command)
{
    cmd::run(command, {0xF0097, &Tags::writeKeyboardPauseSleep_Tag}, [&](int baseId) {
        Params(command).text("value");  // required as a text; its content is not sent
        Key_Pause_Sleep(low8(baseId), 0);
    });
}

void QTVornel::readBaseStationBaseConfig(const json& command)
{
    config::simpleRead(command, kBaseConfig, GetBasicSet);
}

void QTVornel::writeBaseStationBaseConfig(const json& command)
{
    cmd::run(command, kBaseConfig, [&](int baseId) {
        const Params params(command);
        const int bootVibraton = optionalFlag(params, "bootVibraton");
        const int voteVibraton = optionalFlag(params, "voteVibraton");
        const int led = optionalFlag(params, "led");
        SetBasicSet(low8(baseId), bootVibraton, voteVibraton, led);
    });
}
