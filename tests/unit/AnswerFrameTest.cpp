// The answer-mode command frame: the keypad fan-out with its serial and
// fallback rules, the tip title, the test-mode switch, the error rule and the
// keypad state event; and the rush-answer start's reset, run through the
// dispatcher with the in-process simulated SDK.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "commands/answer/AnswerFrame.h"
#include "commands/common/RequestReader.h"
#include "core/DispatchTable.h"
#include "core/Protocol.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"

namespace {

using cmd::FanOut;
using testsupport::control;
using testsupport::drainTx;

using Tags = Json_PacketTag_Type;
// Runs the shared frame of the answer commands directly and, for the rush answer, whole commands
// through the dispatcher. The fan-out gets callbacks that only note their arguments, so the calls
// made before a failure can be compared as well. Events are read back from the transmit queue,
// which the fixture empties before each test. The key list, the tag slot and the rush-answer
// collection are shared by the process, so tests set them to a known state before relying on them.
const PacketTagSlot kSlot = &Tags::startVoice_Tag;

// One call the fan-out made: the whole base (keySnText "*") or a keypad.
struct Call {
    std::string keySnText;
    // 0 for a call to the whole base, and also for a keypad when only the text of its serial is
    // used.
    unsigned long long keySn;
    int baseId;
    bool operator==(const Call& o) const
    {
        return keySnText == o.keySnText && keySn == o.keySn && baseId == o.baseId;
    }
};

// Lets gtest print the calls of a failed comparison in readable form.
std::ostream& operator<<(std::ostream& out, const Call& c)
{
    return out << "(" << c.keySnText << ", " << c.keySn << ", " << c.baseId << ")";
}

// The calls of one fan-out, and whether it failed before it was done.
struct Outcome {
    std::vector<Call> calls;
    bool failed = false;
};

// The answer-mode commands' fan-out with the list under listKey and the
// base read as base.
FanOut answerFanOut(const char* listKey = "keySnList", FanOut::Base base = FanOut::Base::Read)
{
    FanOut how = answer::kKeypadFanOut;
    how.listKey = listKey;
    how.base = base;
    return how;
}

Outcome fanOut(const json& command, const FanOut& how = answerFanOut())
{
    Outcome outcome;
    try {
        cmd::fanOut(
            command, how,
            [&](int baseId) {
                outcome.calls.push_back({"*", 0, baseId});
            },
            [&](const cmd::ListedKeypad& k) {
                outcome.calls.push_back({k.keySnText, k.keySn, k.baseId});
            });
    } catch (const std::exception&) {
        outcome.failed = true;
    }
    return outcome;
}

// The tip title and the test-mode switch of a command {"params": params}.
cmd::DeviceText tipTitleOf(const json& params)
{
    const json command = {{"params", params}};
    return answer::tipTitle(cmd::Params(command));
}

bool testModeOf(const json& params)
{
    const json command = {{"params", params}};
    return answer::testModeOn(cmd::Params(command));
}

class AnswerFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearTx();
        storeTag(kSlot, "old");
        // Each pair is a base and a serial, both as text: 1000000011 is on base 3 and 12 on base
        // 4. The lookup compares text, so "0012" is not found and gets the command's base,
        // although its number is 12 too.
        replaceKeyList({{"3", "1000000011"}, {"0", "1000000012"}, {"4", "12"}});
    }
    // The list outlives the fixture, so it is emptied for the tests that follow.
    void TearDown() override { replaceKeyList({}); }
};

}  // namespace

TEST_F(AnswerFrame, FanOutAddressesTheWholeBaseOrEachKeypadInOrder)
{
    const json listed = json::parse(
        R"([{"keySn":"1000000011"},{"keySn":"1000000013"},{"keySn":"0012"},{"keySn":"12"}])");
    struct Case {
        const char* what;
        json command;
        FanOut how;
        std::vector<Call> calls;
        bool failed;
    } cases[] = {
        {"whole base", {{"baseId", 300}}, answerFanOut(), {{"*", 0, 300}}, false},
        {"a boolean base", {{"baseId", true}}, answerFanOut(), {{"*", 0, 1}}, false},
        {"null", {{"baseId", 1}, {"keySnList", nullptr}}, answerFanOut(), {{"*", 0, 1}}, false},
        {"empty array",
         {{"baseId", 1}, {"keySnList", json::array()}},
         answerFanOut(),
         {{"*", 0, 1}},
         false},
        {"empty object",
         {{"baseId", 1}, {"keySnList", json::object()}},
         answerFanOut(),
         {{"*", 0, 1}},
         false},
        {"listed",
         {{"baseId", 7}, {"keySnList", listed}},
         answerFanOut(),
         {{"1000000011", 1000000011, 3},
          {"1000000013", 1000000013, 7},
          {"0012", 12, 7},
          {"12", 12, 4}},
         false},
        {"list in params, base per keypad",
         {{"baseId", 7}, {"params", json::parse(R"([{"keySn":"1000000013"}])")}},
         answerFanOut("params", FanOut::Base::PerKeypad),
         {{"1000000013", 1000000013, 7}},
         false},
        {"base per keypad is not read for the whole base",
         {{"baseId", "x"}},
         answerFanOut("keySnList", FanOut::Base::PerKeypad),
         {{"*", 0, 0}},
         false},
        {"fallback zero, base never read",
         {{"baseId", "x"}, {"keySnList", listed}},
         answerFanOut("keySnList", FanOut::Base::Unread),
         {{"1000000011", 1000000011, 3},
          {"1000000013", 1000000013, 0},
          {"0012", 12, 0},
          {"12", 12, 4}},
         false},
        {"a bad base fails before any call",
         {{"baseId", "1"}, {"keySnList", listed}},
         answerFanOut(),
         {},
         true},
        {"a bad base fails the whole base too", {{"baseId", "1"}}, answerFanOut(), {}, true},
        {"object with members",
         {{"baseId", 1}, {"keySnList", {{"a", 1}}}},
         answerFanOut(),
         {},
         true},
        {"text", {{"baseId", 1}, {"keySnList", "123"}}, answerFanOut(), {}, true},
        {"number", {{"baseId", 1}, {"keySnList", 7}}, answerFanOut(), {}, true},
        {"second entry faulty",
         {{"baseId", 1},
          {"keySnList", json::parse(R"([{"keySn":"5"},{"keySn":6},{"keySn":"7"}])")}},
         answerFanOut(),
         {{"5", 5, 1}},
         true},
        {"not an object",
         {{"baseId", 1}, {"keySnList", json::parse(R"(["5"])")}},
         answerFanOut(),
         {},
         true},
        {"null entry",
         {{"baseId", 1}, {"keySnList", json::parse(R"([null])")}},
         answerFanOut(),
         {},
         true},
        {"no serial",
         {{"baseId", 1}, {"keySnList", json::parse(R"([{}])")}},
         answerFanOut(),
         {},
         true},
    };
    for (const Case& c : cases) {
        const Outcome outcome = fanOut(c.command, c.how);
        EXPECT_EQ(outcome.calls, c.calls) << c.what;
        EXPECT_EQ(outcome.failed, c.failed) << c.what;
    }
}

TEST_F(AnswerFrame, ListedSerialsMustNameOneKeypadUnlessOnlyTheirTextIsUsed)
{
    FanOut textOnly = answerFanOut();
    textOnly.serial = FanOut::Serial::TextOnly;
    for (const char* serial : {"abc", "-1", "0", "000", "18446744073709551616", "", " 12", "12x"}) {
        const json command = {{"baseId", 2},
                              {"keySnList", {{{"keySn", "5"}}, {{"keySn", serial}}}}};
        const Outcome checked = fanOut(command);
        EXPECT_TRUE(checked.failed) << serial;
        EXPECT_EQ(checked.calls, (std::vector<Call>{{"5", 5, 2}})) << serial;
        const Outcome looked = fanOut(command, textOnly);
        EXPECT_FALSE(looked.failed) << serial;
        EXPECT_EQ(looked.calls, (std::vector<Call>{{"5", 0, 2}, {serial, 0, 2}})) << serial;
    }
    const json largest = {{"baseId", 2}, {"keySnList", {{{"keySn", "18446744073709551615"}}}}};
    EXPECT_EQ(fanOut(largest).calls,
              (std::vector<Call>{{"18446744073709551615", 18446744073709551615ULL, 2}}));
}

TEST_F(AnswerFrame, TipTitleIsGbkWithItsByteCountAndRefusedBeyond255)
{
    const json noParams = json::object();
    EXPECT_EQ(answer::tipTitle(cmd::Params(noParams)).length, 0);
    EXPECT_EQ(tipTitleOf({{"tipTitle", nullptr}}).gbk, "");
    const cmd::DeviceText chinese = tipTitleOf({{"tipTitle", "第1题"}});
    EXPECT_EQ(chinese.gbk, "\xB5\xDA"
                           "1\xCC\xE2");
    EXPECT_EQ(chinese.length, 5);
    EXPECT_EQ(tipTitleOf({{"tipTitle", std::string(255, 'a')}}).length, 255);
    EXPECT_THROW(tipTitleOf({{"tipTitle", std::string(256, 'a')}}), cmd::Rejected);
    EXPECT_THROW(tipTitleOf({{"tipTitle", 5}}), std::exception);
}

TEST_F(AnswerFrame, TestModeOnlyForTheExactText1)
{
    struct Case {
        json params;
        bool on;
    } cases[] = {
        {{{"testMode", "1"}}, true},      {{{"testMode", "0"}}, false},
        {{{"testMode", "01"}}, false},    {{{"testMode", "true"}}, false},
        {{{"testMode", nullptr}}, false}, {json::object(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(testModeOf(c.params), c.on) << c.params;
    EXPECT_THROW(testModeOf({{"testMode", 1}}), std::exception);
}

TEST_F(AnswerFrame, ErrorRuleAndKeypadStateEvent)
{
    answer::run({{"packetTag", "t1"}}, {0xF0110, kSlot}, [] {
        answer::queueKeypadState("startVoice", kSlot, "FAIL", std::string("0012"));
        answer::queueKeypadState("removeBind", kSlot, "OK");
        cmd::reject();
    });
    EXPECT_EQ(tagOf(kSlot), "t1");
    EXPECT_EQ(
        drainTx(),
        (std::vector<std::string>{
            R"({"baseId":0,"fun":"startVoice","infos":{"keySn":"0012","state":"FAIL"},"packetTag":"t1"})",
            R"({"baseId":0,"fun":"removeBind","infos":{"state":"OK"},"packetTag":"t1"})",
            errorEventText("20004", 0xF0110, "t1")}));

    // A tag that is not a text escapes before the slot is written.
    EXPECT_THROW(answer::run({{"packetTag", 5}}, {0xF0110, kSlot}, [] {}), std::exception);
    EXPECT_EQ(tagOf(kSlot), "t1");
    // Without an error event of its own every failure escapes, the tag stored.
    EXPECT_THROW(answer::run({{"packetTag", "t2"}}, {0, kSlot, answer::ErrorEvent::Dispatcher},
                             [] { cmd::reject(); }),
                 cmd::Rejected);
    EXPECT_EQ(tagOf(kSlot), "t2");
    EXPECT_TRUE(drainTx().empty());
}

// ---------------------------------------------------------------- rush-answer reset

namespace {
using testsupport::app;
using testsupport::dispatch;
}  // namespace

TEST_F(AnswerFrame, RushAnswerStartResetsTheCollectionOnlyAfterItsRequests)
{
    app();
    control({{"op", "reset"}});
    // The simulated base stays silent, so no answers of its own mix with those the test adds.
    control({{"op", "answering"}, {"on", false}});
    const json start = json::parse(
        R"({"fun":"startRushAnswer","packetTag":"r","baseId":1,
            "params":{"rushAnswerMode":"0","modifyMode":"1"}})");

    struct Case {
        const char* what;
        // merge_patch joins objects member by member but replaces arrays whole; the empty object
        // leaves the command as it is.
        json change;  // merged into the command
        bool resets;
        // How many SDK calls the command makes. With a faulty second keypad it is 1: the first
        // request has gone out, yet the collection must stay as it was.
        size_t requests;
    } cases[] = {
        {"whole base", json::object(), true, 1},
        {"listed keypads", {{"keySnList", {{{"keySn", "5"}}, {{"keySn", "6"}}}}}, true, 2},
        {"refused mode", {{"params", {{"rushAnswerMode", "1"}, {"modifyMode", "1"}}}}, false, 0},
        {"faulty second keypad", {{"keySnList", {{{"keySn", "5"}}, {{"keySn", "abc"}}}}}, false, 1},
    };
    for (const Case& c : cases) {
        // One answer parked, then released: the state a new question must leave.
        resetRushAnswers();
        addOrSendRushAnswer({1.0f, "parked"});
        ASSERT_TRUE(releaseRushAnswers());
        // Takes off the "parked" answer that the release has just sent.
        drainTx();
        control({{"op", "clearCalls"}});

        json command = start;
        command.merge_patch(c.change);
        dispatch(command);
        EXPECT_EQ(testsupport::callsMade().size(), c.requests) << c.what;
        // Drops what the command itself queued, so that only the effect of the next answer is
        // seen.
        drainTx();
        // Collecting again (and emptied) only after a start that succeeded.
        addOrSendRushAnswer({2.0f, "next"});
        // After a reset the answer is held back and the queue stays empty. Without one the
        // collection is still released, so the answer goes straight out.
        EXPECT_EQ(drainTx(),
                  c.resets ? std::vector<std::string>{} : std::vector<std::string>{"next"})
            << c.what;
        // The return value tells whether this call did the release: true after a reset, false when
        // the answers were released already.
        EXPECT_EQ(releaseRushAnswers(), c.resets) << c.what;
        EXPECT_EQ(drainTx(),
                  c.resets ? std::vector<std::string>{"next"} : std::vector<std::string>{})
            << c.what << ": the answer parked before the start is never sent again";
    }
    // Leaves the shared collection empty for later tests, whatever the last case did to it.
    resetRushAnswers();
}
