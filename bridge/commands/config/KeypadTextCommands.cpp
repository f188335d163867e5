// Keypad text commands: user names, messages, titles, score displays and
// prompt presets for keypads, and the keypad values that no request carries
// (one user name, LED/beep/vibration pattern, match code, date), which are
// validated and, where the bridge answers itself, confirmed. Answered by the
// device reports kKeypadTitleReport and kPromptPresetReport, by the bridge's
// own keypad state events, and by keypad reports of their slots.
#include <string>

#include "commands/common/HandlerFrame.h"
#include "commands/common/KeypadFanOut.h"
#include "commands/common/KeypadStateEvent.h"
#include "commands/common/RequestReader.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"
#include "util/Numbers.h"
#include "util/TextHelpers.h"

using cmd::Start;
using T = Json_PacketTag_Type;

namespace {
constexpr int kUserNameMode = 2;  // SetKeyNameTxt: write the user name
constexpr int kFreeTitleMode = 2;
constexpr int kFreeTitleType = 0;
constexpr uint8_t kTipGiven = 2;

// writeKeypadDevice reads each of these as text before it looks at the keypad list, so a key added
// here becomes one more text that command must bring.
const char* const kPatternKeys[] = {
    "ledTimes",  "ledOnTime",  "ledOffTime",  "ledColorR",  "ledColorG",   "ledColorB",
    "beepTimes", "beepOnTime", "beepOffTime", "motorTimes", "motorOnTime", "motorOffTime",
};

// The keypads of the commands that list them in "params".
cmd::Entries paramEntries(const json& command)
{
    return cmd::KeypadListReader(command, "params").entries();
}

// The score display of one writeKeypadCustomInfo entry, by kind.
struct ScoreDisplay {
    // Stays 0 when the entry has no "scoreMode"; a given mode is 1 to 4, so the two cases cannot
    // be confused.
    int kind = 0;
    // Bytes including the NUL for kind 2, 1 for kinds 3 and 4, and 0 for the rest.
    uint8_t count = 0;
    std::string data;  // NUL-terminated by std::string
};

ScoreDisplay scoreDisplay(const json& entry)
{
    ScoreDisplay score;
    if (const auto mode = cmd::ObjectReader(entry).optionalText("scoreMode"))
        score.kind = cmd::checkRange(leadingInt(*mode), 1, 4);
    const std::string value = cmd::ObjectReader(entry).optionalText("scoreValue").value_or("");
    switch (score.kind) {
    case 2: {
        const cmd::DeviceText text = cmd::deviceText(value, cmd::Length::WithNul);
        score.count = text.length;
        score.data = text.gbk;
        break;
    }
    case 3:
    case 4:
        score.count = 1;
        score.data.assign(1, static_cast<char>(cmd::low8(leadingInt(utf8ToGbk(value)))));
        break;
    default:
        score.data = utf8ToGbk(value);
        break;
    }
    return score;
}

// Self answer of a command sent for every keypad of its base station.
void answerForEveryKeypad(const char* fun, int baseId, PacketTagSlot slot)
{
    // The tag comes from the slot, not from the command, so the slot must be filled before this
    // call. Both callers start with BaseThenTag, which stores it before their body runs.
    queueEvent(cmd::keypadStateEvent(fun, baseId, tagOf(slot), cmd::kEveryKeypad));
}
}  // namespace

void QTVornel::writeOneKeypadUserName(const nlohmann::json& command)
{
    cmd::run(command, {0xF0095, &T::writeOneKeypadUserName_Tag, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            if (cmd::ObjectReader(entry).optionalText("keySn")) cmd::keySnOf(entry);
            cmd::ObjectReader(entry).optionalText("value");
        }
    });
}

void QTVornel::writeKeypadUserName(const nlohmann::json& command)
{
    cmd::run(command, {0xF0115, &T::writeKeypadUserName_Tag, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            const cmd::ListedKeypad keypad = cmd::keypadOf(entry, command);
            const cmd::DeviceText name =
                cmd::deviceText(cmd::ObjectReader(entry).optionalText("userName").value_or(""),
                                cmd::Length::WithoutNul);
            SetKeyNameTxt(keypad.base(), keypad.keySn, kUserNameMode, name.length, name.data());
        }
    });
}

void QTVornel::writeKeypadDevice(const nlohmann::json& command)
{
    const PacketTagSlot slot = &T::writeKeypadDevice_Tag;
    cmd::run(command, {0xF0078, slot, Start::BaseThenTag}, [&](int baseId) {
        const cmd::Params params(command);
        for (const char* key : kPatternKeys) params.text(key);
        const cmd::Entries keypads = cmd::KeypadListReader(command, "keySnList").entries();
        if (keypads.empty()) {
            answerForEveryKeypad("writeKeypadDevice", baseId, slot);
            return;
        }
        for (const json& entry : keypads) cmd::keySnOf(entry);
    });
}

void QTVornel::writeKeyMessage(const nlohmann::json& command)
{
    const PacketTagSlot slot = &T::writeKeyMessage_Tag;
    cmd::run(command, {0xF0102, slot, Start::BaseThenTag}, [&](int baseId) {
        const std::string text = utf8ToGbk(cmd::Params(command).text("txt"));
        cmd::fanOut(
            command, {},
            [&](int) {
                SetKeyMessage(cmd::low8(baseId), 0, text.c_str());
                answerForEveryKeypad("writeKeyMessage", baseId, slot);
            },
            [&](const cmd::ListedKeypad& keypad) {
                SetKeyMessage(keypad.base(), keypad.keySn, text.c_str());
            });
    });
}

void QTVornel::writeKeypadFreeTitle(const nlohmann::json& command)
{
    cmd::run(command, {0xF0058, &T::writeKeypadFreeTitle_Tag, Start::BaseThenTag}, [&](int baseId) {
        const cmd::Params params(command);
        if (!params.has("title")) cmd::reject();
        const cmd::DeviceText title = cmd::deviceText(params.text("title"), cmd::Length::WithNul);
        SetKeyTitleTxt2(cmd::low8(baseId), 0, kFreeTitleMode, kFreeTitleType, title.length,
                        title.data());
    });
}

void QTVornel::writeKeypadCustomInfo(const nlohmann::json& command)
{
    cmd::run(command, {0xF0114, &T::writeKeypadCustomInfo_Tag, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            const cmd::ListedKeypad keypad = cmd::keypadOf(entry, command);
            const ScoreDisplay score = scoreDisplay(entry);
            const std::optional<std::string> tipText =
                cmd::ObjectReader(entry).optionalText("tipText");
            const cmd::DeviceText tip =
                cmd::deviceText(tipText.value_or(""), cmd::Length::WithoutNul);
            SetKeyScreTxt2(keypad.base(), keypad.keySn, score.kind, score.count, score.data.c_str(),
                           tipText ? kTipGiven : 0, tip.length, tip.data());
        }
    });
}

void QTVornel::writeKeypadMatchCode(const nlohmann::json& command)
{
    cmd::run(command, {0xF0084, &T::writeKeypadMatchCode_Tag, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            cmd::keySnOf(entry);
            cmd::ObjectReader(entry).text("value");
        }
    });
}

void QTVornel::writeKeypadDate(const nlohmann::json& command)
{
    const PacketTagSlot slot = &T::writeKeypadDate_Tag;
    cmd::run(command, {0x1B1, slot, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            cmd::keySnOf(entry);
            cmd::ObjectReader(entry).text("value");
            const std::string tag = tagOf(slot);
            cmd::answerIfListed("writeKeypadDate", cmd::ObjectReader(entry).text("keySn"), tag);
        }
    });
}

void QTVornel::writeKeypadFunPromptPreset(const nlohmann::json& command)
{
    cmd::run(command, {0xF0066, &T::writeKeypadFunPromptPreset_Tag}, [&](int baseId) {
        const cmd::Params params(command);
        const uint8_t mode = params.byte("mode");
        const uint8_t type = params.byte("type");
        const cmd::DeviceText title = cmd::deviceText(params.text("title"), cmd::Length::WithNul);
        SetKeyFunPromptPresetTxt(cmd::low8(baseId), 0, mode, type, title.length, title.data());
    });
}
