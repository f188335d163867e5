// The custom-question and free-question modes: their starts reach no base
// station, they store the tag that the modes' later events echo (the device
// reports kCustomQuestionsStartedReport and kFreeQuestionStartedReport, the
// keypads' custom-question answers and commits) and check the command's shape.
#include "commands/answer/AnswerFrame.h"
#include "commands/answer/QuestionShapes.h"
#include "core/QTVornel.h"

void QTVornel::startKeyPadCustomQuestions(const nlohmann::json& command)
{
    answer::run(command, {0xF0101, &Json_PacketTag_Type::startKeyPadCustomQuestions_Tag}, [&] {
        answer::baseByteOf(command);  // checked, not used
        answer::checkCustomQuestions(command);
    });
}

void QTVornel::startFreeQuestion(const nlohmann::json& command)
{
    answer::run(command, {0xF0104, &Json_PacketTag_Type::startFreeQuestion_Tag}, [&] {
        answer::baseIdOf(command);  // checked, not used
        answer::checkFreeQuestion(command);
    });
}
