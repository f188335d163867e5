/*
 * Turns a vote report into one queued event. voteRowOf selects a row by report kind, the row's
 * members fill "infos", and the name and tag come either from the row or, for the two start kinds,
 * from the answer mode given in field 0. Kinds without a row are dropped silently. The callback is
 * the entry point and keeps exceptions from reaching the library that calls it.
 */
#include "reports/keypad/VoteReport.h"

#include <exception>
#include <new>

#include <QDebug>

#include "core/AnswerModes.h"
#include "core/OverloadDrops.h"
#include "core/QTVornel.h"
#include "reports/DroppedReport.h"
#include "sdk/VX_SDK_KeypadReportTypes.h"
#include "util/Numbers.h"

namespace {

using T = Json_PacketTag_Type;

constexpr Member kEnd{nullptr, From::None, 0};
// Field 0 is not listed because handleVoteReport reads it as the sub-kind.
constexpr InfoMembers kStartMembers{field("keySn", 1), result("state", 2), kEnd};

constexpr VoteRow kVoteRows[] = {
    {kVoteStarted301, nullptr, nullptr, kStartMembers, VoteName::OfAnswerMode},
    {kVoteStarted302, nullptr, nullptr, kStartMembers, VoteName::OfAnswerMode},
    {kVoteBindRemoved,
     "removeBind",
     &T::removeBind_Tag,
     {field("keySn", 4), result("state", 0), kEnd},
     VoteName::OfRow},
    {kVoteShutDown,
     "remoteKeyShutdown",
     &T::remoteKeyShutdown_Tag,
     {field("keySn", 1), result("state", 2), kEnd},
     VoteName::OfRow},
    {kVoteAuthorized,
     "keyPadAuthorize",
     &T::backendBind_Tag,
     {field("keySn", 1), {"authorize", From::AuthorizeCode, 4}, kEnd},
     VoteName::OfRow},
};

}  // namespace

const VoteRow* voteRowOf(int kind)
{
    for (const VoteRow& row : kVoteRows)
        if (row.kind == kind) return &row;
    return nullptr;
}

// Any kind other than kVoteStarted301 is read as 302, so callers must pass one of these two.
KeypadStart keypadStartOf(const AnswerMode& mode, int kind)
{
    return kind == kVoteStarted301 ? mode.in301 : mode.in302;
}

// Null both for an unknown sub-kind and for a mode that this report kind leaves unnamed.
const AnswerMode* answerStartOf(int kind, int subKind)
{
    const AnswerMode* mode = findAnswerMode(subKind);
    if (mode == nullptr || keypadStartOf(*mode, kind) == KeypadStart::Unnamed) return nullptr;
    return mode;
}

void handleVoteReport(int baseId, int kind, const std::string& data)
{
    const VoteRow* row = voteRowOf(kind);
    if (row == nullptr) return;
    const ReportFields fields(data, ',');
    json infos = json::object();
    // No row here uses a time member, so 0 is never reported.
    addMembers(infos, row->members, {data, fields, 0.0f});
    if (row->name == VoteName::OfRow) {
        pushTx(keypadEventText(row->fun, baseId, tagSlot(row->slot), std::move(infos)));
        return;
    }
    const AnswerMode* start = answerStartOf(kind, leadingInt(fields[0]));
    if (start == nullptr) {
        // A sub-kind without a name: the event is "infos" alone.
        pushTx(keypadEventText(nullptr, std::nullopt, kNoTag, std::move(infos)));
        return;
    }
    // Runs before the start event is queued, so answers parked for an earlier rush are not mixed
    // with the new one.
    if (keypadStartOf(*start, kind) == KeypadStart::NamedWithRushReset) resetRushAnswers();
    pushTx(keypadEventText(start->startEvent, baseId, tagSlot(start->slot), std::move(infos)));
}

void QTVornel::VoteEventCallBackFunc(int baseId, int eventType, const char* data)
{
    if (ThreadExit.load() > 0) return;
    try {
        handleVoteReport(baseId, eventType, data ? data : "");
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so this handler must come first.
        noteOutOfMemory(Dropped::Event);
    } catch (const std::exception& failure) {
        qDebug().noquote() << "json转格式异常";
        reportDropped("VoteEventCallBack", eventType, failure.what());
    }
}
