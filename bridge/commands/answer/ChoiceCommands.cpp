// Choice answer modes: a choice question, multiple-choice questions and a
// true/false question, on a whole base station or on listed keypads.
// Answered by the device reports kChoicesStartedReport,
// kMulQuestionsStartedReport and kTrueFalseStartedReport, the keypads' start
// reports (vote callback) and their answers (key callbacks), all echoing the
// slot stored here.
#include "commands/answer/AnswerFrame.h"
#include "commands/answer/AnswerValues.h"
#include "commands/common/RequestReader.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

namespace {
using T = Json_PacketTag_Type;

constexpr int kTestModeOptions = 3;  // options mode of a choice question under test mode
constexpr int kNoLessMode = 0;

// What every request of one choice start carries.
struct ChoiceStart {
    int optionsMode;
    int modifyMode;
    int secrecyMode;
    int lessMode;
    int optionCount;
    int choosableCount;
    cmd::DeviceText tip;
};

void startChoiceEvents(const json& command, const ChoiceStart& s)
{
    cmd::fanOutRequests(command, answer::kKeypadFanOut,
                        [&](uint8_t base, unsigned long long keySn) {
                            Start_Choice_Event_SN(base, keySn, s.optionsMode, s.modifyMode,
                                                  s.secrecyMode, s.lessMode, s.optionCount,
                                                  s.choosableCount, s.tip.length, s.tip.data());
                        });
}
}  // namespace

void QTVornel::startChoices(const nlohmann::json& command)
{
    answer::run(command, {0xF0068, &T::startChoices_Tag}, [&] {
        const cmd::Params params(command);
        ChoiceStart s{};
        s.optionsMode = params.ranged("optionsMode", 1, 2);
        s.secrecyMode = params.ranged("secrecyMode", 0, 1);
        s.modifyMode = params.ranged("modifyMode", 0, 1);
        s.lessMode = params.ranged("lessMode", 0, 3);
        s.optionCount = params.ranged("options", 1, 10);
        s.choosableCount = params.ranged("optionalN", 1, static_cast<unsigned>(s.optionCount));
        s.tip = answer::tipTitle(params);
        if (answer::testModeOn(params)) s.optionsMode = kTestModeOptions;
        startChoiceEvents(command, s);
    });
}

void QTVornel::startMulQuestions(const nlohmann::json& command)
{
    answer::run(command, {0xF0111, &T::startMulQuestions_Tag}, [&] {
        const cmd::Params params(command);
        const int questionType = params.ranged("questionType", 0, 1);
        ChoiceStart s{};
        s.secrecyMode = params.ranged("secrecyMode", 0, 1);
        s.modifyMode = params.ranged("modifyMode", 0, 1);
        // The request takes the question count where a choice takes its options.
        s.optionCount = params.ranged("questionNumber", 1, 16);
        s.choosableCount = params.ranged("options", 1, 10);
        s.tip = answer::tipTitle(params);
        s.optionsMode = answer::mulQuestionsOptionsMode(questionType);
        s.lessMode = kNoLessMode;
        startChoiceEvents(command, s);
    });
}

void QTVornel::startTrueFalse(const nlohmann::json& command)
{
    answer::run(command, {0xF0069, &T::startTrueFalse_Tag}, [&] {
        const cmd::Params params(command);
        const int optionsMode = params.ranged("optionsMode", 1, 3);
        const int secrecyMode = params.ranged("secrecyMode", 0, 1);
        const int modifyMode = params.ranged("modifyMode", 0, 1);
        const cmd::DeviceText tip = answer::tipTitle(params);
        cmd::fanOutRequests(command, answer::kKeypadFanOut,
                            [&](uint8_t base, unsigned long long keySn) {
                                Start_TrueFalse_Event_SN(base, keySn, optionsMode, modifyMode,
                                                         secrecyMode, tip.length, tip.data());
                            });
    });
}
