// What an answer mode is, one row each: its number, the commands that start it
// and the slot they store the tag in, its stop command, the station's start
// acknowledgement, how keypads' start reports (301, 302) name it, and its
// answers with their event names. The dispatch table's stop commands, the
// device report table's acknowledgements, the vote report's start events and
// the key report table's answers take these facts from here.
#pragma once

#include <array>

#include "core/SharedRecords.h"
#include "sdk/VX_SDK_KeypadReportTypes.h"
#include "sdk/VX_SDK_ReportTypes.h"

// Whether a keypad start report kind (301 or 302) names the mode.
enum class KeypadStart { Unnamed, Named, NamedWithRushReset };

// The station's acknowledgement of a start: its report type (0: none) and, where
// it is not the mode's, the slot it echoes.
struct StartAcknowledgement {
    int reportType;
    PacketTagSlot slot = nullptr;
};

// An answer: its key-report selector and event name.
struct ModeAnswer {
    int selector;
    const char* event;
};

struct AnswerMode {
    int number;
    std::array<const char*, 3> startCommands;  // they store the tag in slot
    PacketTagSlot slot;                        // echoed by the mode's events
    const char* stopCommand;                   // also the stop acknowledgement's name
    StartAcknowledgement acknowledgement;
    const char* startEvent;  // the acknowledgement's and the keypads' start events
    KeypadStart in301;
    KeypadStart in302;
    std::array<ModeAnswer, 2> answers;  // null events: no more
};

namespace answermodes {
using Tags = Json_PacketTag_Type;
constexpr KeypadStart kUnnamed = KeypadStart::Unnamed;
constexpr KeypadStart kNamed = KeypadStart::Named;
constexpr ModeAnswer kNoAnswer{0, nullptr};

// clang-format off
inline constexpr AnswerMode kAnswerModes[] = {
    {kBindMode, {"startBind"}, &Tags::startBind_Tag, "stopBind",
     {kBindStartedReport}, "startBind", kNamed, kNamed,
     {{{kKeyBindAnswer, "answerBind"}, kNoAnswer}}},
    {kNumberMode, {"startNumber"}, &Tags::startNumber_Tag, "stopNumber",
     {kNumberStartedReport}, "startNumber", kNamed, kNamed,
     {{{kKeyNumberAnswer, "answerNumber"}, kNoAnswer}}},
    {kTrueFalseMode, {"startTrueFalse"}, &Tags::startTrueFalse_Tag, "stopTrueFalse",
     {kTrueFalseStartedReport}, "startTrueFalse", kNamed, kNamed,
     {{{kKeyTrueFalseAnswer, "answerTrueFalse"}, kNoAnswer}}},
    {kKeypadTestMode, {"startKeyPadTest"}, &Tags::startKeyPadTest_Tag, "stopKeyPadTest",
     {0}, nullptr, kUnnamed, kUnnamed,
     {{{kKeyTestAnswer, "answerKeyPadTest"}, {kKeyTestValue, "answerKeyPadTest"}}}},
    {kChoicesMode, {"startChoices"}, &Tags::startChoices_Tag, "stopChoices",
     {kChoicesStartedReport}, "startChoices", kNamed, kNamed,
     {{{kKeyChoicesAnswer, "answerChoices"}, kNoAnswer}}},
    {kTextAnswerMode, {"startTextAnswer"}, &Tags::startTextAnswer_Tag, "stopTextAnswer",
     {kTextAnswerStartedReport}, "startTextAnswer", kNamed, kUnnamed,
     {{{kKeyTextAnswer, "answerTextAnswer"}, kNoAnswer}}},
    // A keypad's start of the rush answer (302) opens a new ranking.
    {kRushAnswerMode, {"startRushAnswer"}, &Tags::startRushAnswer_Tag, "stopRushAnswer",
     {kRushAnswerStartedReport}, "startRushAnswer", kNamed, KeypadStart::NamedWithRushReset,
     {{{kKeyRushAnswer, "answerRushAnswer"}, kNoAnswer}}},
    // The acknowledgement is named by the question bank's layout code.
    {kQuestionSetMode,
     {"startKeyPadMultipleQuestionsTest", "startKeyPadMultipleQuestionsCourse", "startKeyPadMultipleQuestionsSubjective"},
     &Tags::keyPadMultipleQuestions_Tag, "stopKeyPadMultipleQuestions",
     {kMultipleQuestionsReport}, "startKeyPadMultipleQuestions", kUnnamed, kNamed,
     {{{kKeyQuestionSetAnswer, "answerKeyPadMultipleQuestions"}, {kKeyQuestionSetAnswer, "keyPadFinalSubmit"}}}},
    {kVoiceMode, {"startVoice"}, &Tags::startVoice_Tag, "stopVoice",
     {kVoiceStartedReport}, "startVoice", kUnnamed, kNamed,
     {{{kKeyVoiceFile, "answerVoiceFile"}, {kKeyVoicePacketLoss, "voicePacketLossInfo"}}}},
    {kFreeQuestionMode, {"startFreeQuestion"}, &Tags::startFreeQuestion_Tag, "stopFreeQuestion",
     {kFreeQuestionStartedReport}, "startFreeQuestion", kUnnamed, kUnnamed,
     {{kNoAnswer, kNoAnswer}}},
    {kQuickMatchMode, {"startQuickMatch"}, &Tags::startQuickMatch_Tag, "stopQuickMatch",
     {kQuickMatchStartedReport}, "startQuickMatch", kNamed, kNamed,
     {{kNoAnswer, kNoAnswer}}},
    {kTestModeMode, {"startTestMode"}, &Tags::startTestMode_Tag, "stopTestMode",
     {kTestModeStartedReport}, "startTestMode", kUnnamed, kUnnamed,
     {{{kKeyQuestionSetAnswer, "answerTestMode"}, kNoAnswer}}},
    // The station's scan reports echo the test mode's slot, not the scan command's.
    {kKeypadScanMode, {"startKeyPadScan"}, &Tags::startKeyPadTest_Tag, "stopKeyPadScan",
     {kKeypadScanStartedReport, &Tags::startTestMode_Tag}, "startKeyPadScan", kUnnamed, kUnnamed,
     {{{kKeyTestAnswer, "answerKeyPadScan"}, kNoAnswer}}},
    {kMulQuestionsMode, {"startMulQuestions"}, &Tags::startMulQuestions_Tag, "stopMulQuestions",
     {kMulQuestionsStartedReport}, "startMulQuestions", kUnnamed, kNamed,
     {{{kKeyMultipleChoicesAnswer, "answerMulQuestions"}, {kKeyChoicesAnswer, "answerMulQuestions"}}}},
    {kCustomQuestionsMode, {"startKeyPadCustomQuestions"}, &Tags::startKeyPadCustomQuestions_Tag,
     "stopKeyPadCustomQuestions", {kCustomQuestionsStartedReport}, "startKeyPadCustomQuestions", kUnnamed, kUnnamed,
     {{{kKeyQuestionSetAnswer, "answerKeyPadCustomQuestions"}, {kKeyQuestionSetAnswer, "commitokKeyPadCustomQuestions"}}}},
};
// clang-format on
}  // namespace answermodes

using answermodes::kAnswerModes;

inline constexpr int kExitAnswerMode = 0;          // the "exit" command
inline constexpr int kKeypadOnLineScanMode = 601;  // ends getKeypadOnLine's scan

// The row of an answer-mode number, or null.
inline const AnswerMode* findAnswerMode(int number)
{
    for (const AnswerMode& mode : kAnswerModes)
        if (mode.number == number) return &mode;
    return nullptr;
}

// The row of a listed number (a compile-time check where it is constant).
constexpr const AnswerMode& answerMode(int number)
{
    for (const AnswerMode& mode : kAnswerModes)
        if (mode.number == number) return mode;
    throw "not an answer mode";
}

// The slot the station's start acknowledgement echoes.
constexpr PacketTagSlot acknowledgementSlot(const AnswerMode& mode)
{
    return mode.acknowledgement.slot ? mode.acknowledgement.slot : mode.slot;
}

// The stop command (and acknowledgement) of an answer-mode number, or null.
inline const char* stopCommandOf(int number)
{
    const AnswerMode* mode = findAnswerMode(number);
    return mode ? mode->stopCommand : nullptr;
}
