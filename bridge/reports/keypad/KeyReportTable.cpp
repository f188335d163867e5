// The one table of keypad report selectors: selector (and condition) -> event
// name, packet tag and "infos" members; the keypad write results of 300, 303
// and 304 choose their event from sub-kind tables.
#include <algorithm>

#include "util/Numbers.h"
#include "reports/keypad/KeyReport.h"

namespace {

using T = Json_PacketTag_Type;

constexpr Member kEnd{nullptr, From::None, 0};
constexpr Member kRushTime{"time", From::RushTime, 0};
constexpr Member kState = result("state", 0);

constexpr KeyEventShape event(const char* fun, TagSource tag, Members members = {kEnd})
{
    return {fun, tag, nullptr, members, false, false, true};
}

// Selector 14: "infos" starts over, so the keypad-id callback's "keyId" goes.
constexpr KeyEventShape question(const char* fun, PacketTagSlot slot, Members members)
{
    return {fun, tagSlot(slot), nullptr, members, true, false, true};
}

constexpr KeyEventShape textInfos(const char* fun, const char* infos)
{
    return {fun, kTagZero, infos, {kEnd}, false, false, true};
}

constexpr KeyEventShape kNoEvent{nullptr, kNoTag, nullptr, {kEnd}, false, false, false};

// Time, value, battery and keyNS of an answer (fields 0 and 2 are not reported).
constexpr Members kAnswer{kAnswerTime, field("keyValue", 1), field("keyBattery", 3),
                          field("keyNS", 4), kEnd};
constexpr Members kQuestionAnswer{kAnswerTime, field("seq", 0), field("keyValue", 1),
                                  field("keyBattery", 3), field("keyNS", 4), kEnd};
constexpr Members kCommit{kAnswerTime, field("commitok", 2), kEnd};

constexpr KeyEventShape answer(const char* fun, PacketTagSlot slot)
{
    return event(fun, tagSlot(slot), kAnswer);
}

constexpr KeyEventShape resultEvent(const char* fun, TagSource tag)
{
    return event(fun, tag, {kState, kEnd});
}

constexpr KeyEventShape resultEvent(const char* fun, PacketTagSlot slot)
{
    return resultEvent(fun, tagSlot(slot));
}

// ---------------------------------------------------------------- sub-kinds

// Selectors 300 and 304; other sub-kinds give no event.
constexpr SubKindRow kWriteResults[] = {
    {2, 2, resultEvent("writeKeypadUserName", &T::writeKeypadUserName_Tag)},
    {4, 4, resultEvent("remoteKeyShutdown", &T::remoteKeyShutdown_Tag)},
    {5, 5, resultEvent("writeKeypadUserName", &T::writeKeypadUserName_Tag)},
    {9, 9, resultEvent("writeKeypadCustomInfo", &T::writeKeypadCustomInfo_Tag)},
    {13, 13, resultEvent("writeKeypadCustomInfo", &T::writeKeypadCustomInfo_Tag)},
    {16, 17, resultEvent("writeKeypadTxt2", &T::writeKeypadCustomInfo_Tag)},
};
constexpr SubKindTable kWriteResultTable{std::begin(kWriteResults), std::end(kWriteResults),
                                         kNoEvent};

// Selector 303; other sub-kinds give "err0000".
constexpr SubKindRow kKeypadWrites[] = {
    {1, 1, resultEvent("writeKeypadUserName", &T::writeKeypadUserName_Tag)},
    {2, 2, resultEvent("removeBind", &T::removeBind_Tag)},
    {3, 6, resultEvent("writeKeypadCustomInfo", &T::writeKeypadCustomInfo_Tag)},
    {10, 11, resultEvent("writeKeypadTxt2", &T::writeKeypadCustomInfo_Tag)},
    {40, 40, resultEvent("remoteKeyShutdown", &T::remoteKeyShutdown_Tag)},
    {41, 41, resultEvent("writeKeypadMatchCode", &T::writeKeypadMatchCode_Tag)},
    {42, 42, resultEvent("键盘设置CID", kTag999)},
    {43, 43, resultEvent("writeKeyFSN", &T::writeKeyFSN_Tag)},
    {44, 44, event("keyPadAuthorize", tagSlot(&T::backendBind_Tag), {field("authorize", 1), kEnd})},
    {52, 55, resultEvent("预置配置显示", kTag999)},
    {60, 60, resultEvent("writeKeyMessage", &T::writeKeyMessage_Tag)},
    {62, 62, resultEvent("setSubjectName", &T::setSubjectName_Tag)},
    {70, 70, kNoEvent},
    {71, 79, resultEvent("setSubjectName", &T::setSubjectName_Tag)},
    {80, 80, resultEvent(nullptr, kNoTag)},
    {81, 87, resultEvent("setQuestionTypeName", &T::setSubjectName_Tag)},
    {90, 90, resultEvent(nullptr, kNoTag)},
};
constexpr SubKindTable kKeypadWriteTable{std::begin(kKeypadWrites), std::end(kKeypadWrites),
                                         resultEvent("err0000", kTagZero)};

// ---------------------------------------------------------------- conditions

bool handUp(int, const ReportFields& f) { return leadingInt(f[1]) == 9; }
bool scanMode(int mode, const ReportFields&) { return mode == 1; }
bool multipleChoice(int mode, const ReportFields&) { return mode == 9 || mode == 10; }
// A keypad's commit of its question set: field 0 exactly "255".
bool customCommit(int mode, const ReportFields& f) { return mode == 40 && f[0] == "255"; }
bool customQuestions(int mode, const ReportFields&) { return mode == 40; }
bool finalSubmit(int mode, const ReportFields& f) { return mode == 20 && f[0] == "255"; }
bool keypadQuestions(int mode, const ReportFields&) { return mode == 20; }
bool testMode(int mode, const ReportFields&) { return mode == 11; }

constexpr KeyRow row(int selector, KeyEventShape shape, RowCondition when = nullptr)
{
    return {selector, when, shape, nullptr, false};
}

constexpr KeyRow subKinds(int selector, const SubKindTable& table)
{
    return {selector, nullptr, kNoEvent, &table, false};
}

// ---------------------------------------------------------------- selectors

// Sorted by selector; the rows of one selector in the order they are tried.
constexpr KeyRow kKeyRows[] = {
    row(0, event("keypadHandUp", tagSlot(&T::keypadFeedbackMode_Tag)), handUp),
    row(0, event("immediateFeedback", tagSlot(&T::keypadFeedbackMode_Tag), {field("keyValue", 1), kEnd})),
    row(1, answer("answerBind", &T::startBind_Tag)),
    row(4, answer("answerNumber", &T::startNumber_Tag)),
    row(5, answer("answerTrueFalse", &T::startTrueFalse_Tag)),
    row(9, event("answerKeyPadScan", tagSlot(&T::startKeyPadTest_Tag),
                 {field("hModel", 0), field("ver", 2), field("keyBattery", 3), kEnd}),
        scanMode),
    row(9, event("answerKeyPadTest", tagSlot(&T::startKeyPadTest_Tag),
                 {kAnswerTime, field("hModel", 0), field("keyValue", 1), field("ver", 2),
                  field("volt", 3), field("keyBattery", 3)})),
    row(10, answer("answerMulQuestions", &T::startMulQuestions_Tag), multipleChoice),
    row(10, answer("answerChoices", &T::startChoices_Tag)),
    row(13, {"answerRushAnswer", tagSlot(&T::startRushAnswer_Tag), nullptr,
             {kRushTime, field("keyValue", 1), field("keyBattery", 3), field("keyNS", 4), kEnd},
             false, true, true}),
    row(14, question("commitokKeyPadCustomQuestions", &T::startKeyPadCustomQuestions_Tag, kCommit),
        customCommit),
    row(14, question("answerKeyPadCustomQuestions", &T::startKeyPadCustomQuestions_Tag,
                     kQuestionAnswer),
        customQuestions),
    row(14, question("keyPadFinalSubmit", &T::keyPadMultipleQuestions_Tag, kCommit), finalSubmit),
    row(14, question("answerKeyPadMultipleQuestions", &T::keyPadMultipleQuestions_Tag,
                     kQuestionAnswer),
        keypadQuestions),
    row(14, question("answerTestMode", &T::startTestMode_Tag, kQuestionAnswer), testMode),
    row(14, textInfos("answerKeyPadErr", "")),
    row(16, event("answerVoiceFile", tagSlot(&T::startVoice_Tag),
                  {Member{"filePath", From::WholeTextGbk, 0}, kEnd})),
    row(205, event("voicePacketLossInfo", tagSlot(&T::startVoice_Tag),
                   {field("voiceId", 0), field("recordTime", 1), field("shouldSendPacketNum", 2),
                    field("actualSendPacketNum", 3), field("lossRate", 4), kEnd})),
    row(210, answer("answerMulQuestions", &T::startMulQuestions_Tag)),
    subKinds(300, kWriteResultTable),
    subKinds(303, kKeypadWriteTable),
    subKinds(304, kWriteResultTable),
    row(305, event("NFCInfo", kTagZero, {field("state", 0), field("number", 1), kEnd})),
    {306, nullptr,
     event("oneKeypadUserName", tagSlot(&T::writeOneKeypadUserName_Tag),
           {field("value", 0), field("state", 1), kEnd}),
     nullptr, true},
    row(307, event("answerKeyPadTest", tagSlot(&T::startKeyPadTest_Tag),
                   {kAnswerTime, field("keyValue", 0), {"hModel", From::Zero, 0},
                    {"ver", From::Zero, 0}, {"volt", From::Zero, 0}, {"keyBattery", From::Zero, 0}})),
    row(600, resultEvent("writeKeypadDevice", &T::writeKeypadDevice_Tag)),
    row(602, event("keypadHeartbeat", kTagZero,
                   {field("hModel", 0), field("keyValue", 1), field("ver", 2), field("volt", 3), kEnd})),
    row(925, event("answerTextAnswer", tagSlot(&T::startTextAnswer_Tag),
                   {Member{"keyValue", From::WholeText, 0}, kEnd})),
};

constexpr KeyEventShape kUnknownSelector = textInfos("answerErr", "444");

const KeyEventShape* subKindShape(const SubKindTable& table, const ReportFields& fields)
{
    const int subKind = leadingInt(fields[2]);
    for (const SubKindRow* r = table.begin; r != table.end; ++r)
        if (subKind >= r->from && subKind <= r->to) return &r->shape;
    return &table.otherwise;
}

}  // namespace

KeyRows keyRowsOf(int selector)
{
    struct BySelector {
        bool operator()(const KeyRow& r, int s) const { return r.selector < s; }
        bool operator()(int s, const KeyRow& r) const { return s < r.selector; }
    };
    const auto range =
        std::equal_range(std::begin(kKeyRows), std::end(kKeyRows), selector, BySelector());
    return {range.first, range.second};
}

const KeyEventShape& unknownSelectorShape() { return kUnknownSelector; }

const KeyEventShape* keyEventShapeOf(const KeyReport& report, const ReportFields& fields)
{
    const KeyRows rows = keyRowsOf(report.eventType);
    const KeyEventShape* shape = &kUnknownSelector;
    for (const KeyRow* r = rows.begin; r != rows.end; ++r) {
        if (r->when && !r->when(report.eventMode, fields)) continue;
        shape = r->subKinds ? subKindShape(*r->subKinds, fields) : &r->shape;
        break;
    }
    return shape->send ? shape : nullptr;
}
