// The one table of keypad report selectors: selector (and condition) -> event
// name, packet tag and "infos" members; the keypad write results
// (kKeyWriteResult300, kKeyWriteResult303, kKeyWriteResult304) choose their
// event from sub-kind tables.
#include <algorithm>

#include "core/AnswerModes.h"
#include "reports/keypad/KeyReport.h"
#include "sdk/VX_SDK_KeypadReportTypes.h"
#include "util/Numbers.h"

namespace {

using T = Json_PacketTag_Type;

// addMembers stops at the first From::None. Elements that an initialiser leaves out are zero,
// which is From::None too, so a short list ends even without kEnd. A list that uses all six
// places, like the test answer's, has no room for kEnd and ends with the array.
constexpr Member kEnd{nullptr, From::None, 0};
// Reads the same report time as kAnswerTime but keeps three decimals instead of one: 1.25 s gives
// "1.250".
constexpr Member kRushTime{"time", From::RushTime, 0};
// Compares field 0 as text, so "2" gives "OK" while "02" or an empty field gives "FAIL".
constexpr Member kState = result("state", 0);

// Shape whose "infos" is built from members. The values are positional: the third is the fixed
// "infos" text, unused here, and the last is the send flag that keyEventShapeOf tests.
constexpr KeyEventShape event(const char* fun, TagSource tag, InfoMembers members = {kEnd})
{
    return {fun, tag, nullptr, members, false, false, true};
}

// kKeyQuestionSetAnswer: "infos" starts over, so the keypad-id callback's "keyId" goes.
constexpr KeyEventShape question(KeyEventShape shape)
{
    shape.restartInfos = true;
    return shape;
}

// A rush answer: parked for ranking while collecting.
constexpr KeyEventShape parked(KeyEventShape shape)
{
    shape.park = true;
    return shape;
}

// Shape whose "infos" is a fixed text, so its member list is empty and no report field is read.
constexpr KeyEventShape textInfos(const char* fun, const char* infos)
{
    return {fun, kTagZero, infos, {kEnd}, false, false, true};
}

// The false send flag makes keyEventShapeOf return null. This differs from a shape with a null
// name, as for sub-kinds 80 and 90 of kKeypadWrites, which is still sent, just without a name and
// tag.
constexpr KeyEventShape kNoEvent{nullptr, kNoTag, nullptr, {kEnd}, false, false, false};

// For members the report has no field for: the event keeps the key with the text "0", and the
// field index is not read.
constexpr Member zero(const char* key) { return {key, From::Zero, 0}; }

// Time, value, battery and keyNS of an answer (fields 0 and 2 are not reported).
// clang-format off
constexpr InfoMembers kAnswer{kAnswerTime, field("keyValue", 1), field("keyBattery", 3), field("keyNS", 4), kEnd};
constexpr InfoMembers kRushAnswer{kRushTime, field("keyValue", 1), field("keyBattery", 3), field("keyNS", 4), kEnd};
// Field 0 goes out as "seq". The same field holds "255" in a commit, which is why the commit rows
// stand before the rows using this list.
constexpr InfoMembers kQuestionAnswer{kAnswerTime, field("seq", 0), field("keyValue", 1), field("keyBattery", 3),
                                      field("keyNS", 4), kEnd};
// "commitok" passes field 2 on as received; it is not turned into "OK" or "FAIL" like kState.
constexpr InfoMembers kCommit{kAnswerTime, field("commitok", 2), kEnd};
// clang-format on

// Answer n of a mode: its event name and the mode's slot, from the answer-mode table.
constexpr KeyEventShape answer(int mode, int n, InfoMembers members = kAnswer)
{
    // The table below is constexpr, so this lookup runs while compiling, and an n past the end of
    // the mode's answers fails the build instead of reading a wrong name at run time.
    const AnswerMode& row = answerMode(mode);
    return event(row.answers[n].event, tagSlot(row.slot), members);
}

// Reports "state" from field 0, while the sub-kind that selects the shape is read from field 2.
constexpr KeyEventShape resultEvent(const char* fun, TagSource tag)
{
    return event(fun, tag, {kState, kEnd});
}

// Lets table rows pass a bare slot; fixed tags such as kTag999 go to the overload above.
constexpr KeyEventShape resultEvent(const char* fun, PacketTagSlot slot)
{
    return resultEvent(fun, tagSlot(slot));
}

// ---------------------------------------------------------------- sub-kinds

// kKeyWriteResult300 and kKeyWriteResult304; other sub-kinds give no event.
// clang-format off
constexpr SubKindRow kWriteResults[] = {
    {2, 2, resultEvent("writeKeypadUserName", &T::writeKeypadUserName_Tag)},
    {4, 4, resultEvent("remoteKeyShutdown", &T::remoteKeyShutdown_Tag)},
    {5, 5, resultEvent("writeKeypadUserName", &T::writeKeypadUserName_Tag)},
    {9, 9, resultEvent("writeKeypadCustomInfo", &T::writeKeypadCustomInfo_Tag)},
    {13, 13, resultEvent("writeKeypadCustomInfo", &T::writeKeypadCustomInfo_Tag)},
    {16, 17, resultEvent("writeKeypadTxt2", &T::writeKeypadCustomInfo_Tag)},
};
// clang-format on
constexpr SubKindTable kWriteResultTable{std::begin(kWriteResults), std::end(kWriteResults),
                                         kNoEvent};

// kKeyWriteResult303; other sub-kinds give "err0000".
// clang-format off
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
// clang-format on
constexpr SubKindTable kKeypadWriteTable{std::begin(kKeypadWrites), std::end(kKeypadWrites),
                                         resultEvent("err0000", kTagZero)};

// ---------------------------------------------------------------- conditions

bool handUp(int, const ReportFields& f) { return leadingInt(f[1]) == 9; }
// Separates the two kKeyTestAnswer rows: mode 1 reports model, version and battery, any other mode
// falls through to the fuller test-mode list.
bool scanMode(int mode, const ReportFields&) { return mode == 1; }
// Modes 9 and 10 take answer 1 of kMulQuestionsMode; a choices report in any other mode uses
// kChoicesMode.
bool multipleChoice(int mode, const ReportFields&) { return mode == 9 || mode == 10; }
// A keypad's commit of its question set: field 0 exactly "255".
bool customCommit(int mode, const ReportFields& f) { return mode == 40 && f[0] == "255"; }
// Also true for a commit, so its row has to stay below the customCommit row, or commits would be
// reported as answers.
bool customQuestions(int mode, const ReportFields&) { return mode == 40; }
// An exact text comparison: "255" is a commit, "0255" would count as an ordinary question. Its row
// must precede the keypadQuestions row, which accepts mode 20 whatever field 0 holds.
bool finalSubmit(int mode, const ReportFields& f) { return mode == 20 && f[0] == "255"; }
bool keypadQuestions(int mode, const ReportFields&) { return mode == 20; }
// Last condition tried for kKeyQuestionSetAnswer; a mode other than 40, 20 or 11 ends at
// "answerKeyPadErr".
bool testMode(int mode, const ReportFields&) { return mode == 11; }

// Without a condition the row accepts any report, so it must be the last row of its selector; rows
// after it would not be reached.
constexpr KeyRow row(int selector, KeyEventShape shape, RowCondition when = nullptr)
{
    return {selector, when, shape, nullptr, false};
}

// kNoEvent is a placeholder here: keyEventShapeOf looks in the table whenever the row has one. The
// row keeps the table's address, so the table needs static storage.
constexpr KeyRow subKinds(int selector, const SubKindTable& table)
{
    return {selector, nullptr, kNoEvent, &table, false};
}

// The report text is converted from GBK before it is split.
constexpr KeyRow fromGbk(KeyRow row)
{
    // The flag sits on the row, not on the shape. keyEventShapeOf takes fields that are already
    // split and returns just the shape, so the flag has to be read through keyRowsOf before
    // splitting.
    row.fieldsFromGbk = true;
    return row;
}

// ---------------------------------------------------------------- selectors

// Sorted by selector; the rows of one selector in the order they are tried.
// clang-format off
constexpr KeyRow kKeyRows[] = {
    row(kKeyFeedback, event("keypadHandUp", tagSlot(&T::keypadFeedbackMode_Tag)), handUp),
    row(kKeyFeedback, event("immediateFeedback", tagSlot(&T::keypadFeedbackMode_Tag), {field("keyValue", 1), kEnd})),
    row(kKeyBindAnswer, answer(kBindMode, 0)),
    row(kKeyNumberAnswer, answer(kNumberMode, 0)),
    row(kKeyTrueFalseAnswer, answer(kTrueFalseMode, 0)),
    row(kKeyTestAnswer, answer(kKeypadScanMode, 0, {field("hModel", 0), field("ver", 2), field("keyBattery", 3), kEnd}),
        scanMode),
    row(kKeyTestAnswer, answer(kKeypadTestMode, 0, {kAnswerTime, field("hModel", 0), field("keyValue", 1), field("ver", 2),
                                                    field("volt", 3), field("keyBattery", 3)})),
    row(kKeyChoicesAnswer, answer(kMulQuestionsMode, 1), multipleChoice),
    row(kKeyChoicesAnswer, answer(kChoicesMode, 0)),
    row(kKeyRushAnswer, parked(answer(kRushAnswerMode, 0, kRushAnswer))),
    row(kKeyQuestionSetAnswer, question(answer(kCustomQuestionsMode, 1, kCommit)), customCommit),
    row(kKeyQuestionSetAnswer, question(answer(kCustomQuestionsMode, 0, kQuestionAnswer)), customQuestions),
    row(kKeyQuestionSetAnswer, question(answer(kQuestionSetMode, 1, kCommit)), finalSubmit),
    row(kKeyQuestionSetAnswer, question(answer(kQuestionSetMode, 0, kQuestionAnswer)), keypadQuestions),
    row(kKeyQuestionSetAnswer, question(answer(kTestModeMode, 0, kQuestionAnswer)), testMode),
    row(kKeyQuestionSetAnswer, textInfos("answerKeyPadErr", "")),
    row(kKeyVoiceFile, answer(kVoiceMode, 0, {Member{"filePath", From::WholeTextGbk, 0}, kEnd})),
    row(kKeyVoicePacketLoss, answer(kVoiceMode, 1, {field("voiceId", 0), field("recordTime", 1), field("shouldSendPacketNum", 2),
                                                    field("actualSendPacketNum", 3), field("lossRate", 4), kEnd})),
    row(kKeyMultipleChoicesAnswer, answer(kMulQuestionsMode, 0)),
    subKinds(kKeyWriteResult300, kWriteResultTable),
    subKinds(kKeyWriteResult303, kKeypadWriteTable),
    subKinds(kKeyWriteResult304, kWriteResultTable),
    row(kKeyNfcInfo, event("NFCInfo", kTagZero, {field("state", 0), field("number", 1), kEnd})),
    fromGbk(row(kKeyUserName, event("oneKeypadUserName", tagSlot(&T::writeOneKeypadUserName_Tag),
                                    {field("value", 0), field("state", 1), kEnd}))),
    row(kKeyTestValue, answer(kKeypadTestMode, 1,
                              {kAnswerTime, field("keyValue", 0), zero("hModel"), zero("ver"), zero("volt"), zero("keyBattery")})),
    row(kKeyDeviceWritten, resultEvent("writeKeypadDevice", &T::writeKeypadDevice_Tag)),
    row(kKeyHeartbeat, event("keypadHeartbeat", kTagZero,
                             {field("hModel", 0), field("keyValue", 1), field("ver", 2), field("volt", 3), kEnd})),
    row(kKeyTextAnswer, answer(kTextAnswerMode, 0, {Member{"keyValue", From::WholeText, 0}, kEnd})),
};
// clang-format on

constexpr KeyEventShape kUnknownSelector = textInfos("answerErr", "444");

// Ranges include both ends and the first match wins. In kKeypadWrites sub-kind 5 falls in 3 to 6
// and gives "writeKeypadCustomInfo", 61 matches no row and gives "err0000", and 70 matches a row
// that sends nothing.
const KeyEventShape* subKindShape(const SubKindTable& table, const ReportFields& fields)
{
    const int subKind = leadingInt(fields[2]);
    for (const SubKindRow* r = table.begin; r != table.end; ++r)
        if (subKind >= r->from && subKind <= r->to) return &r->shape;
    return &table.otherwise;
}

}  // namespace

// Finds the rows by binary search, so a new row must go in at its selector's sorted place, or
// lookups can miss it. kKeyFeedback yields two rows; an unknown selector yields an empty range.
KeyRows keyRowsOf(int selector)
{
    // equal_range compares a row with the selector and the selector with a row, hence both operand
    // orders.
    struct BySelector {
        bool operator()(const KeyRow& r, int s) const { return r.selector < s; }
        bool operator()(int s, const KeyRow& r) const { return s < r.selector; }
    };
    const auto range =
        std::equal_range(std::begin(kKeyRows), std::end(kKeyRows), selector, BySelector());
    // The pointers lead into the static table and stay valid for the whole run.
    return {range.first, range.second};
}

// The same object that keyEventShapeOf returns for a selector without rows.
const KeyEventShape& unknownSelectorShape() { return kUnknownSelector; }

// Picks the shape in two steps: the selector narrows the table to its rows, then the first row
// whose condition holds decides, if need be through its sub-kind table. Null means that no event
// is to be sent.
const KeyEventShape* keyEventShapeOf(const KeyReport& report, const ReportFields& fields)
{
    const KeyRows rows = keyRowsOf(report.eventType);
    // Stays in place when no row accepts the report. Each selector with conditional rows also ends
    // in an unconditional one, so this concerns selectors missing from the table.
    const KeyEventShape* shape = &kUnknownSelector;
    for (const KeyRow* r = rows.begin; r != rows.end; ++r) {
        if (r->when && !r->when(report.eventMode, fields)) continue;
        shape = r->subKinds ? subKindShape(*r->subKinds, fields) : &r->shape;
        break;
    }
    // Null for kNoEvent, for example kKeyWriteResult300 with sub-kind 8.
    return shape->send ? shape : nullptr;
}
