// Keypad configuration commands against the in-process simulated SDK: the
// request each keypad parameter command makes, the kinds it queues on
// BasePer_Q, and the keypad helpers (entries, base lookup, own answers,
// white-list text).
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "SimControl.h"
#include "commands/common/KeypadFanOut.h"
#include "commands/common/KeypadStateEvent.h"
#include "commands/common/RequestReader.h"
#include "commands/config/KeypadParameters.h"
#include "commands/config/WhiteListText.h"
#include "core/DispatchTable.h"
#include "core/Protocol.h"
#include "core/SharedRecords.h"

using config::KeypadParameter;

namespace {

using testsupport::control;
using testsupport::drainTx;

using Tags = Json_PacketTag_Type;

// The calls made since the last reset, as {"fn", "args"}.
json callsMade()
{
    // Only the function name and arguments of each recorded call are kept, so tests can compare
    // whole arrays without depending on other members the simulator may report.
    json calls = json::array();
    const json reply = control({{"op", "calls"}});
    for (const json& call : reply.at("calls"))
        calls.push_back({{"fn", call.at("fn")}, {"args", call.at("args")}});
    return calls;
}

// Narrows the shared helper to the one queue these commands fill. Draining empties it, so a second
// call in the same case sees only kinds queued since the first.
std::vector<int> drainKinds() { return testsupport::drainKinds(BasePer_Q); }

class KeypadCommands : public ::testing::Test {
protected:
    // Tests that loop over a table call this again at the top of each round, so it must stay
    // repeatable. The event queue, BasePer_Q and the key list outlive a single case, and anything
    // left in them would turn up in the next case's expectations.
    void SetUp() override
    {
        control({{"op", "reset"}});
        control({{"op", "answering"}, {"on", false}});
        drainTx();
        BasePer_Q.clear();
        replaceKeyList({});
    }
    // Leaves no listed keypads behind for tests outside this fixture, which share the same
    // process-wide list.
    void TearDown() override { replaceKeyList({}); }
};

// One row per command: which parameter it reads or writes, the SDK request expected for it, the
// kind queued on success, the funId reported when the command can't be read, and the tag slot that
// must hold its packetTag. Tests also pick rows by index, with reads at even positions and writes
// at odd ones, so inserting or reordering rows changes what they exercise.
struct ParameterCase {
    KeypadParameter parameter;
    bool write;
    const char* request;
    int kind;
    // AutoPowerOffLevel reports the same id for reading and writing; the other four parameters
    // have one id for each direction.
    int funId;
    PacketTagSlot slot;
};

// clang-format off
const ParameterCase kParameterCases[] = {
    {KeypadParameter::AutoPowerOffLevel, false, "GetKeyboardAutoPowerOffLevel", 3, 0xF0116, &Tags::keypadAutoPowerOffLevel_Tag},
    {KeypadParameter::AutoPowerOffLevel, true, "SetKeyboardAutoPowerOffLevel", 3, 0xF0116, &Tags::keypadAutoPowerOffLevel_Tag},
    {KeypadParameter::HeartBeat, false, "GetKeyboardHeartbeat", 4, 0xF0034, &Tags::keyboardHeartBeat_Tag},
    {KeypadParameter::HeartBeat, true, "SetKeyboardHeartbeat", 4, 0xF0035, &Tags::keyboardHeartBeat_Tag},
    {KeypadParameter::LoginMenu, false, "GetKeyboardLoginMenu", 5, 0xF0028, &Tags::keyboardLoginMenu_Tag},
    {KeypadParameter::LoginMenu, true, "SetKeyboardLoginMenu", 5, 0xF0029, &Tags::keyboardLoginMenu_Tag},
    {KeypadParameter::AttendanceTimes, false, "GetKeyboardAttendanceTimes", 7, 0xF0061, &Tags::keyboardAttendanceTimes_Tag},
    {KeypadParameter::AttendanceTimes, true, "SetKeyboardAttendanceTimes", 7, 0xF0062, &Tags::keyboardAttendanceTimes_Tag},
    {KeypadParameter::AttendancePower, false, "GetKeyboardAttendancePower", 9, 0xF0063, &Tags::keyboardAttendancePower_Tag},
    {KeypadParameter::AttendancePower, true, "SetKeyboardAttendancePower", 9, 0xF0064, &Tags::keyboardAttendancePower_Tag},
};
// clang-format on

void runParameter(const ParameterCase& c, const json& command)
{
    if (c.write)
        config::writeKeypadParameter(command, c.parameter);
    else
        config::readKeypadParameter(command, c.parameter);
}

}  // namespace

// ---------------------------------------------------------------- keypad parameters

TEST_F(KeypadCommands, ParameterCommandsMakeTheirRequestAndQueueTheirKindOnce)
{
    // A plain loop rather than separate tests, so each expectation prints the request name to show
    // which row failed.
    for (const ParameterCase& c : kParameterCases) {
        SetUp();
        // The tag differs for each row because the read and write of a parameter share a slot;
        // with a fixed tag, a value left by the read would hide a write that stored nothing.
        const std::string tag = std::string("tag-") + c.request;
        // Both numbers exceed eight bits on purpose. Base 513 is 2 * 256 + 1 and must arrive as 1;
        // value 300 is 256 + 44 and must arrive as 44. Reads get the same body and must ignore its
        // params.
        runParameter(c, {{"packetTag", tag}, {"baseId", 513}, {"params", {{"value", "300"}}}});
        const json args = c.write ? json{1, 44} : json{1};
        // Comparing the whole array also catches a request made twice or an extra request beside
        // the expected one.
        EXPECT_EQ(callsMade(), json::array({{{"fn", c.request}, {"args", args}}})) << c.request;
        EXPECT_EQ(drainKinds(), std::vector<int>{c.kind}) << c.request;
        EXPECT_EQ(tagOf(c.slot), tag) << c.request;
        EXPECT_TRUE(drainTx().empty()) << c.request;
    }
}

TEST_F(KeypadCommands, WrittenValueIsAtoiCutToEightBitsWithoutRangeCheck)
{
    // Row 5 is the LoginMenu write, standing in for the writes in general.
    const ParameterCase& loginMenu = kParameterCases[5];
    const struct {
        // Parsing stops at the first character that isn't part of a number, so "7x" gives 7 and
        // "abc" gives 0, while leading blanks and a sign are accepted. The low eight bits are then
        // sent: 256 becomes 0 and -1 becomes 255. The twenty nines overflow; a result clamped to
        // the largest integer has all ones in its low bits, hence 255.
        const char* text;
        int sent;
    } cases[] = {{"256", 0}, {"-1", 255},  {"7x", 7},
                 {"abc", 0}, {" +12", 12}, {"99999999999999999999", 255}};
    for (const auto& c : cases) {
        SetUp();
        runParameter(loginMenu,
                     {{"packetTag", "t"}, {"baseId", 2}, {"params", {{"value", c.text}}}});
        EXPECT_EQ(callsMade().at(0).at("args"), json({2, c.sent})) << c.text;
    }
}

TEST_F(KeypadCommands, RefusedRequestsQueueNothingAndCountsQueueThatManyKinds)
{
    // Rows 2 and 9 are requests that answer with a boolean, where false means refused. Rows 0 and
    // 1 answer with a count: 3 queues the kind three times, while 0 and -1 queue nothing.
    const struct {
        const ParameterCase& command;
        json result;
        std::vector<int> kinds;
    } cases[] = {
        {kParameterCases[2], false, {}},    {kParameterCases[9], false, {}},
        {kParameterCases[0], 3, {3, 3, 3}}, {kParameterCases[1], 3, {3, 3, 3}},
        {kParameterCases[0], -1, {}},       {kParameterCases[1], 0, {}},
    };
    for (const auto& c : cases) {
        SetUp();
        // Must come after SetUp, so that its reset can't discard the prepared result.
        control({{"op", "setResult"}, {"fn", c.command.request}, {"value", c.result}});
        runParameter(c.command, {{"packetTag", "t"}, {"baseId", 1}, {"params", {{"value", "1"}}}});
        EXPECT_EQ(drainKinds(), c.kinds) << c.command.request << " " << c.result;
        // A refusal isn't reported to the client here either: no error event is sent.
        EXPECT_TRUE(drainTx().empty()) << c.command.request;
    }
}

TEST_F(KeypadCommands, UnreadableParameterCommandsReportTheirFunIdWithoutARequest)
{
    // The bodies cover, in order: no params, a value that is a number instead of text, params
    // without a value, params that is text instead of an object, and a baseId given as text. The
    // packetTag stays readable in all five, so the error event can still carry it.
    const struct {
        const ParameterCase& command;
        json body;
    } cases[] = {
        {kParameterCases[9], {{"packetTag", "bad"}, {"baseId", 1}}},
        {kParameterCases[3], {{"packetTag", "bad"}, {"baseId", 1}, {"params", {{"value", 5}}}}},
        {kParameterCases[3], {{"packetTag", "bad"}, {"baseId", 1}, {"params", {{"other", "5"}}}}},
        {kParameterCases[1], {{"packetTag", "bad"}, {"baseId", 1}, {"params", "5"}}},
        {kParameterCases[2], {{"packetTag", "bad"}, {"baseId", "1"}}},
    };
    for (const auto& c : cases) {
        SetUp();
        runParameter(c.command, c.body);
        EXPECT_EQ(drainTx(),
                  std::vector<std::string>{errorEventText("20004", c.command.funId, "bad")})
            << c.body.dump();
        // The whole command has to be read before the SDK is touched; otherwise a half-read write
        // could reach a device.
        EXPECT_TRUE(callsMade().empty()) << c.body.dump();
        EXPECT_TRUE(drainKinds().empty()) << c.body.dump();
    }
}

TEST_F(KeypadCommands, TwoReadsQueueTheirKindsInOrder)
{
    // No params here: a read needs only the tag and the base.
    const json command = {{"packetTag", "t"}, {"baseId", 1}};
    config::readKeypadParameter(command, KeypadParameter::AttendancePower);
    config::readKeypadParameter(command, KeypadParameter::HeartBeat);
    // Kind 9 before kind 4 shows call order rather than numeric order. The extra parentheses keep
    // the macro from splitting the braced list at its comma.
    EXPECT_EQ(drainKinds(), (std::vector<int>{9, 4}));
}

TEST(KeypadCommandNames, AllReachTheDispatcher)
{
    // Only the lookup is checked and no handler runs, so no fixture is needed. A name missing from
    // the dispatch table yields nullptr.
    for (const char* name : {"readKeypadAutoPowerOffLevel",
                             "writeKeypadAutoPowerOffLevel",
                             "readKeyboardHeartBeat",
                             "writeKeyboardHeartBeat",
                             "readKeyboardLoginMenu",
                             "writeKeyboardLoginMenu",
                             "readKeyboardAttendanceTimes",
                             "writeKeyboardAttendanceTimes",
                             "readKeyboardAttendancePower",
                             "writeKeyboardAttendancePower",
                             "writeOneKeypadUserName",
                             "writeKeypadUserName",
                             "writeKeypadDevice",
                             "writeKeyMessage",
                             "writeKeypadFreeTitle",
                             "writeKeypadCustomInfo",
                             "writeKeypadMatchCode",
                             "writeKeypadDate",
                             "writeKeypadFunPromptPreset",
                             "readWhiteList",
                             "writeWhiteList",
                             "clearWhiteList",
                             "lockKeypad",
                             "unlockKeypad",
                             "delWhiteList",
                             "addWhiteList"})
        EXPECT_NE(findHandler(name), nullptr) << name;
}

// ---------------------------------------------------------------- keypad helpers

TEST(KeypadEntries, OptionalMembersCountNullAsAbsentAndMustOtherwiseBeTexts)
{
    const json entry = {{"keySn", "12"}, {"gone", nullptr}, {"number", 5}};
    const cmd::ObjectReader members(entry);
    EXPECT_EQ(members.optionalText("keySn"), std::optional<std::string>("12"));
    EXPECT_EQ(members.optionalText("gone"), std::nullopt);
    EXPECT_EQ(members.optionalText("missing"), std::nullopt);
    // A member of the wrong type is an error, not an absent one, so a malformed entry can't pass
    // as one that left the member out.
    EXPECT_THROW(members.optionalText("number"), std::exception);
    const json text = "12";
    EXPECT_THROW(cmd::ObjectReader(text).optionalText("keySn"), std::exception);
    // The required form differs from optionalText on a missing member: it throws instead of
    // returning nullopt.
    EXPECT_THROW(members.text("missing"), std::exception);
    EXPECT_THROW(members.text("number"), std::exception);
}

TEST_F(KeypadCommands, KeypadBaseComesFromTheListAndOnlyThenFromTheCommand)
{
    // The first serial is listed under bases 2 and 3, and the earlier entry wins. Base 258 is 256
    // + 2, so its low eight bits give 2 as well.
    replaceKeyList({{"2", "1000000001"}, {"3", "1000000001"}, {"258", "1000000002"}});
    // A baseId given as text is unreadable, which makes it a probe: the two listed serials succeed
    // because the command's base is never consulted, and the unlisted one throws because it is.
    const json textBase = {{"baseId", "1"}};
    EXPECT_EQ(cmd::keypadOf({{"keySn", "1000000001"}}, textBase).base(), 2);
    EXPECT_EQ(cmd::keypadOf({{"keySn", "1000000002"}}, textBase).base(), 2);
    EXPECT_THROW(cmd::keypadOf({{"keySn", "1000000003"}}, textBase), std::exception);

    // The list is matched by text: the leading zero makes this serial unlisted although its number
    // equals a listed one. The base therefore comes from the command, 257 cut to 1, and the text
    // keeps the zero that the number loses.
    const cmd::ListedKeypad unlisted = cmd::keypadOf({{"keySn", "01000000001"}}, {{"baseId", 257}});
    EXPECT_EQ(unlisted.base(), 1);
    EXPECT_EQ(unlisted.keySn, 1000000001ULL);
    EXPECT_EQ(unlisted.keySnText, "01000000001");
    // The base is valid here, so the serial alone causes the rejection. 18446744073709551616 is
    // 2^64, one more than an unsigned 64-bit number can hold.
    for (const char* refused : {"0", "", "12ab", "18446744073709551616", " 5"})
        EXPECT_THROW(cmd::keypadOf({{"keySn", refused}}, {{"baseId", 1}}), cmd::Rejected)
            << refused;
}

TEST_F(KeypadCommands, OwnAnswerForAListedKeypadCarriesTheBaseOfItsEntry)
{
    replaceKeyList({{"7", "1000000005"}, {"9", "1000000005"}});
    // False means nothing was sent, leaving the answer to the caller.
    EXPECT_FALSE(cmd::answerIfListed("writeKeypadDate", "1000000004", "t"));
    EXPECT_TRUE(drainTx().empty());
    EXPECT_TRUE(cmd::answerIfListed("writeKeypadDate", "1000000005", "t"));
    EXPECT_EQ(
        drainTx(),
        std::vector<std::string>{
            R"({"baseId":7,"fun":"writeKeypadDate","infos":{"keySn":"1000000005","state":"OK"},"packetTag":"t"})"});
}

TEST(KeypadStateEvent, CarriesTheSerialOnlyWhenOneIsGiven)
{
    // kEveryKeypad is written as ten zeros, and the state is OK when the caller gives none. With
    // nullopt the keySn member is left out altogether rather than sent empty.
    EXPECT_EQ(
        eventText(cmd::keypadStateEvent("writeKeyMessage", 3, "t", cmd::kEveryKeypad)).text,
        R"({"baseId":3,"fun":"writeKeyMessage","infos":{"keySn":"0000000000","state":"OK"},"packetTag":"t"})");
    EXPECT_EQ(eventText(cmd::keypadStateEvent("x", 0, "t", std::nullopt, "FAIL")).text,
              R"({"baseId":0,"fun":"x","infos":{"state":"FAIL"},"packetTag":"t"})");
}

TEST(WhiteListText, JoinsSerialsInOrderLeavingOutZero)
{
    auto serials = [](const std::vector<std::string>& texts) {
        std::vector<json> items;
        for (const std::string& sn : texts) items.push_back({{"keySn", sn}});
        return items;
    };
    // Entries that point into items.
    auto entriesOf = [](const std::vector<json>& items) {
        // The entries stay valid only as long as the vector does, which is why callers keep items
        // in a named local instead of passing a temporary.
        return cmd::Entries(items.begin(), items.end());
    };
    const struct {
        std::vector<std::string> serials;
        std::string text;
    } cases[] = {
        {{"0", "5", "0007"}, "5,7"},
        {{"12", "12"}, "12,12"},
        {{"0", "000"}, ""},
        {{}, ""},
        {{"18446744073709551615"}, "18446744073709551615"},
    };
    // Serials are parsed and written back as numbers, so "0007" comes out as 7 and "000" counts as
    // zero and is dropped. Duplicates stay, and a list with nothing left gives an empty text.
    for (const auto& c : cases) {
        const std::vector<json> items = serials(c.serials);
        EXPECT_EQ(config::whiteListText(entriesOf(items)), c.text);
    }
    for (const char* refused : {"12ab", "ab", " 5", "", "18446744073709551616", "-1"}) {
        // A valid serial comes first to show that one bad entry rejects the whole list instead of
        // yielding "5".
        const std::vector<json> items = serials({"5", refused});
        EXPECT_THROW(config::whiteListText(entriesOf(items)), cmd::Rejected) << refused;
    }
    for (const json& bad : {json{{"keySn", 5}}, json{{"other", "5"}}}) {
        const std::vector<json> items = {bad};
        EXPECT_THROW(config::whiteListText(entriesOf(items)), std::exception) << bad.dump();
    }
}
