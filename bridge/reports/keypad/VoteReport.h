// The vote reports that reach QTVornel::VoteEventCallBackFunc: keypads'
// answer-start reports (301, 302) and keypad management results (304, 308,
// 310), each turned into one event through the report table.
#pragma once

#include <string>

#include "core/AnswerModes.h"
#include "reports/keypad/KeypadEvent.h"

// Where a vote event's name and slot come from: its row, or the answer mode
// that the sub-kind (field 0) names.
enum class VoteName { OfRow, OfAnswerMode };

struct VoteRow {
    int kind;
    const char* fun;  // VoteName::OfAnswerMode: from the answer-start table
    PacketTagSlot slot;
    InfoMembers members;
    VoteName name;
};

// The row of a report kind, or null when the kind gives no event.
const VoteRow* voteRowOf(int kind);
// How report kind 301 or 302 names a mode.
KeypadStart keypadStartOf(const AnswerMode& mode, int kind);
// The mode a sub-kind of report kind 301 or 302 names, or null.
const AnswerMode* answerStartOf(int kind, int subKind);

// Builds and queues the event of one vote report; throws when it cannot be
// serialised (a rush-answer reset already done stands).
void handleVoteReport(int baseId, int kind, const std::string& data);
