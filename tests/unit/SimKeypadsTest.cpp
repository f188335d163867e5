// The simulated keypads: they confirm keypad writes through the key and vote
// callbacks, report the starts addressed to them, and answer the mode that
// runs on their base station when the control side tells them to; and a
// whole question round trip through the bridge's own callbacks.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <mutex>
#include <tuple>

#include "SimKeypads.h"
#include "SimStation.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"

using nlohmann::json;
using testsupport::control;
using testsupport::drainTx;

namespace {

// One callback as the bridge would receive it.
struct Seen {
    char via;  // 'p'aram, 'k'ey, 'i'd (keypad-id), 'v'ote
    int baseId;
    int type;
    std::string data;
    // Parameter and vote callbacks carry none of the values from here on. The defaults let an
    // expected entry be written with its first four values and still compare equal.
    unsigned long long keySn = 0;
    int keyId = 0;
    int eventMode = 0;
    float time = 0.0f;
    // Compares the time exactly, without tolerance. That works because the expected times, such as
    // 2.5 and 1.25, have an exact binary form; a value like 0.1 could differ after its way through
    // JSON and float.
    bool operator==(const Seen& o) const
    {
        // A new field must be added to both lists at the same position, or the comparison will
        // ignore it or pair it with the wrong one.
        return std::tie(via, baseId, type, data, keySn, keyId, eventMode, time) ==
               std::tie(o.via, o.baseId, o.type, o.data, o.keySn, o.keyId, o.eventMode, o.time);
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "(" << s.via << " base " << s.baseId << " type " << s.type << " \"" << s.data
               << "\" keySn " << s.keySn << " keyId " << s.keyId << " mode " << s.eventMode
               << " time " << s.time << ")";
}

// Guards the list below, which the callbacks fill from the simulator's thread.
std::mutex seenMutex;
std::vector<Seen> seen;

// All four callbacks end here, so the list holds their reports in the order of arrival across
// callbacks. The tests depend on that when they expect a parameter report before a vote report.
void keep(Seen s)
{
    std::lock_guard<std::mutex> lock(seenMutex);
    seen.push_back(std::move(s));
}

void onParam(int baseId, int type, const char* data) { keep({'p', baseId, type, data}); }
// The callback passes the time before type and mode, while Seen keeps it last, so the arguments
// are reordered here. This callback has no keypad id, hence the 0.
void onKey(int baseId, unsigned long long keySn, float time, int type, int mode, const char* data)
{
    keep({'k', baseId, type, data, keySn, 0, mode, time});
}
void onKeyId(int baseId, unsigned long long keySn, unsigned short keyId, float time, int type,
             int mode, const char* data)
{
    keep({'i', baseId, type, data, keySn, keyId, mode, time});
}
void onVote(int baseId, int type, const char* data) { keep({'v', baseId, type, data}); }

// Syncs before it takes the lock, because the callbacks still to come need the same mutex. The
// swap then empties the list for the next call.
std::vector<Seen> delivered()
{
    control({{"op", "sync"}});
    std::lock_guard<std::mutex> lock(seenMutex);
    std::vector<Seen> taken;
    taken.swap(seen);
    return taken;
}

// One of the simulator's default keypads. The exported functions take the number, while reports
// and control requests in these tests mostly spell it as text.
constexpr unsigned long long kKeypad = 1000000001ULL;

// The expected confirmation of a keypad write on station 1. Event mode and time keep their default
// 0, as a confirmation answers no question.
Seen keyWrite(int selector, const std::string& data, unsigned long long keySn = kKeypad)
{
    return {'k', 1, selector, data, keySn};
}

// Installs all four callbacks before each test. This is needed even within one process, since the
// round trip test at the end replaces the key and vote callbacks with the bridge's own and does
// not put these back.
class SimKeypads : public ::testing::Test {
protected:
    void SetUp() override
    {
        control({{"op", "reset"}});
        SetHDParamCallBack(onParam);
        SetKeyEventCallBack(onKey);
        SetKeySnIdEventCallBack(onKeyId);
        SetVoteEventCallBack(onVote);
        delivered();
    }
};

// Starts a mode through the control side instead of an exported function. Without a serial number
// the field is left out of the request, which means every keypad of the station.
void start(int mode, std::optional<unsigned long long> keySn, int eventMode = 0, int baseId = 1)
{
    json request = {
        {"op", "startAnswerMode"}, {"baseId", baseId}, {"mode", mode}, {"eventMode", eventMode}};
    if (keySn) request["keySn"] = std::to_string(*keySn);
    control(request);
}

// Returns the reply instead of requiring ok, since several tests expect the answer to be refused.
// The caller has to check it.
json answer(const json& fields)
{
    json request = fields;
    request["op"] = "keypadAnswer";
    return json::parse(vxsim_control(request.dump().c_str()));
}

}  // namespace

// Shows which callback confirms each write, and which writes stay silent. The third argument of
// SetKeyNameTxt decides: 2 is confirmed as key report 300, 1 as vote report 304, and 3 not at all.
TEST_F(SimKeypads, KeypadWritesOfTheConfigurationCommandsAreConfirmedByTheKeypad)
{
    SetKeyNameTxt(1, kKeypad, 2, 3, "Ann");
    EXPECT_EQ(delivered(), std::vector<Seen>{keyWrite(300, "2,0,2")}) << "user name";
    // Sent to base 0, but confirmed under base 1, the station the keypad belongs to.
    SetKeyNameTxt(0, kKeypad, 1, 0, "");
    EXPECT_EQ(delivered(), (std::vector<Seen>{{'v', 1, 304, "2,0,0,0,1000000001"}})) << "unbound";
    SetKeyMessage(1, kKeypad, "hi");
    EXPECT_EQ(delivered(), std::vector<Seen>{keyWrite(303, "2,0,60")});
    SetKeyTitleTxt2(1, kKeypad, 2, 1, 2, "Go");
    EXPECT_EQ(delivered(), std::vector<Seen>{keyWrite(304, "2,0,16")}) << "no base-station report";
    // Same function and report type as the call after next, but the third argument changes the
    // last field: 2 gives "2,0,4" and 0 gives "2,0,3".
    SetKeyScreTxt2(1, kKeypad, 2, 1, "5", 0, 0, "");
    EXPECT_EQ(delivered(), std::vector<Seen>{keyWrite(303, "2,0,4")});
    SetKeyScreTxt2(1, kKeypad, 0, 1, "5", 0, 0, "");
    EXPECT_EQ(delivered(), std::vector<Seen>{keyWrite(303, "2,0,3")});

    // Four writes that no keypad confirms: one for every keypad, one for an unknown serial number,
    // one through a station that does not exist, and one with a third argument of 3. They share a
    // single check.
    SetKeyMessage(1, 0, "every keypad");
    SetKeyMessage(1, 1000000009ULL, "not on line");
    SetKeyMessage(2, kKeypad, "no such station");
    SetKeyNameTxt(1, kKeypad, 3, 0, "");
    EXPECT_TRUE(delivered().empty());
    // Serial number 0 turns the confirmation around: the base station reports 35 and no keypad
    // answers, while the same call for one keypad brought only that keypad's report.
    SetKeyTitleTxt2(1, 0, 2, 0, 3, "Hi");
    EXPECT_EQ(delivered(), (std::vector<Seen>{{'p', 1, 35, "1"}}));

    control({{"op", "answering"}, {"on", false}});
    SetKeyMessage(1, kKeypad, "held back");
    EXPECT_TRUE(delivered().empty());
}

TEST_F(SimKeypads, ManagementWritesAreConfirmedThroughKeyOrVoteReports)
{
    std::vector<vxsim::BaseStation> bases{{1, "S1", "M", "V", {}}, {2, "S2", "M", "V", {}}};
    vxsim::OnLineKeypads keypads({{1, "1000000001", 1}, {2, "0000000777", 2}});
    const auto confirm = [&](const char* fn, json args) {
        return vxsim::keypadAnswersTo(fn, args, 1, bases, keypads);
    };
    struct Expected {
        const char* fn;
        json args;
        vxsim::Via via;
        int baseId;
        int type;
        std::string data;
    };
    using vxsim::Via;
    // clang-format off
    const Expected cases[] = {
        {"KeyPadAuthorize", {1, kKeypad, 1}, Via::Vote, 1, 310, "2,1000000001,2,0,44"},
        {"KeyPadAuthorize", {1, kKeypad, 3}, Via::Vote, 1, 310, "2,1000000001,2,0,46"},
        {"KeyPadAuthorize", {1, kKeypad, 9}, Via::Vote, 1, 310, "2,1000000001,2,0,45"},
        {"SetKeyRemoteShutdown", {0, 777}, Via::Vote, 2, 308, "0,0000000777,2"},
        {"SetsubjectName", {1, kKeypad, 0, 2, {{"bytes", "4142"}}}, Via::Key, 1, 303, "2,0,62"},
        {"SetsubjectName", {1, kKeypad, 9, 2, {{"bytes", "4142"}}}, Via::Key, 1, 303, "2,0,79"},
        {"SetQuestionTypeName", {1, kKeypad, 6, 2, {{"bytes", "4142"}}}, Via::Key, 1, 303, "2,0,87"},
    };
    // clang-format on
    for (const Expected& c : cases) {
        const std::vector<vxsim::ParamReport> reports = confirm(c.fn, c.args);
        ASSERT_EQ(reports.size(), 1u) << c.fn << " " << c.args.dump();
        EXPECT_EQ(reports[0].via, c.via) << c.fn;
        EXPECT_EQ(reports[0].baseId, c.baseId) << c.fn;
        EXPECT_EQ(reports[0].type, c.type) << c.fn;
        EXPECT_EQ(reports[0].data, c.data) << c.fn << " " << c.args.dump();
    }
    EXPECT_TRUE(confirm("SetsubjectName", {1, kKeypad, 10, 0, nullptr}).empty());
    EXPECT_TRUE(confirm("SetQuestionTypeName", {1, kKeypad, 7, 0, nullptr}).empty());
    EXPECT_TRUE(confirm("SetKeyRemoteShutdown", {1, 777}).empty()) << "on line on station 2";
    EXPECT_TRUE(confirm("SetKeyRemoteShutdown", {0, 0}).empty()) << "every keypad";
    EXPECT_TRUE(confirm("backendBind", {1, kKeypad, 1}).empty());

    bases[1].settings.keypadIds = true;
    const std::vector<vxsim::ParamReport> withId =
        confirm("SetsubjectName", {2, 777, 1, 0, nullptr});
    ASSERT_EQ(withId.size(), 1u);
    EXPECT_EQ(withId[0].via, Via::KeySnId);
    EXPECT_EQ(withId[0].keySn, 777u);
    EXPECT_EQ(withId[0].keyId, 2);
}

// A start that names a keypad brings a vote report from that keypad with the mode, its serial
// number and a 2. The report type depends on the mode: 302 for mode 10, 301 for mode 12.
TEST_F(SimKeypads, AStartToListedKeypadsBringsTheirStartReports)
{
    start(10, kKeypad, 1);
    start(10, 1000000003ULL, 1);
    start(10, 1000000009ULL, 1);  // not on line
    start(10, kKeypad, 1, 2);     // no such station
    // Only two of the four starts are reported. The unknown keypad and the unknown station must
    // stay silent without holding up the others.
    EXPECT_EQ(delivered(), (std::vector<Seen>{{'v', 1, 302, "10,1000000001,2"},
                                              {'v', 1, 302, "10,1000000003,2"}}));
    start(13, std::nullopt);
    EXPECT_TRUE(delivered().empty()) << "a start for every keypad: the station acknowledges it";
    // Base 0 reaches the keypad wherever it is, and the report carries its real station, 1.
    start(12, kKeypad, 0, 0);
    EXPECT_EQ(delivered(), (std::vector<Seen>{{'v', 1, 301, "12,1000000001,2"}}));
    control({{"op", "answering"}, {"on", false}});
    start(10, kKeypad);
    EXPECT_TRUE(delivered().empty());
}

// The exported functions must have the same effect as a start from the control side, in addition
// to the station's own acknowledgement, which comes first.
TEST_F(SimKeypads, ExportedStartsRunTheirModeAndTheKeypadsAddressedReportThem)
{
    // The third argument 9 makes this mode 210 with event mode 9. Both numbers return below: 210
    // in the start report and as the type of the answer, 9 as the answer's event mode.
    Start_Choice_Event_SN(1, kKeypad, 9, 0, 0, 0, 4, 2, 0, "");
    EXPECT_EQ(delivered(),
              (std::vector<Seen>{{'p', 1, 923, "1"}, {'v', 1, 302, "210,1000000001,2"}}));
    EXPECT_TRUE(answer({{"keySn", "1000000002"}, {"value", "AB"}}).at("ok").get<bool>());
    EXPECT_EQ(delivered(), (std::vector<Seen>{{'k', 1, 210, "0,AB,0,2.9,0", 1000000002ULL, 0, 9}}))
        << "every keypad of the station answers the mode running there";

    Start_Rush_Answer_Event_SN(0, 0, 0, 0, 0);
    EXPECT_EQ(delivered(), (std::vector<Seen>{{'p', 1, 914, "1"}})) << "for every keypad";
    Start_TextAnswer_Event_SN(1, 1000000003ULL, 1, 1, 0);
    EXPECT_EQ(delivered(),
              (std::vector<Seen>{{'p', 1, 924, "1"}, {'v', 1, 301, "12,1000000003,2"}}));
    MockTest_Event(1, 1, 5, 5);
    // Throws away the acknowledgement and the reports of the scan itself, so that the next check
    // sees only the keypad's answer.
    delivered();
    EXPECT_TRUE(answer({{"keySn", "1000000001"}, {"value", ""}}).at("ok").get<bool>());
    EXPECT_EQ(delivered(), (std::vector<Seen>{{'k', 1, 9, "K10,,V1.3,2.9", kKeypad, 0, 1}}))
        << "the keypad scan";

    // Refusing this start must leave the earlier mode in place. The answer after it still has type
    // 9 from the scan, which shows that the refused call did not replace the running mode.
    control({{"op", "setResult"}, {"fn", "Start_TrueFalse_Event_SN"}, {"value", false}});
    Start_TrueFalse_Event_SN(1, kKeypad, 0, 0, 0, 0, "");
    EXPECT_TRUE(delivered().empty()) << "a refused start starts nothing";
    EXPECT_TRUE(answer({{"keySn", "1000000001"}, {"value", "1"}}).at("ok").get<bool>());
    EXPECT_EQ(delivered().at(0).type, 9) << "the scan still runs";
}

// The running mode decides type, layout and event mode of an answer. Modes such as 10 and 5 report
// under their own number as "0,value,0,2.9,0" with the event mode given by the start. Mode 12
// sends the bare text as type 925. Modes 14, 220 and 41 all become type 14 with event modes 20, 40
// and 11; they repeat the value and begin with the sequence number, which is 1 if none is given.
TEST_F(SimKeypads, KeypadsAnswerTheModeRunningOnTheirStation)
{
    struct Case {
        int mode;
        int eventMode;  // given by the start
        json answer;
        Seen report;
    };
    // clang-format off
    const Case cases[] = {
        {10, 1, {{"value", "B"}, {"time", 2.5}}, {'k', 1, 10, "0,B,0,2.9,0", kKeypad, 0, 1, 2.5f}},
        {210, 10, {{"value", "AC"}}, {'k', 1, 210, "0,AC,0,2.9,0", kKeypad, 0, 10, 0.0f}},
        {13, 0, {{"value", "A"}, {"time", 1.25}}, {'k', 1, 13, "0,A,0,2.9,0", kKeypad, 0, 0, 1.25f}},
        {5, 0, {{"value", "1"}}, {'k', 1, 5, "0,1,0,2.9,0", kKeypad, 0, 0, 0.0f}},
        {4, 0, {{"value", "42"}}, {'k', 1, 4, "0,42,0,2.9,0", kKeypad, 0, 0, 0.0f}},
        {1, 0, {{"value", "7"}}, {'k', 1, 1, "0,7,0,2.9,0", kKeypad, 0, 0, 0.0f}},
        {12, 0, {{"value", "a,b"}}, {'k', 1, 925, "a,b", kKeypad, 0, 0, 0.0f}},
        {16, 0, {{"value", "v/1.wav"}}, {'k', 1, 16, "v/1.wav", kKeypad, 0, 0, 0.0f}},
        // a voice file's path comes in GBK, as keypads send it
        {16, 0, {{"value", "录音/1.wav"}}, {'k', 1, 16, "\xc2\xbc\xd2\xf4/1.wav", kKeypad, 0, 0, 0.0f}},
        {9, 0, {{"value", "3"}}, {'k', 1, 9, "K10,3,V1.3,2.9", kKeypad, 0, 0, 0.0f}},
        {42, 0, {{"value", ""}}, {'k', 1, 9, "K10,,V1.3,2.9", kKeypad, 0, 1, 0.0f}},
        {14, 0, {{"value", "D"}, {"seq", "4"}}, {'k', 1, 14, "4,D,D,2.9,0", kKeypad, 0, 20, 0.0f}},
        {14, 0, {{"value", "1"}, {"seq", "255"}}, {'k', 1, 14, "255,1,1,2.9,0", kKeypad, 0, 20, 0.0f}},
        {220, 0, {{"value", "C"}}, {'k', 1, 14, "1,C,C,2.9,0", kKeypad, 0, 40, 0.0f}},
        {41, 0, {{"value", "A"}}, {'k', 1, 14, "1,A,A,2.9,0", kKeypad, 0, 11, 0.0f}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each start takes over from the mode of the case before, with no stop in between. It
        // names no keypad, so it brings no report of its own and the check below sees only the
        // answer.
        start(c.mode, std::nullopt, c.eventMode);
        json request = c.answer;
        request["keySn"] = "1000000001";
        EXPECT_TRUE(answer(request).at("ok").get<bool>()) << c.mode;
        EXPECT_EQ(delivered(), std::vector<Seen>{c.report}) << "mode " << c.mode;
    }

    // The serial number is given as text with leading zeros here and as the plain number 42 in the
    // answer; both must mean the same keypad. With keypad ids switched on, the report comes
    // through the other callback and carries id 7.
    control({{"op", "setState"},
             {"bases", {{{"id", 1}, {"sn", "S1"}, {"keypadIds", true}}}},
             {"keypads", {{{"baseId", 1}, {"keySn", "0000000042"}, {"keyId", 7}}}}});
    start(5, std::nullopt);
    EXPECT_TRUE(answer({{"keySn", 42}, {"value", "0"}}).at("ok").get<bool>());
    EXPECT_EQ(delivered(), (std::vector<Seen>{{'i', 1, 5, "0,0,0,2.9,0", 42, 7, 0, 0.0f}}));
}

// Goes through the refusals one by one. The accepted answer in the middle matters as well: without
// it, a simulator that refused everything would pass.
TEST_F(SimKeypads, AKeypadThatCannotAnswerIsAnError)
{
    EXPECT_FALSE(answer({{"keySn", "1000000001"}, {"value", "A"}}).at("ok").get<bool>())
        << "no mode running";
    start(40, std::nullopt);
    EXPECT_FALSE(answer({{"keySn", "1000000001"}, {"value", "A"}}).at("ok").get<bool>())
        << "quick match takes no keypad answers";
    start(10, std::nullopt);
    EXPECT_FALSE(answer({{"keySn", "1000000009"}, {"value", "A"}}).at("ok").get<bool>());
    // A request without a serial number is an error too; no keypad is picked in its place.
    EXPECT_FALSE(answer({{"value", "A"}}).at("ok").get<bool>());
    // Stopping mode 5 while mode 10 runs must not end mode 10, so a stop has to compare the mode
    // it is given.
    ExitEvent(1, 5);
    EXPECT_TRUE(answer({{"keySn", "1000000001"}, {"value", "A"}}).at("ok").get<bool>())
        << "another mode stopped";
    ExitEvent(1, 10);
    EXPECT_FALSE(answer({{"keySn", "1000000001"}, {"value", "A"}}).at("ok").get<bool>())
        << "stopped";
    start(10, std::nullopt);
    // Base 0 with mode 0 stops whatever runs. No acknowledgement comes back for it, so the refused
    // answer below is what proves the stop.
    ExitEvent(0, 0);
    EXPECT_FALSE(answer({{"keySn", "1000000001"}, {"value", "A"}}).at("ok").get<bool>())
        << "the bridge's exit stops every mode";
    delivered();
}

// Runs starts and answers through the bridge's real callbacks and compares the JSON it queues for
// sending. Rush answers take a different path from the others: they are held back until released.
TEST_F(SimKeypads, AQuestionRoundTripThroughTheBridgesCallbacks)
{
    ThreadExit.store(0);
    clearTx();
    resetRushAnswers();
    // From here on key and vote reports go to the bridge and no longer to the list of this file,
    // so delivered() serves only to wait for them.
    SetKeyEventCallBack(&QTVornel::KeyEventCallBackFunc);
    SetVoteEventCallBack(&QTVornel::VoteEventCallBackFunc);
    // The tag has to be stored before the start, because the start confirmations already carry it,
    // as do the answers.
    storeTag(&Json_PacketTag_Type::startChoices_Tag, "Q1");
    start(10, kKeypad, 1);
    start(10, 1000000002ULL, 1);
    answer({{"keySn", "1000000002"}, {"value", "C"}, {"time", 3.5}});
    answer({{"keySn", "1000000001"}, {"value", "A"}, {"time", 4.0}});
    // Waits until the callbacks have run on the simulator's thread. Draining earlier could miss
    // packets.
    delivered();
    EXPECT_EQ(
        drainTx(),
        (std::vector<std::string>{
            R"({"baseId":1,"fun":"startChoices","infos":{"keySn":"1000000001","state":"OK"},"packetTag":"Q1"})",
            R"({"baseId":1,"fun":"startChoices","infos":{"keySn":"1000000002","state":"OK"},"packetTag":"Q1"})",
            R"({"baseId":1,"fun":"answerChoices","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000002","keyValue":"C","time":"3.5"},"packetTag":"Q1"})",
            R"({"baseId":1,"fun":"answerChoices","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","time":"4.0"},"packetTag":"Q1"})",
        }));

    // Storing the tag starts nothing, so the next answer still belongs to the choice question and
    // is sent at once.
    storeTag(&Json_PacketTag_Type::startRushAnswer_Tag, "R1");
    answer({{"keySn", "1000000001"}, {"value", "A"}});  // the choice question still runs
    // A leftover with time 0.1, earlier than the real answer's 0.75. If it survived the new start,
    // it would show up in the last comparison.
    addOrSendRushAnswer({0.1f, "an answer of the question before"});
    start(13, 1000000003ULL);
    answer({{"keySn", "1000000003"}, {"value", "B"}, {"time", 0.75}});
    delivered();
    // The count also proves that the rush answer is still held back, since a third packet would
    // mean that it was sent at once.
    EXPECT_EQ(drainTx().size(), 2u) << "the choice answer and the keypad's rush start";
    // Sends what was held back. Only the answer of keypad 1000000003 may come out, tagged "R1".
    // Its time has three decimals, "0.750", whereas the choice answers above have one, such as
    // "3.5".
    ASSERT_TRUE(releaseRushAnswers());
    EXPECT_EQ(
        drainTx(),
        std::vector<std::string>{
            R"({"baseId":1,"fun":"answerRushAnswer","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000003","keyValue":"B","time":"0.750"},"packetTag":"R1"})"});
    // The held rush answers are shared by the whole process, so they are cleared again for the
    // tests that follow.
    resetRushAnswers();
}

// The index finds what a walk comparing parsed serials would, in list order,
// and follows a base station's new id.
TEST(SimOnLineKeypads, FindsEveryKeypadOfASerialInListOrder)
{
    vxsim::OnLineKeypads keypads({{1, "0000000777", 1},
                                  {2, "777", 2},
                                  {1, "1000000001", 3},
                                  {3, "0000000777", 4},
                                  {2, "x", 5}});
    const auto walk = [&](unsigned long long serial) {
        std::vector<std::pair<int, std::string>> found;
        for (const vxsim::Keypad& k : keypads.all())
            if (std::strtoull(k.keySn.c_str(), nullptr, 10) == serial)
                found.emplace_back(k.baseId, k.keySn);
        return found;
    };
    const auto indexed = [&](unsigned long long serial) {
        std::vector<std::pair<int, std::string>> found;
        for (const vxsim::Keypad* k : keypads.withSerial(serial))
            found.emplace_back(k->baseId, k->keySn);
        return found;
    };
    for (int round = 0; round < 2; ++round) {
        for (unsigned long long serial : {777ULL, 1000000001ULL, 0ULL, 5ULL}) {
            EXPECT_EQ(indexed(serial), walk(serial)) << serial << " round " << round;
        }
        keypads.moveBase(1, 9);
    }
    EXPECT_EQ(indexed(777), (std::vector<std::pair<int, std::string>>{
                                {9, "0000000777"}, {2, "777"}, {3, "0000000777"}}));
}
