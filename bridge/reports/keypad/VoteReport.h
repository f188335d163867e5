// The vote reports that reach QTVornel::VoteEventCallBackFunc: keypads'
// answer-start reports (301, 302) and keypad management results (304, 308,
// 310), each turned into one event through the report table.
#pragma once

#include <string>

#include "reports/keypad/KeypadEvent.h"

// Where a vote event's name and slot come from: its row, or the answer mode
// that the sub-kind (field 0) names.
enum class VoteName { OfRow, OfAnswerMode };

struct VoteRow {
    int kind;
    const char* fun;  // VoteName::OfAnswerMode: from the answer-start table
    PacketTagSlot slot;
    Members members;
    VoteName name;
};

// Whether a start report kind names a sub-kind.
enum class Named { No, Yes, YesWithRushReset };

struct AnswerStartRow {
    int subKind;  // the answer-mode number
    Named in301;
    Named in302;
    const char* fun;
    PacketTagSlot slot;
};

// The row of a report kind, or null when the kind gives no event.
const VoteRow* voteRowOf(int kind);
// The named start of a sub-kind in report kind 301 or 302, or null.
const AnswerStartRow* answerStartOf(int kind, int subKind);

// Builds and queues the event of one vote report; throws when it cannot be
// serialised (a rush-answer reset already done stands).
void handleVoteReport(int baseId, int kind, const std::string& data);
