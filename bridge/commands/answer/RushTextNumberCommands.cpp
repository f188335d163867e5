// Rush, text and number answer modes. Answered by the device reports
// kRushAnswerStartedReport, kTextAnswerStartedReport and kNumberStartedReport,
// the keypads' start reports (vote callback) and their answers (key
// callbacks), all echoing the slot stored here. A rush-answer start also opens
// a new collection of rush answers.
#include <cmath>

#include "commands/answer/AnswerFrame.h"
#include "commands/answer/AnswerValues.h"
#include "commands/common/RequestReader.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

namespace {
using T = Json_PacketTag_Type;

constexpr int kRushMode = 0;
constexpr int kTestModeRushMode = 6;
constexpr int kRushReserved = 0;
constexpr int kRushTitleMode = 2;
constexpr int kRushTitleType = 1;
constexpr int kTextOptionsMode = 1;
constexpr int kTestModeTextOptions = 4;
constexpr int kTextMode = 1;
constexpr int kTextReserved = 0;
}  // namespace

void QTVornel::startRushAnswer(const nlohmann::json& command)
{
    answer::run(command, {0xF0070, &T::startRushAnswer_Tag}, [&] {
        const cmd::Params params(command);
        // Only 0 is accepted; any text that reads as 0 ("", "abc") is.
        if (params.integer("rushAnswerMode") != kRushMode) cmd::reject();
        const int modifyMode = params.ranged("modifyMode", 0, 1);
        const cmd::DeviceText tip = answer::tipTitle(params);
        const int mode = answer::testModeOn(params) ? kTestModeRushMode : kRushMode;
        cmd::fanOut(
            command, answer::kKeypadFanOut,
            [&](int baseId) {
                Start_Rush_Answer_Event_SN(cmd::low8(baseId), 0, mode, kRushReserved, modifyMode);
            },
            [&](const cmd::ListedKeypad& keypad) {
                Start_Rush_Answer_Event_SN(keypad.base(), keypad.keySn, mode, kRushReserved,
                                           modifyMode);
                if (!tip.gbk.empty())
                    SetKeyTitleTxt2(keypad.base(), keypad.keySn, kRushTitleMode, kRushTitleType,
                                    tip.length, tip.data());
            });
        // A new question: answers parked for the last one are dropped. Only
        // once every request is made, and never for a refused command.
        resetRushAnswers();
    });
}

void QTVornel::startTextAnswer(const nlohmann::json& command)
{
    answer::run(command, {0xF0081, &T::startTextAnswer_Tag}, [&] {
        const cmd::Params params(command);
        if (params.integer("optionsMode") != kTextOptionsMode) cmd::reject();
        params.optionalText("title");  // checked, not passed on
        const int optionsMode =
            answer::testModeOn(params) ? kTestModeTextOptions : kTextOptionsMode;
        cmd::fanOutRequests(
            command, answer::kKeypadFanOut, [&](uint8_t base, unsigned long long keySn) {
                Start_TextAnswer_Event_SN(base, keySn, optionsMode, kTextMode, kTextReserved);
            });
    });
}

void QTVornel::startNumber(const nlohmann::json& command)
{
    answer::run(command, {0xF0071, &T::startNumber_Tag}, [&] {
        const cmd::Params params(command);
        const int secrecyMode = params.ranged("secrecyMode", 0, 1);
        const int modifyMode = params.ranged("modifyMode", 0, 1);
        const int aswOption = params.ranged("aswOption", 0, 3);
        const int digits = params.ranged("digits", 0, 2);
        const std::string minText = params.text("numMin");
        const std::string maxText = params.text("numMax");
        const cmd::DeviceText tip = answer::tipTitle(params);
        const double low = answer::atofValue(minText.c_str());
        const double high = answer::atofValue(maxText.c_str());
        // "nan" would pass the order check and have no integer value.
        if (std::isnan(low) || std::isnan(high) || low > high) cmd::reject();
        const uint16_t numMin = answer::scaledLimit(low, digits);
        const uint16_t numMax = answer::scaledLimit(high, digits);
        const int code = answer::answerOptionCode(aswOption);
        cmd::fanOutRequests(
            command, answer::kKeypadFanOut, [&](uint8_t base, unsigned long long keySn) {
                Start_Number_Event_SN(base, keySn, code, modifyMode, secrecyMode, digits, numMax,
                                      numMin, tip.length, tip.data());
            });
    });
}
