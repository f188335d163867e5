// Multiple-question exams: a whole question bank handed to one base station
// in one request, started or continued. Answered by the device report
// kMultipleQuestionsReport (its layout code names the kind), the exam's
// start report (vote callback) and the keypads' answers and final
// submissions (key callbacks), all echoing keyPadMultipleQuestions_Tag.
#include "commands/answer/AnswerFrame.h"
#include "commands/answer/ExamBank.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

namespace {
using answer::ExamKind;

constexpr int kExamFormat = 4;  // the constant the exam requests take after the count

using ExamRequest = bool (*)(uint8_t, uint16_t, uint16_t, int, uint8_t, const char*);

// Start and continuation differ only in the request: the same checks, the
// same encoding, the same arguments.
void examCommand(const json& command, ExamKind kind, ExamRequest request)
{
    answer::run(command, {0xF0086, &Json_PacketTag_Type::keyPadMultipleQuestions_Tag}, [&] {
        const uint8_t base = answer::baseByteOf(command);
        const answer::ExamBank exam = answer::encodeExam(kind, command);
        request(base, exam.examNo, exam.count, kExamFormat, exam.layoutCode, exam.text.c_str());
    });
}
}  // namespace

void QTVornel::startKeyPadMultipleQuestionsTest(const nlohmann::json& command)
{
    examCommand(command, ExamKind::Test, Start_Multiple_Questions_Event);
}

void QTVornel::continueKeyPadMultipleQuestionsTest(const nlohmann::json& command)
{
    examCommand(command, ExamKind::Test, Continue_Multiple_Questions_Event);
}

void QTVornel::startKeyPadMultipleQuestionsCourse(const nlohmann::json& command)
{
    examCommand(command, ExamKind::Course, Start_Multiple_Questions_Event);
}

void QTVornel::continueKeyPadMultipleQuestionsCourse(const nlohmann::json& command)
{
    examCommand(command, ExamKind::Course, Continue_Multiple_Questions_Event);
}

void QTVornel::startKeyPadMultipleQuestionsSubjective(const nlohmann::json& command)
{
    examCommand(command, ExamKind::Subjective, Start_Multiple_Questions_Event);
}

void QTVornel::continueKeyPadMultipleQuestionsSubjective(const nlohmann::json& command)
{
    examCommand(command, ExamKind::Subjective, Continue_Multiple_Questions_Event);
}
