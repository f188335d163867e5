// Control of a running multiple-question exam: pause, confirm answers, copy
// answers to one keypad, answer the keypads' final submission. Answered by
// the device reports kMultipleQuestionsPausedReport,
// kMultipleQuestionsOkReport and kMultipleQuestionsCopiedReport, which echo
// keyPadMultipleQuestions_Tag (the pause's own slot is echoed by nothing the
// station sends), and by the keypads' answers (key callbacks).
#include "commands/answer/AnswerFrame.h"
#include "commands/answer/ExamAnswers.h"
#include "commands/common/RequestReader.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

namespace {
using T = Json_PacketTag_Type;

constexpr int kCopyReserved = 0;
}  // namespace

void QTVornel::pauseKeyPadMultipleQuestions(const nlohmann::json& command)
{
    const answer::Command frame{0xF0086, &T::pauseKeyPadMultipleQuestions_Tag,
                                answer::ErrorEvent::Own, answer::BaseIdRead::BeforeTag};
    answer::run(command, frame,
                [&] { Pause_Multiple_Questions_Event(answer::baseByteOf(command)); });
}

void QTVornel::okKeyPadMultipleQuestions_json(const nlohmann::json& command)
{
    answer::run(command, {0xF0089, &T::keyPadMultipleQuestions_Tag}, [&] {
        const uint8_t base = answer::baseByteOf(command);
        // "params" itself is the list of answers.
        const answer::ConfirmedAnswers answers =
            answer::confirmedAnswers(cmd::memberOrNull(command, "params"));
        Ok_Multiple_Questions_Event(base, answers.count, answers.gbk.c_str());
    });
}

void QTVornel::copyKeyPadMultipleQuestions(const nlohmann::json& command)
{
    answer::run(command, {0xF0090, &T::keyPadMultipleQuestions_Tag}, [&] {
        const uint8_t base = answer::baseByteOf(command);
        const cmd::Params params(command);
        // One keypad: serial 0 would copy the answers to every keypad.
        const unsigned long long keySn = cmd::keySnOf(params.value(), "keySn");
        const std::string answers =
            answer::copiedAnswers(cmd::memberOrNull(params.value(), "questions"));
        // Sent to "baseId" as it is: the keypad's base is not looked up.
        Copy_Multiple_Questions_Event(base, keySn, kCopyReserved, kCopyReserved, answers.c_str());
    });
}

void QTVornel::keyPadFinalSubmit(const nlohmann::json& command)
{
    answer::run(command, {0xF0118, &T::keyPadMultipleQuestions_Tag}, [&] {
        const uint8_t code = answer::submitCode(cmd::Params(command).integer("commitok"));
        cmd::FanOut how = answer::kKeypadFanOut;
        how.wholeBaseZero = true;
        cmd::fanOutRequests(command, how, [&](uint8_t base, unsigned long long keySn) {
            KeyPadFinalSubmit_Event(base, keySn, code);
        });
    });
}
