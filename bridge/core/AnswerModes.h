// Answer-mode numbers: the argument of ExitEvent for each stop command, and
// the number by which the stop acknowledgement names its event.
#pragma once

#include <string>

struct AnswerMode {
    int number;
    const char* stopCommand;  // also the name of the stop acknowledgement
};

inline constexpr AnswerMode kAnswerModes[] = {
    {1, "stopBind"},
    {4, "stopNumber"},
    {5, "stopTrueFalse"},
    {9, "stopKeyPadTest"},
    {10, "stopChoices"},
    {12, "stopTextAnswer"},
    {13, "stopRushAnswer"},
    {14, "stopKeyPadMultipleQuestions"},
    {16, "stopVoice"},
    {20, "stopFreeQuestion"},
    {40, "stopQuickMatch"},
    {41, "stopTestMode"},
    {42, "stopKeyPadScan"},
    {210, "stopMulQuestions"},
    {220, "stopKeyPadCustomQuestions"},
};

inline constexpr int kExitAnswerMode = 0;          // the "exit" command
inline constexpr int kKeypadOnLineScanMode = 601;  // ends getKeypadOnLine's scan
inline constexpr int kRushAnswerMode = 13;         // its answers are ranked by time

// The stop command (and acknowledgement) of an answer-mode number, or null.
inline const char* stopCommandOf(int number)
{
    for (const AnswerMode& mode : kAnswerModes)
        if (mode.number == number) return mode.stopCommand;
    return nullptr;
}
