#include "reports/keypad/VoteReport.h"

#include <exception>
#include <new>

#include <QDebug>

#include "core/AnswerModes.h"
#include "core/DropReport.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK_KeypadReportTypes.h"
#include "util/Numbers.h"

namespace {

using T = Json_PacketTag_Type;

constexpr Member kEnd{nullptr, From::None, 0};
constexpr Members kStartMembers{field("keySn", 1), result("state", 2), kEnd};

constexpr VoteRow kVoteRows[] = {
    {kVoteStarted301, nullptr, nullptr, kStartMembers, true},
    {kVoteStarted302, nullptr, nullptr, kStartMembers, true},
    {kVoteBindRemoved,
     "removeBind",
     &T::removeBind_Tag,
     {field("keySn", 4), result("state", 0), kEnd},
     false},
    {kVoteShutDown,
     "remoteKeyShutdown",
     &T::remoteKeyShutdown_Tag,
     {field("keySn", 1), result("state", 2), kEnd},
     false},
    {kVoteAuthorized,
     "keyPadAuthorize",
     &T::backendBind_Tag,
     {field("keySn", 1), {"authorize", From::AuthorizeCode, 4}, kEnd},
     false},
};

constexpr Named N = Named::No;
constexpr Named Y = Named::Yes;

constexpr AnswerStartRow kAnswerStarts[] = {
    {1, Y, Y, "startBind", &T::startBind_Tag},
    {4, Y, Y, "startNumber", &T::startNumber_Tag},
    {5, Y, Y, "startTrueFalse", &T::startTrueFalse_Tag},
    {10, Y, Y, "startChoices", &T::startChoices_Tag},
    {12, Y, N, "startTextAnswer", &T::startTextAnswer_Tag},
    // A keypad's start of the rush answer opens a new ranking.
    {kRushAnswerMode, Y, Named::YesWithRushReset, "startRushAnswer", &T::startRushAnswer_Tag},
    {14, N, Y, "startKeyPadMultipleQuestions", &T::keyPadMultipleQuestions_Tag},
    {16, N, Y, "startVoice", &T::startVoice_Tag},
    {40, Y, Y, "startQuickMatch", &T::startQuickMatch_Tag},
    {210, N, Y, "startMulQuestions", &T::startMulQuestions_Tag},
};

}  // namespace

const VoteRow* voteRowOf(int kind)
{
    for (const VoteRow& row : kVoteRows)
        if (row.kind == kind) return &row;
    return nullptr;
}

const AnswerStartRow* answerStartOf(int kind, int subKind)
{
    for (const AnswerStartRow& row : kAnswerStarts) {
        if (row.subKind != subKind) continue;
        const Named named = kind == kVoteStarted301 ? row.in301 : row.in302;
        return named == Named::No ? nullptr : &row;
    }
    return nullptr;
}

void handleVoteReport(int baseId, int kind, const std::string& data)
{
    const VoteRow* row = voteRowOf(kind);
    if (row == nullptr) return;
    const ReportFields fields(data, ',');
    json infos = json::object();
    addMembers(infos, row->members, {data, fields, 0.0f});
    if (!row->answerStart) {
        pushTx(keypadEventText(row->fun, baseId, tagSlot(row->slot), std::move(infos)));
        return;
    }
    const AnswerStartRow* start = answerStartOf(kind, leadingInt(fields[0]));
    if (start == nullptr) {
        // A sub-kind without a name: the event is "infos" alone.
        pushTx(keypadEventText(nullptr, std::nullopt, kNoTag, std::move(infos)));
        return;
    }
    if (kind == kVoteStarted302 && start->in302 == Named::YesWithRushReset) resetRushAnswers();
    pushTx(keypadEventText(start->fun, baseId, tagSlot(start->slot), std::move(infos)));
}

void QTVornel::VoteEventCallBackFunc(int baseId, int eventType, const char* data)
{
    if (ThreadExit.load() > 0) return;
    try {
        handleVoteReport(baseId, eventType, data ? data : "");
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Event);
    } catch (const std::exception&) {
        qDebug().noquote() << "json转格式异常";
    }
}
