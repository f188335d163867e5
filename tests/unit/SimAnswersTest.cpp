// The simulated base station answers accepted requests with the reports a real
// one sends, from its own thread, built from its state; writes change that
// state. Driven in-process through the exported functions.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "SimControl.h"
#include "sdk/VX_SDK.h"

using nlohmann::json;

namespace {

// One call of the parameter callback. The data is copied into a string, so the report does not
// depend on the library's buffer after the callback returns.
struct Report {
    int baseId;
    int type;
    std::string data;
    bool operator==(const Report& o) const
    {
        return baseId == o.baseId && type == o.type && data == o.data;
    }
};

// Lets a failed EXPECT_EQ print the report's fields instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Report& r)
{
    return out << "(" << r.baseId << ", " << r.type << ", \"" << r.data << "\")";
}

// Guards both vectors below, which the library's thread fills while the test thread reads them.
std::mutex receivedMutex;
std::vector<Report> received;
std::vector<std::thread::id> receivingThreads;

void onParam(int baseId, int type, const char* data)
{
    std::lock_guard<std::mutex> lock(receivedMutex);
    received.push_back({baseId, type, data});
    receivingThreads.push_back(std::this_thread::get_id());
}

// Sends one command to the simulator and requires it to be accepted. A failed ASSERT leaves only
// this helper; the test that called it runs on.
void control(const json& request)
{
    const json reply = json::parse(vxsim_control(request.dump().c_str()));
    ASSERT_TRUE(reply.at("ok").get<bool>()) << reply.dump();
}

// The reports delivered since the last call, once every answer has arrived.
std::vector<Report> answers()
{
    // The sync must come before the lock: it waits for answers that are delivered through onParam,
    // which needs the same mutex.
    control({{"op", "sync"}});
    std::lock_guard<std::mutex> lock(receivedMutex);
    std::vector<Report> taken;
    // The swap leaves the shared vector empty, so the next call starts from there. The thread ids
    // are not cleared and pile up over the tests.
    taken.swap(received);
    return taken;
}

class SimAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulator's state is shared by the whole process, so each test begins with a reset
        // to the default station and keypads.
        control({{"op", "reset"}});
        SetHDParamCallBack(onParam);
        // Throws away whatever is still on its way or was left unread by the test before.
        answers();
    }
};

// One request and the exact reports it must cause, in order; an empty list means that no answer
// may come.
struct Exchange {
    const char* what;
    std::function<void()> request;
    std::vector<Report> reports;
};

// The rows run in order against the same simulator state, so a later row sees what earlier rows
// wrote. Moving or removing a row can change what the following ones must expect.
void expectExchanges(const std::vector<Exchange>& exchanges)
{
    for (const Exchange& exchange : exchanges) {
        exchange.request();
        EXPECT_EQ(answers(), exchange.reports) << exchange.what;
    }
}

// The default identity block. As the tests below show, the fields are base id, channel, power,
// path address, serial, one field that stays 1 here, and version.
const char* const kIdBlock = "1;6;3;1;2100000001;1;V4.2.0";
// One entry per keypad, each beginning with its base id and serial.
const char* const kKeypads =
    "1,1000000001,V1.3,2.9,K10;1,1000000002,V1.3,2.9,K10;1,1000000003,V1.3,2.9,K10";

}  // namespace

// Reading the channel is answered in two forms: with a single channel the identity block (201)
// carries it, with several a list (206) does. After the power write the block holds 7, and the
// later change to channel 9 keeps it. A request to base 0 for the identity is answered under the
// station's own id, but the keypad list comes back under 0.
TEST_F(SimAnswers, IdentityAndRadio)
{
    // The arrays have four places and the count passed to SetDevCHAN says how many are used, so
    // the trailing zeros do not appear in the report.
    const uint8_t threeChannels[4] = {3, 5, 7, 0};
    const uint8_t oneChannel[4] = {9, 0, 0, 0};
    // clang-format off
    expectExchanges({
        {"id", [] { GetDevBaseId(1); }, {{1, 201, kIdBlock}}},
        {"id of every station", [] { GetDevBaseId(0); }, {{1, 201, kIdBlock}}},
        {"unknown station", [] { GetDevBaseId(9); }, {}},
        {"channel", [] { GetDevCHAN(1); }, {{1, 201, kIdBlock}}},
        {"power", [] { GetDevRFPWR(1); }, {{1, 201, kIdBlock}}},
        {"write power", [] { SetDevRFPWR(1, 7); }, {{1, 201, "1;6;7;1;2100000001;1;V4.2.0"}}},
        {"several channels", [&] { SetDevCHAN(1, 3, threeChannels); }, {{1, 206, "3;3,5,7"}}},
        {"read them", [] { GetDevCHAN(1); }, {{1, 206, "3;3,5,7"}}},
        {"one channel", [&] { SetDevCHAN(1, 1, oneChannel); }, {{1, 201, "1;9;7;1;2100000001;1;V4.2.0"}}},
        {"model", [] { GetDevBaseModel(1); }, {{1, 203, "VX-B200;H1.0;V4.2.0;2100000001"}}},
        {"versions", [] { GetDevBaseVer(1); }, {{1, 203, "VX-B200;H1.0;V4.2.0;2100000001"}}},
        {"serial", [] { GetDevBaseSn(1); }, {{1, 203, "VX-B200;H1.0;V4.2.0;2100000001"}}},
        {"capacity", [] { GetDevKPNUMS(1); }, {{1, 10, "200,0"}}},
        {"write capacity", [] { SetDevKPNUMS(1, 300, 1); }, {{1, 10, "300,1"}}},
        {"capacity again", [] { GetDevKPNUMS(1); }, {{1, 10, "300,1"}}},
        {"keypads on line", [] { GetKeyList(0); }, {{0, 13, kKeypads}}},
        {"keypad list of the station", [] { GetKeyList_Sn(1); }, {{1, 11, kKeypads}}},
        {"scan answers nothing itself", [] { ScanKeyboard_Event(0, 0); }, {}},
    });
    // clang-format on
}

TEST_F(SimAnswers, NewIdAddressedByPathAddressCarriesTheKeypads)
{
    // The first argument is the path address, the second the new id. The answer already comes
    // under id 5, while the fourth field, the path address, stays 1.
    SetDevBaseId(1, 5);
    EXPECT_EQ(answers(), (std::vector<Report>{{5, 201, "5;6;3;1;2100000001;1;V4.2.0"}}));
    SetDevBaseId(7, 6);
    EXPECT_TRUE(answers().empty()) << "no station has path address 7";
    // The keypads follow their station: the list now names base 5 in each entry.
    GetKeyList(5);
    EXPECT_EQ(
        answers(),
        (std::vector<Report>{
            {5, 13,
             "5,1000000001,V1.3,2.9,K10;5,1000000002,V1.3,2.9,K10;5,1000000003,V1.3,2.9,K10"}}));
    // The old id no longer reaches anything.
    GetDevBaseId(1);
    EXPECT_TRUE(answers().empty());
}

TEST_F(SimAnswers, EveryStationReachedByBaseZeroAnswers)
{
    // Fields left out get defaults: station 2 has path address 1, and station 3 has an empty
    // version, so its block ends in a semicolon. The keypads are given with station 3 first on
    // purpose, to show that the list keeps this order.
    control({{"op", "setState"},
             {"bases",
              {{{"id", 2}, {"sn", "S2"}, {"model", "M"}, {"version", "v2"}},
               {{"id", 3}, {"sn", "S3"}, {"pathAdd", 9}}}},
             {"keypads", {{{"baseId", 3}, {"keySn", "300"}}, {{"baseId", 2}, {"keySn", "200"}}}}});
    GetDevBaseId(0);
    EXPECT_EQ(answers(),
              (std::vector<Report>{{2, 201, "2;6;3;1;S2;1;v2"}, {3, 201, "3;6;3;9;S3;1;"}}));
    // Unlike the identity request, which gives one report per station, the keypad list for base 0
    // is a single report covering both stations.
    GetKeyList(0);
    EXPECT_EQ(answers(), (std::vector<Report>{{0, 13, "3,300,V1.3,2.9,K10;2,200,V1.3,2.9,K10"}}));
    GetKeyList(3);
    EXPECT_EQ(answers(), (std::vector<Report>{{3, 13, "3,300,V1.3,2.9,K10"}}));
    GetKeyList(9);
    EXPECT_TRUE(answers().empty()) << "an unknown base id gets no answer";
    // The keypads are not touched here, yet without a station the list request gets no answer, not
    // an empty list.
    control({{"op", "setState"}, {"bases", json::array()}});
    GetKeyList(0);
    EXPECT_TRUE(answers().empty()) << "no station is connected";
}

// A write is answered with the same report type as the matching read. Pair mode and title share
// report 204, so writing one must keep the other: the title appears behind the 8 written before.
// In SetBasicSet a -1 leaves a value as it is, so (-1, -1, 0) turns "1;1;1" into "1;1;0", and (0,
// 0, -1) then gives "0;0;0". The two numbers of SetBasicRFBIC come back as four hex digits each,
// 0x00C as "000C".
TEST_F(SimAnswers, WritesAreReadBack)
{
    // The title must come back byte for byte, without any conversion of its encoding.
    const char gbkTitle[] = "\xd6\xd0\xce\xc4";
    // The zero byte in the middle checks that the code is handled as four bytes and not as a C
    // string: it must come out as "00" in "123400AB".
    const uint8_t code[4] = {0x12, 0x34, 0x00, 0xAB};
    // clang-format off
    expectExchanges({
        {"pair mode", [] { GetDevPairMode(1); }, {{1, 204, "4,VX Base"}}},
        {"write pair mode", [] { SetDevPairMode(1, 8); }, {{1, 204, "8,VX Base"}}},
        {"write title", [&] { SetDevNmae(1, 5, gbkTitle); }, {{1, 204, std::string("8,") + gbkTitle}}},
        {"title", [] { GetDevNmae(1); }, {{1, 204, std::string("8,") + gbkTitle}}},
        {"match code", [] { GetDevSYSCODE(1); }, {{1, 5, "A1B2C3D4"}}},
        {"write match code", [&] { SetDevSYSCODE(1, code); }, {{1, 5, "123400AB"}}},
        {"quick-match power", [] { Set_QuickMatchPower(1, 4); }, {{1, 16, "4"}}},
        {"read it", [] { Get_QuickMatchPower(1); }, {{1, 16, "4"}}},
        {"feedback", [] { SetFeedbackMode(1, 1, 20); }, {{1, 27, "1,20"}}},
        {"read feedback", [] { GetFeedbackMode(1); }, {{1, 27, "1,20"}}},
        {"hand-up", [] { GetKeypadHandUpMode(1); }, {{1, 60, "0,30"}}},
        {"write hand-up", [] { SetKeypadHandUpMode(1, 1); }, {{1, 60, "1,30"}}},
        {"login password", [] { SetKeyboardLoginPW(1, 4711); }, {{1, 18, "4711"}}},
        {"read it", [] { GetKeyboardLoginPW(1); }, {{1, 18, "4711"}}},
        {"name hidden", [] { SetDevBaseManualLogin(1, 1); }, {{1, 19, "1"}}},
        {"read it", [] { GetDevBaseManualLogin(1); }, {{1, 19, "1"}}},
        {"language", [] { SetDevLanguage(1, 2); }, {{1, 21, "2"}}},
        {"read it", [] { GetDevLanguage(1); }, {{1, 21, "2"}}},
        {"crc", [] { SetDevCRC(1, 0); }, {{1, 22, "0"}}},
        {"read it", [] { GetDevCRC(1); }, {{1, 22, "0"}}},
        {"user text unset", [] { GetDevUserTxt(1, 3); }, {{1, 25, "3,"}}},
        {"write user text", [] { SetDevUserTxt(1, 3, 6, "Hello"); }, {{1, 25, "3,Hello"}}},
        {"read it", [] { GetDevUserTxt(1, 3); }, {{1, 25, "3,Hello"}}},
        {"vote password", [] { SetDevVotePW(1, 5, "abcd"); }, {{1, 24, "abcd"}}},
        {"read it", [] { GetDevVotePW(1); }, {{1, 24, "abcd"}}},
        {"right password", [] { CheckDevVotePW(1, 4, "abcd"); }, {{1, 23, "1"}}},
        {"wrong password", [] { CheckDevVotePW(1, 4, "abce"); }, {{1, 23, "0"}}},
        {"uid", [] { GetDevUID(1); }, {{1, 26, "UID2100000001"}}},
        {"beacon and listen-in", [] { SetBasicConfigMode(1, 0, 1); }, {{1, 59, "0,1"}}},
        {"read them", [] { GetBasicConfigMode(1); }, {{1, 59, "0,1"}}},
        {"bic and pid", [] { SetBasicRFBIC(1, 0x1A2B, 0x00C); }, {{1, 62, "1A2B,000C"}}},
        {"read them", [] { GetBasicRFBIC(1); }, {{1, 62, "1A2B,000C"}}},
        {"base config", [] { GetBasicSet(1); }, {{1, 57, "1;1;1"}}},
        {"write led only", [] { SetBasicSet(1, -1, -1, 0); }, {{1, 57, "1;1;0"}}},
        {"write vibrations", [] { SetBasicSet(1, 0, 0, -1); }, {{1, 57, "0;0;0"}}},
        {"nfc user", [] { SetNFCinf(1, 4, "Ann"); }, {{1, 43, "1"}}},
        {"nfc code", [&] { SetNFCmatchCode(1, code); }, {{1, 43, "1"}}},
        {"nfc empty", [] { SetNFC_Empty(1); }, {{1, 45, "1"}}},
        {"pause sleep", [] { Key_Pause_Sleep(1, 0); }, {{1, 53, "1"}}},
        {"reset", [] { resetBase(1); }, {{1, 42, "1"}}},
        {"backend binding", [] { backendBind(1, 1000000001ULL, 3); }, {{1, 61, "3,1"}}},
        {"backend binding, every station", [] { backendBind(0, 0, 1); }, {{1, 61, "1,1"}}},
        {"keypad title", [] { SetKeyTitleTxt2(1, 0, 2, 0, 3, "Hi"); }, {{1, 35, "1"}}},
        {"prompt preset", [] { SetKeyFunPromptPresetTxt(1, 0, 1, 2, 3, "Hi"); }, {{1, 41, "0,2,1"}}},
        {"nfc read answers nothing", [] { GetNFCinf(1); }, {}},
        {"keypad message goes to the keypads", [] { SetKeyMessage(1, 0, "x"); }, {}},
    });
    // clang-format on
}

// Nine values travel together in one report, whichever of them is read or written. Each write here
// changes one place: power-off the third (3 to 5), heartbeat the fourth (10 to 20), login menu the
// fifth, attendance times the seventh and attendance power the ninth. The reads at the end show
// that no write undid another.
TEST_F(SimAnswers, KeypadParameterBlock)
{
    // clang-format off
    expectExchanges({
        {"block", [] { GetKeyboardHeartbeat(1); }, {{1, 202, "0,0,3,10,0,0,1,0,1"}}},
        {"auto power-off", [] { SetKeyboardAutoPowerOffLevel(1, 5); }, {{1, 202, "0,0,5,10,0,0,1,0,1"}}},
        {"heartbeat", [] { SetKeyboardHeartbeat(1, 20); }, {{1, 202, "0,0,5,20,0,0,1,0,1"}}},
        {"login menu", [] { SetKeyboardLoginMenu(1, 1); }, {{1, 202, "0,0,5,20,1,0,1,0,1"}}},
        {"attendance times", [] { SetKeyboardAttendanceTimes(1, 4); }, {{1, 202, "0,0,5,20,1,0,4,0,1"}}},
        {"attendance power", [] { SetKeyboardAttendancePower(1, 2); }, {{1, 202, "0,0,5,20,1,0,4,0,2"}}},
        {"read them", [] { GetKeyboardAutoPowerOffLevel(1); }, {{1, 202, "0,0,5,20,1,0,4,0,2"}}},
        {"login menu read", [] { GetKeyboardLoginMenu(1); }, {{1, 202, "0,0,5,20,1,0,4,0,2"}}},
        {"attendance times read", [] { GetKeyboardAttendanceTimes(1); }, {{1, 202, "0,0,5,20,1,0,4,0,2"}}},
        {"attendance power read", [] { GetKeyboardAttendancePower(1); }, {{1, 202, "0,0,5,20,1,0,4,0,2"}}},
    });
    // clang-format on
}

TEST_F(SimAnswers, WhiteList)
{
    // Replacing gives one report for the whole list, adding and deleting one report per serial.
    // Adding 5 again succeeds without listing it twice: after 5 is deleted, "7;9" is left.
    // Deleting 8, which was not listed, is answered with 0.
    expectExchanges({
        {"empty list", [] { GetWhiteList(1); }, {{1, 47, ""}}},
        {"replace", [] { SetWhiteList(1, "5,7"); }, {{1, 56, "5,1;7,1"}}},
        {"add", [] { AddWhiteList(1, "9,5"); }, {{1, 48, "9,1"}, {1, 48, "5,1"}}},
        {"delete", [] { DelWhiteList(1, "5,8"); }, {{1, 31, "5,1"}, {1, 31, "8,0"}}},
        {"read", [] { GetWhiteList(1); }, {{1, 47, "7;9"}}},
        {"clear", [] { CleWhiteList(1); }, {{1, 32, "1"}}},
        {"read cleared", [] { GetWhiteList(1); }, {{1, 47, ""}}},
    });
}

TEST_F(SimAnswers, FirmwareUpdatesReportTheirProgress)
{
    // Two keypads on different bases: the update for base 1 may report serial 100 but not 200.
    control({{"op", "setState"},
             {"keypads", {{{"baseId", 1}, {"keySn", "100"}}, {{"baseId", 2}, {"keySn", "200"}}}}});
    // clang-format off
    expectExchanges({
        {"base station", [] { DevBaseFirmwareUpdate(1, "/tmp/fw.bin"); },
         {{1, 28, "1,Start"}, {1, 28, "2,100,50,Updating"}, {1, 28, "2,100,100,Updating"}, {1, 28, "3,OK"}}},
        {"keypads", [] { KeyFirmwareUpdateStart(1, "1/tmp/fw.bin"); },
         {{1, 30, "11,Start"}, {1, 30, "12,100,50,Updating"}, {1, 30, "12,100,100,Updating"},
          {1, 40, "100,V1.3,OK"}, {1, 30, "13,OK"}}},
        {"stop", [] { KeyFirmwareUpdateStop(1); }, {{1, 30, "13,Stopped"}}},
        {"silent update left", [] { KeypadFirmwareExitSilentUpdate(1); }, {{1, 63, "0"}}},
    });
    // clang-format on
}

// The first number of the answer repeats the mode that was stopped, 10 or 601. A stop sent to base
// 0 is answered under station 1, the one connected, and mode 0 gets no answer.
TEST_F(SimAnswers, StopsAreAcknowledgedWithTheirAnswerMode)
{
    expectExchanges({
        {"stop choices", [] { ExitEvent(1, 10); }, {{1, 900, "10,1"}}},
        {"end of the keypad scan", [] { ExitEvent(0, 601); }, {{1, 900, "601,1"}}},
        {"the bridge's exit stops no answer mode", [] { ExitEvent(0, 0); }, {}},
    });
}

// The report type depends on the kind of start: choice modes 2 and 3 are answered with 910, modes
// 9 and 10 with 923. Base 0 gives one report per station. The exam reports repeat the sixth
// argument of a start (3) and the fifth of a continue (6) in front of the 1.
TEST_F(SimAnswers, AnswerModeStartsAreAcknowledged)
{
    // Keypads of both stations are mixed, so the scan of station 2 has to pick out 200 and 201,
    // keep their order and leave out 100.
    control({{"op", "setState"},
             {"bases", {{{"id", 1}, {"sn", "S1"}}, {{"id", 2}, {"sn", "S2"}}}},
             {"keypads",
              {{{"baseId", 2}, {"keySn", "200"}},
               {{"baseId", 1}, {"keySn", "100"}},
               {{"baseId", 2}, {"keySn", "201"}}}}});
    expectExchanges({
        {"choices", [] { Start_Choice_Event_SN(1, 0, 2, 0, 0, 0, 4, 1, 0, ""); }, {{1, 910, "1"}}},
        {"test-mode choices",
         [] { Start_Choice_Event_SN(1, 0, 3, 0, 0, 0, 4, 1, 0, ""); },
         {{1, 910, "1"}}},
        {"multiple choices",
         [] { Start_Choice_Event_SN(2, 5, 9, 0, 0, 0, 16, 4, 0, ""); },
         {{2, 923, "1"}}},
        {"multiple choices, one answer",
         [] { Start_Choice_Event_SN(2, 5, 10, 0, 0, 0, 16, 4, 0, ""); },
         {{2, 923, "1"}}},
        {"every station",
         [] { Start_TrueFalse_Event_SN(0, 0, 1, 0, 0, 0, ""); },
         {{1, 912, "1"}, {2, 912, "1"}}},
        {"rush", [] { Start_Rush_Answer_Event_SN(1, 100, 0, 0, 1); }, {{1, 914, "1"}}},
        {"number", [] { Start_Number_Event_SN(1, 0, 0, 0, 0, 0, 9, 1, 0, ""); }, {{1, 916, "1"}}},
        {"bind", [] { Start_Sign_in_Event_SN(1, 0, 1, 1, 0, 10, 14, 0, 0, ""); }, {{1, 918, "1"}}},
        {"quick match", [] { QuickMatch(2); }, {{2, 920, "1"}}},
        {"text", [] { Start_TextAnswer_Event_SN(2, 0, 1, 1, 0); }, {{2, 924, "1"}}},
        {"test mode", [] { TestMode_Event(1, 2, 10); }, {{1, 931, "1"}}},
        {"exam",
         [] { Start_Multiple_Questions_Event(1, 1, 1, 4, 3, "A,B,C,1,4;"); },
         {{1, 921, "3,1"}}},
        {"exam continued",
         [] { Continue_Multiple_Questions_Event(2, 1, 1, 4, 6, "0,A,1,3,0;"); },
         {{2, 921, "6,1"}}},
        {"exam paused", [] { Pause_Multiple_Questions_Event(1); }, {{1, 928, "1"}}},
        {"answers", [] { Ok_Multiple_Questions_Event(1, 0, ""); }, {{1, 927, "1"}}},
        {"answers copied",
         [] { Copy_Multiple_Questions_Event(1, 100, 0, 0, ""); },
         {{1, 926, "1"}}},
        {"keypad scan",
         [] { MockTest_Event(2, 1, 0, 0); },
         {{2, 945, "1"}, {2, 946, "200;K10;V1.3;2.9"}, {2, 946, "201;K10;V1.3;2.9"}}},
        {"keypad test: the keypads answer", [] { MockTest_Event(0, 2, 5, 3); }, {}},
        {"unknown station", [] { Start_Rush_Answer_Event_SN(9, 0, 0, 0, 0); }, {}},
        {"keypad requests go to the keypads",
         [] {
             // Five requests share this row; a station report from any one of them would fail it.
             KeyPadAuthorize(1, 0, 1);
             SetsubjectName(1, 0, 1, 1, "a");
             SetQuestionTypeName(1, 0, 1, 1, "a");
             SetKeyRemoteShutdown(1, 0);
             KeyPadFinalSubmit_Event(1, 0, 1);
         },
         {}},
    });
}

// For these functions the simulated result is a count, and the station sends its report that many
// times: 2 gives two equal reports, 3 gives three.
TEST_F(SimAnswers, CountResultIsAnsweredThatOften)
{
    control({{"op", "setResult"}, {"fn", "GetDevPairMode"}, {"value", 2}});
    EXPECT_EQ(GetDevPairMode(1), 2);
    EXPECT_EQ(answers(), (std::vector<Report>{{1, 204, "4,VX Base"}, {1, 204, "4,VX Base"}}));
    control({{"op", "setResult"}, {"fn", "GetKeyboardAutoPowerOffLevel"}, {"value", 3}});
    GetKeyboardAutoPowerOffLevel(1);
    EXPECT_EQ(answers().size(), 3u);
}

TEST_F(SimAnswers, RefusedRequestsAndAnsweringOffGetNoAnswer)
{
    // A refusal looks different per function: false, 0 or -1. In each case the request must leave
    // no report behind.
    control({{"op", "setResult"}, {"fn", "GetDevCHAN"}, {"value", false}});
    EXPECT_FALSE(GetDevCHAN(1));
    control({{"op", "setResult"}, {"fn", "GetDevNmae"}, {"value", 0}});
    EXPECT_EQ(GetDevNmae(1), 0);
    control({{"op", "setResult"}, {"fn", "SetDevNmae"}, {"value", -1}});
    SetDevNmae(1, 2, "x");
    EXPECT_TRUE(answers().empty());

    control({{"op", "answering"}, {"on", false}});
    GetDevRFPWR(1);
    // Switching answers off silences the reports but does not refuse the request, so power 9 is
    // stored and shows up in the block once answering is on again.
    SetDevRFPWR(1, 9);
    EXPECT_TRUE(answers().empty());
    control({{"op", "answering"}, {"on", true}});
    GetDevRFPWR(1);
    EXPECT_EQ(answers(), (std::vector<Report>{{1, 201, "1;6;9;1;2100000001;1;V4.2.0"}}))
        << "a write made while answering was off still changed the state";
}

TEST_F(SimAnswers, AnswersComeFromTheLibrarysThreadInRequestOrder)
{
    GetDevBaseModel(1);
    GetDevCHAN(1);
    GetDevKPNUMS(1);
    const std::vector<Report> reports = answers();
    // Must stop the test on failure, since the reports are then read by index. It also proves that
    // the callback ran, so the loop over the thread ids below is not empty.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].type, 203);
    EXPECT_EQ(reports[1].type, 201);
    EXPECT_EQ(reports[2].type, 10);
    std::lock_guard<std::mutex> lock(receivedMutex);
    // Covers the ids gathered by earlier tests in this process as well, as the list is never
    // cleared.
    for (std::thread::id id : receivingThreads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(SimAnswers, ResetRestoresTheDefaultSettings)
{
    SetDevRFPWR(1, 9);
    // Takes the report of the write away, so that the last comparison sees the answer to the read
    // alone.
    answers();
    // The reset puts the power back from 9 to 3 but keeps the callback, which is not registered
    // again before the next report is expected.
    control({{"op", "reset"}});
    GetDevRFPWR(1);
    EXPECT_EQ(answers(), (std::vector<Report>{{1, 201, kIdBlock}}));
}
