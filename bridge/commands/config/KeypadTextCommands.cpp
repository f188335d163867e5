// Keypad text commands: user names, messages, titles, score displays and
// prompt presets for keypads, and the keypad values that no request carries
// (one user name, LED/beep/vibration pattern, match code, date), which are
// validated and, where the bridge answers itself, confirmed.
#include <string>

#include "commands/config/ConfigFrame.h"
#include "commands/config/KeypadFrame.h"
#include "core/Numbers.h"
#include "core/QTVornel.h"
#include "core/TextHelpers.h"
#include "sdk/VX_SDK.h"

using config::Start;
using T = Json_PacketTag_Type;

namespace {
constexpr int kUserNameMode = 2;  // SetKeyNameTxt: write the user name
constexpr int kFreeTitleMode = 2;
constexpr int kFreeTitleType = 0;
constexpr uint8_t kTipGiven = 2;

const char* const kPatternKeys[] = {
    "ledTimes",   "ledOnTime",   "ledOffTime",   "ledColorR",  "ledColorG",   "ledColorB",
    "beepTimes",  "beepOnTime",  "beepOffTime",  "motorTimes", "motorOnTime", "motorOffTime",
};

// The keypads of the commands that list them in "params".
std::vector<json> paramEntries(const json& command) { return config::listEntries(command, "params"); }

// The score display of one writeKeypadCustomInfo entry, by kind.
struct ScoreDisplay {
    int kind = 0;
    uint8_t count = 0;
    std::string data;  // NUL-terminated by std::string
};

ScoreDisplay scoreDisplay(const json& entry)
{
    ScoreDisplay score;
    if (const auto mode = config::optionalText(entry, "scoreMode"))
        score.kind = config::checkRange(leadingInt(*mode), 1, 4);
    const std::string value = config::optionalText(entry, "scoreValue").value_or("");
    switch (score.kind) {
    case 2: {
        const config::DeviceText text = config::deviceText(value, config::Length::WithNul);
        score.count = text.length;
        score.data = text.gbk;
        break;
    }
    case 3:
    case 4:
        score.count = 1;
        score.data.assign(1, static_cast<char>(config::low8(leadingInt(utf8ToGbk(value)))));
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
    queueEvent(config::selfAnswer(fun, baseId, tagOf(slot), config::kEveryKeypad));
}
}  // namespace

void QTVornel::writeOneKeypadUserName(nlohmann::json command)
{
    config::run(command, {0xF0095, &T::writeOneKeypadUserName_Tag, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            if (config::optionalText(entry, "keySn")) config::keySnOf(entry);
            config::optionalText(entry, "value");
        }
    });
}

void QTVornel::writeKeypadUserName(nlohmann::json command)
{
    config::run(command, {0xF0115, &T::writeKeypadUserName_Tag, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            const config::KeypadTarget keypad = config::keypadOf(entry, command);
            const config::DeviceText name = config::deviceText(
                config::optionalText(entry, "userName").value_or(""), config::Length::WithoutNul);
            SetKeyNameTxt(keypad.baseId, keypad.keySn, kUserNameMode, name.length, name.data());
        }
    });
}

void QTVornel::writeKeypadDevice(nlohmann::json command)
{
    const PacketTagSlot slot = &T::writeKeypadDevice_Tag;
    config::run(command, {0xF0078, slot, Start::BaseThenTag}, [&](int baseId) {
        const config::Params params(command);
        for (const char* key : kPatternKeys) params.text(key);
        const std::vector<json> keypads = config::listEntries(command, "keySnList");
        if (keypads.empty()) {
            answerForEveryKeypad("writeKeypadDevice", baseId, slot);
            return;
        }
        for (const json& entry : keypads) config::keySnOf(entry);
    });
}

void QTVornel::writeKeyMessage(nlohmann::json command)
{
    const PacketTagSlot slot = &T::writeKeyMessage_Tag;
    config::run(command, {0xF0102, slot, Start::BaseThenTag}, [&](int baseId) {
        const std::string text = utf8ToGbk(config::Params(command).text("txt"));
        const std::vector<json> keypads = config::listEntries(command, "keySnList");
        if (keypads.empty()) {
            SetKeyMessage(config::low8(baseId), 0, text.c_str());
            answerForEveryKeypad("writeKeyMessage", baseId, slot);
            return;
        }
        for (const json& entry : keypads) {
            const config::KeypadTarget keypad = config::keypadTarget(entry, baseId);
            SetKeyMessage(keypad.baseId, keypad.keySn, text.c_str());
        }
    });
}

void QTVornel::writeKeypadFreeTitle(nlohmann::json command)
{
    config::run(command, {0xF0058, &T::writeKeypadFreeTitle_Tag, Start::BaseThenTag},
                [&](int baseId) {
                    const config::Params params(command);
                    if (!params.has("title")) config::reject();
                    const config::DeviceText title =
                        config::deviceText(params.text("title"), config::Length::WithNul);
                    SetKeyTitleTxt2(config::low8(baseId), 0, kFreeTitleMode, kFreeTitleType,
                                    title.length, title.data());
                });
}

void QTVornel::writeKeypadCustomInfo(nlohmann::json command)
{
    config::run(command, {0xF0114, &T::writeKeypadCustomInfo_Tag, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            const config::KeypadTarget keypad = config::keypadOf(entry, command);
            const ScoreDisplay score = scoreDisplay(entry);
            const std::optional<std::string> tipText = config::optionalText(entry, "tipText");
            const config::DeviceText tip =
                config::deviceText(tipText.value_or(""), config::Length::WithoutNul);
            SetKeyScreTxt2(keypad.baseId, keypad.keySn, score.kind, score.count,
                           score.data.c_str(), tipText ? kTipGiven : 0, tip.length, tip.data());
        }
    });
}

void QTVornel::writeKeypadMatchCode(nlohmann::json command)
{
    config::run(command, {0xF0084, &T::writeKeypadMatchCode_Tag, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            config::keySnOf(entry);
            config::requiredText(entry, "value");
        }
    });
}

void QTVornel::writeKeypadDate(nlohmann::json command)
{
    const PacketTagSlot slot = &T::writeKeypadDate_Tag;
    config::run(command, {0x1B1, slot, Start::TagOnly}, [&](int) {
        for (const json& entry : paramEntries(command)) {
            config::keySnOf(entry);
            config::requiredText(entry, "value");
            const std::string tag = tagOf(slot);
            config::answerIfListed("writeKeypadDate", config::requiredText(entry, "keySn"), tag);
        }
    });
}

void QTVornel::writeKeypadFunPromptPreset(nlohmann::json command)
{
    config::run(command, {0xF0066, &T::writeKeypadFunPromptPreset_Tag}, [&](int baseId) {
        const config::Params params(command);
        const uint8_t mode = params.byte("mode");
        const uint8_t type = params.byte("type");
        const config::DeviceText title =
            config::deviceText(params.text("title"), config::Length::WithNul);
        SetKeyFunPromptPresetTxt(config::low8(baseId), 0, mode, type, title.length, title.data());
    });
}
