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
using T = Json_PacketTag_Type;
constexpr KeypadStart N = KeypadStart::Unnamed;
constexpr KeypadStart Y = KeypadStart::Named;
constexpr ModeAnswer kNoAnswer{0, nullptr};

// clang-format off
inline constexpr AnswerMode kAnswerModes[] = {
    {kBindMode, {"startBind"}, &T::startBind_Tag, "stopBind",
     {kBindStartedReport}, "startBind", Y, Y,
     {{{kKeyBindAnswer, "answerBind"}, kNoAnswer}}},
    {kNumberMode, {"startNumber"}, &T::startNumber_Tag, "stopNumber",
     {kNumberStartedReport}, "startNumber", Y, Y,
     {{{kKeyNumberAnswer, "answerNumber"}, kNoAnswer}}},
    {kTrueFalseMode, {"startTrueFalse"}, &T::startTrueFalse_Tag, "stopTrueFalse",
     {kTrueFalseStartedReport}, "startTrueFalse", Y, Y,
     {{{kKeyTrueFalseAnswer, "answerTrueFalse"}, kNoAnswer}}},
    {kKeypadTestMode, {"startKeyPadTest"}, &T::startKeyPadTest_Tag, "stopKeyPadTest",
     {0}, nullptr, N, N,
     {{{kKeyTestAnswer, "answerKeyPadTest"}, {kKeyTestValue, "answerKeyPadTest"}}}},
    {kChoicesMode, {"startChoices"}, &T::startChoices_Tag, "stopChoices",
     {kChoicesStartedReport}, "startChoices", Y, Y,
     {{{kKeyChoicesAnswer, "answerChoices"}, kNoAnswer}}},
    {kTextAnswerMode, {"startTextAnswer"}, &T::startTextAnswer_Tag, "stopTextAnswer",
     {kTextAnswerStartedReport}, "startTextAnswer", Y, N,
     {{{kKeyTextAnswer, "answerTextAnswer"}, kNoAnswer}}},
    // A keypad's start of the rush answer (302) opens a new ranking.
    {kRushAnswerMode, {"startRushAnswer"}, &T::startRushAnswer_Tag, "stopRushAnswer",
     {kRushAnswerStartedReport}, "startRushAnswer", Y, KeypadStart::NamedWithRushReset,
     {{{kKeyRushAnswer, "answerRushAnswer"}, kNoAnswer}}},
    // The acknowledgement is named by the question bank's layout code.
    {kQuestionSetMode,
     {"startKeyPadMultipleQuestionsTest", "startKeyPadMultipleQuestionsCourse", "startKeyPadMultipleQuestionsSubjective"},
     &T::keyPadMultipleQuestions_Tag, "stopKeyPadMultipleQuestions",
     {kMultipleQuestionsReport}, "startKeyPadMultipleQuestions", N, Y,
     {{{kKeyQuestionSetAnswer, "answerKeyPadMultipleQuestions"}, {kKeyQuestionSetAnswer, "keyPadFinalSubmit"}}}},
    {kVoiceMode, {"startVoice"}, &T::startVoice_Tag, "stopVoice",
     {kVoiceStartedReport}, "startVoice", N, Y,
     {{{kKeyVoiceFile, "answerVoiceFile"}, {kKeyVoicePacketLoss, "voicePacketLossInfo"}}}},
    {kFreeQuestionMode, {"startFreeQuestion"}, &T::startFreeQuestion_Tag, "stopFreeQuestion",
     {kFreeQuestionStartedReport}, "startFreeQuestion", N, N,
     {{kNoAnswer, kNoAnswer}}},
    {kQuickMatchMode, {"startQuickMatch"}, &T::startQuickMatch_Tag, "stopQuickMatch",
     {kQuickMatchStartedReport}, "startQuickMatch", Y, Y,
     {{kNoAnswer, kNoAnswer}}},
    {kTestModeMode, {"startTestMode"}, &T::startTestMode_Tag, "stopTestMode",
     {kTestModeStartedReport}, "startTestMode", N, N,
     {{{kKeyQuestionSetAnswer, "answerTestMode"}, kNoAnswer}}},
    // The station's scan reports echo the test mode's slot, not the scan command's.
    {kKeypadScanMode, {"startKeyPadScan"}, &T::startKeyPadTest_Tag, "stopKeyPadScan",
     {kKeypadScanStartedReport, &T::startTestMode_Tag}, "startKeyPadScan", N, N,
     {{{kKeyTestAnswer, "answerKeyPadScan"}, kNoAnswer}}},
    {kMulQuestionsMode, {"startMulQuestions"}, &T::startMulQuestions_Tag, "stopMulQuestions",
     {kMulQuestionsStartedReport}, "startMulQuestions", N, Y,
     {{{kKeyMultipleChoicesAnswer, "answerMulQuestions"}, {kKeyChoicesAnswer, "answerMulQuestions"}}}},
    {kCustomQuestionsMode, {"startKeyPadCustomQuestions"}, &T::startKeyPadCustomQuestions_Tag,
     "stopKeyPadCustomQuestions", {kCustomQuestionsStartedReport}, "startKeyPadCustomQuestions", N, N,
     {{{kKeyQuestionSetAnswer, "answerKeyPadCustomQuestions"}, {kKeyQuestionSetAnswer, "commitokKeyPadCustomQuestions"}}}},
};
// clang-format on
}  // namespace answermodes

using answermodes::kAnswerModes;

inline constexpr int kExitAnswerMode = 0;          // the "exit" command
inline constexpr int kKeypadOnLineScanMode = 601;  // ends getKeypadOnLine's scan

// The row of an answer-mode number, or null.
constexpr const AnswerMode* findAnswerMode(int number)
{
    for (const AnswerMode& mode : kAnswerModes)
        if (mode.number == number) return &mode;
    return nullptr;
}

// The row of a listed number (a compile-time check where it is constant).
constexpr const AnswerMode& answerMode(int number)
{
    const AnswerMode* mode = findAnswerMode(number);
    if (mode == nullptr) throw "not an answer mode";
    return *mode;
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
