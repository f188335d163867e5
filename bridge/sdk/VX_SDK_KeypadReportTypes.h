// The reports of the keypad callbacks: the event selectors of the key and
// keypad-id callbacks (their `eventType`) and the report kinds of the vote
// callback. One list for both sides: the bridge's keypad report tables and the
// simulated keypads that send them.
#pragma once

// The answer-mode numbers: ExitEvent's argument, the sub-kind of the keypads'
// start reports (301, 302) and the selector of most answers. What each mode
// is besides its number: kAnswerModes (bridge/core/AnswerModes.h).
enum AnswerModeNumber : int {
    kBindMode = 1,
    kNumberMode = 4,
    kTrueFalseMode = 5,
    kKeypadTestMode = 9,
    kChoicesMode = 10,
    kTextAnswerMode = 12,
    kRushAnswerMode = 13,  // its answers are ranked by time
    kQuestionSetMode = 14,
    kVoiceMode = 16,
    kFreeQuestionMode = 20,
    kQuickMatchMode = 40,
    kTestModeMode = 41,
    kKeypadScanMode = 42,
    kMulQuestionsMode = 210,
    kCustomQuestionsMode = 220,
};

enum KeyEventSelector : int {
    // Answers; the selector is the number of the answer mode they answer.
    kKeyFeedback = 0,  // a hand-up (field 1 is 9) or an immediate feedback
    kKeyBindAnswer = kBindMode,
    kKeyNumberAnswer = kNumberMode,
    kKeyTrueFalseAnswer = kTrueFalseMode,
    kKeyTestAnswer = kKeypadTestMode,  // sub-kind 1: a keypad-scan reply
    kKeyChoicesAnswer = kChoicesMode,  // sub-kinds 9 and 10: multiple choices
    kKeyRushAnswer = kRushAnswerMode,  // ranked by answer time
    kKeyQuestionSetAnswer =
        kQuestionSetMode,        // sub-kinds 40 custom questions, 20 exams, 11 test mode
    kKeyVoiceFile = kVoiceMode,  // the file path, GBK
    kKeyVoicePacketLoss = 205,
    kKeyMultipleChoicesAnswer = kMulQuestionsMode,
    kKeyTestValue = 307,  // a keypad test's value alone
    kKeyHeartbeat = 602,
    kKeyTextAnswer = 925,  // the text itself

    // Results of keypad writes (result,-,sub-kind; result 2: written) and keypad status.
    kKeyWriteResult300 = 300,
    kKeyWriteResult303 = 303,
    kKeyWriteResult304 = 304,  // read as 300
    kKeyNfcInfo = 305,         // state,number
    kKeyUserName = 306,        // name (GBK),state
    kKeyDeviceWritten = 600,
};

enum VoteReportKind : int {
    // A keypad started an answer mode: answer-mode number,serial,result.
    kVoteStarted301 = 301,
    kVoteStarted302 = 302,   // a rush-answer start opens a new ranking
    kVoteBindRemoved = 304,  // result,-,-,-,serial
    kVoteShutDown = 308,     // -,serial,result
    kVoteAuthorized = 310,   // -,serial,-,-,authorisation code
};
