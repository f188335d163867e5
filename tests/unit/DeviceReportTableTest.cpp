// Reports in, event texts out: every report type of the table with its exact
// event text, plus short, empty, ignored and unrecognised reports. Each slot
// holds its own name as tag (see DeviceReportTest.h).
#include <algorithm>

#include "DeviceReportTest.h"
#include "core/AnswerModes.h"
#include "reports/device/DeviceReport.h"

using namespace devicereports;

namespace {

// One report with the event texts it has to queue, in order. An empty events list is a real
// expectation: the report must queue nothing, as for type 63 with "1".
struct Case {
    int baseId;
    int type;
    std::string data;
    std::vector<std::string> events;
};

// Sends the cases one after another through report(), which empties the queue each time, so texts
// of one case cannot turn up in the next. EXPECT_EQ lets the remaining cases run after a mismatch,
// and the message names the type and data because a failure would otherwise point at this one line
// for the whole table.
void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(report(c.baseId, c.type, c.data), c.events)
            << "type " << c.type << " data \"" << c.data << "\"";
}

}  // namespace

// The groups differ in how the data is cut. Type 5 keeps "12,34" whole, type 18 cuts "4711,5" at
// the comma to "4711", and type 55 cuts at the semicolon, so "ab;cd" gives "ab" but "ab,cd" stays
// whole. Fields are not trimmed or turned into numbers: " 0 " keeps its blanks and "0012" its
// zeros. Events are compared as text, so keys must stand in alphabetical order, not in field
// order: for type 57 "1,2;0;1" fills bootVibraton, voteVibraton and led, yet led is written before
// voteVibraton.
TEST_F(DeviceReports, ParameterValues)
{
    // clang-format off
    expectCases({
        // whole text, separators kept
        {3, 5, "12,34", {R"({"baseId":3,"fun":"baseStationMatchCode","infos":{"value":"12,34"},"packetTag":"baseStationMatchCode_Tag"})"}},
        {1, 9, "7;8", {R"({"baseId":1,"fun":"baseStationChannelInterference","infos":{"value":"7;8"},"packetTag":"0"})"}},
        {1, 16, "", {R"({"baseId":1,"fun":"baseStationQuickMatchPower","infos":{"value":""},"packetTag":"baseStationQuickMatchPower_Tag"})"}},
        {1, 42, "1", {R"({"baseId":1,"fun":"resetBase","infos":{"state":"1"},"packetTag":"0"})"}},
        {1, 43, "OK", {R"({"baseId":1,"fun":"writeNFCInfo","infos":{"value":"OK"},"packetTag":"writeNFCInfo_Tag"})"}},
        {1, 45, "OK", {R"({"baseId":1,"fun":"writeNFCEmpty","infos":{"value":"OK"},"packetTag":"writeNFCEmpty_Tag"})"}},
        {1, 53, "1", {R"({"baseId":1,"fun":"writeKeyboardPauseSleep","infos":{"value":"1"},"packetTag":"writeKeyboardPauseSleep_Tag"})"}},
        // first field
        {1, 18, "4711,5", {R"({"baseId":1,"fun":"baseStationKeyboardLoginPW","infos":{"value":"4711"},"packetTag":"keyboardLoginPW_Tag"})"}},
        {1, 18, "", {R"({"baseId":1,"fun":"baseStationKeyboardLoginPW","infos":{"value":""},"packetTag":"keyboardLoginPW_Tag"})"}},
        {1, 19, "1,x", {R"({"baseId":1,"fun":"baseStationNameHidden","infos":{"value":"1"},"packetTag":"baseStationNameHidden_Tag"})"}},
        {1, 21, "2", {R"({"baseId":1,"fun":"baseStationLanguage","infos":{"value":"2"},"packetTag":"baseStationLanguage_Tag"})"}},
        {1, 22, " 0 ", {R"({"baseId":1,"fun":"baseStationCRC","infos":{"value":" 0 "},"packetTag":"baseStationCRC_Tag"})"}},
        {1, 24, "pw,9", {R"({"baseId":1,"fun":"baseStationVotePassWord","infos":{"value":"pw"},"packetTag":"baseStationVotePassWord_Tag"})"}},
        {1, 26, "00AB12", {R"({"baseId":1,"fun":"baseStationUID","infos":{"value":"00AB12"},"packetTag":"readBaseStationUID_Tag"})"}},
        {1, 35, "1,2", {R"({"baseId":1,"fun":"writeKeypadFreeTitle","infos":{"state":"1"},"packetTag":"writeKeypadFreeTitle_Tag"})"}},
        {1, 55, "ab;cd", {R"({"baseId":1,"fun":"baseStationAES","infos":{"value":"ab"},"packetTag":"baseStationAES_Tag"})"}},
        {1, 55, "ab,cd", {R"({"baseId":1,"fun":"baseStationAES","infos":{"value":"ab,cd"},"packetTag":"baseStationAES_Tag"})"}},
        // named fields, missing ones empty, extra ones dropped
        {1, 10, "30", {R"({"baseId":1,"fun":"baseStationCapacity","infos":{"keypadNumber":"30","lock":""},"packetTag":"baseStationCapacity_Tag"})"}},
        {1, 25, "3,Hello,World", {R"({"baseId":1,"fun":"baseStationUserTxt","infos":{"id":"3","value":"Hello"},"packetTag":"baseStationUserTxt_Tag"})"}},
        {1, 27, "1,20", {R"({"baseId":1,"fun":"keypadFeedbackMode","infos":{"mode":"1","value":"20"},"packetTag":"keypadFeedbackMode_Tag"})"}},
        {1, 36, "12,5,9,7", {R"({"baseId":1,"fun":"baseStationClock","infos":{"hour":"12","min":"5","sec":"9"},"packetTag":"baseStationClock_Tag"})"}},
        {1, 41, "0012,2", {R"({"baseId":1,"fun":"writeKeypadFunPromptPreset","infos":{"keySn":"0012","state":"","type":"2"},"packetTag":"writeKeypadFunPromptPreset_Tag"})"}},
        {1, 57, "1,2;0;1", {R"({"baseId":1,"fun":"baseStationBaseConfig","infos":{"bootVibraton":"1,2","led":"1","voteVibraton":"0"},"packetTag":"baseStationBaseConfig_Tag"})"}},
        {1, 59, "1,0", {R"({"baseId":1,"fun":"basicConfigMode","infos":{"beacon":"1","listenIn":"0"},"packetTag":"basicConfigMode_Tag"})"}},
        {1, 61, "2,OK", {R"({"baseId":1,"fun":"backendBind","infos":{"mode":"2","state":"OK"},"packetTag":"backendBind_Tag"})"}},
        {1, 62, "1A2B,3C4D", {R"({"baseId":1,"fun":"basicBicPid","infos":{"bic":"1A2B","pid":"3C4D"},"packetTag":"basicBicPid_Tag"})"}},
        // non-ASCII stays UTF-8, unescaped
        {1, 25, "1,\xe4\xb8\xad", {"{\"baseId\":1,\"fun\":\"baseStationUserTxt\",\"infos\":{\"id\":\"1\",\"value\":\"\xe4\xb8\xad\"},\"packetTag\":\"baseStationUserTxt_Tag\"}"}},
    });
    // clang-format on
}

// Both types turn their data into one of two results by comparing the text of fields, not their
// numeric value. Type 23 looks at the first field, type 60 at the first two, and later fields do
// not matter.
TEST_F(DeviceReports, FlagReportsCompareWholeTexts)
{
    // Builds the whole event around the one value that varies, so that the rows below show input
    // and result alone.
    const auto check = [](const char* data) {
        return R"({"baseId":1,"fun":"baseStationCheckVotePassWord","infos":{"state":")" +
               std::string(data) + R"("},"packetTag":"checkVotePassWord_Tag"})";
    };
    // "1,0" is OK because the first field is exactly "1". "01" and " 1" would equal 1 as numbers,
    // so they fail here to pin down the text comparison. Empty data gives FAIL, not a missing
    // event.
    expectCases({{1, 23, "1", {check("OK")}},
                 {1, 23, "1,0", {check("OK")}},
                 {1, 23, "0", {check("FAIL")}},
                 {1, 23, "01", {check("FAIL")}},
                 {1, 23, " 1", {check("FAIL")}},
                 {1, 23, "", {check("FAIL")}}});
    // The expected slot is keypadFeedbackMode_Tag, the same one type 27 echoes, although the event
    // name differs.
    const auto handUp = [](const char* value) {
        return R"({"baseId":1,"fun":"keypadHandUpMode","infos":{"value":")" + std::string(value) +
               R"("},"packetTag":"keypadFeedbackMode_Tag"})";
    };
    // The result is "1" when the first field is "1" and the second is "30". "1,30,7" still passes
    // since the third field is ignored, while "1,3" guards against matching a mere beginning of
    // "30" and "1, 30" fails because of the blank.
    expectCases({{1, 60, "1,30", {handUp("1")}},
                 {1, 60, "1,30,7", {handUp("1")}},
                 {1, 60, "1,3", {handUp("0")}},
                 {1, 60, "0,30", {handUp("0")}},
                 {1, 60, "1", {handUp("0")}},
                 {1, 60, "1, 30", {handUp("0")}}});
}

// The number before the first semicolon chooses the key under which the rest is reported, with 1
// to 9 known. An unknown or unreadable kind still gives an event, with infos null, so a caller
// waiting for the tag gets an answer.
TEST_F(DeviceReports, NetworkSettingBySubKind)
{
    // Takes infos as ready JSON text, since the rows need both objects and a bare null.
    const auto tcpIp = [](const char* infos) {
        return R"({"baseId":1,"fun":"baseStationTcpIp","infos":)" + std::string(infos) +
               R"(,"packetTag":"baseStationTcpIp_Tag"})";
    };
    // Kind 7 is the one row type with two values: "7;1;8088" gives dhcp "1" and serverPort "8088",
    // and with "7;1" the port is present but empty. A blank before the number is accepted, as "
    // 2;aa:bb" shows. "10;x" ends in null, which proves that the kind is read as a whole number
    // and not by its first digit.
    expectCases({
        {1, 54, "1;10.0.0.2", {tcpIp(R"({"ip":"10.0.0.2"})")}},
        {1, 54, " 2;aa:bb", {tcpIp(R"({"mac":"aa:bb"})")}},
        {1, 54, "3;255.255.255.0", {tcpIp(R"({"mask":"255.255.255.0"})")}},
        {1, 54, "4;g", {tcpIp(R"({"gateway":"g"})")}},
        {1, 54, "5;d", {tcpIp(R"({"dns":"d"})")}},
        {1, 54, "6;s", {tcpIp(R"({"serverIp":"s"})")}},
        {1, 54, "7;1;8088", {tcpIp(R"({"dhcp":"1","serverPort":"8088"})")}},
        {1, 54, "7;1", {tcpIp(R"({"dhcp":"1","serverPort":""})")}},
        {1, 54, "8;u", {tcpIp(R"({"serverUser":"u"})")}},
        {1, 54, "9;secret", {tcpIp(R"({"serverPassword":"secret"})")}},
        {1, 54, "0;x", {tcpIp("null")}},
        {1, 54, "10;x", {tcpIp("null")}},
        {1, 54, "x;y", {tcpIp("null")}},
        {1, 54, "", {tcpIp("null")}},
    });
}

// Type 11 splits entries at semicolons and keeps those with exactly five comma fields: in the
// first row serial 101 has four and 102 has six, so 100 and 0103 remain. Without entries, types 11
// and 13 leave the infos key out, while 47 and 56 write null. A trailing semicolon counts for type
// 47, so "100;101;" ends with an empty serial. Type 48 turns "1" into OK and "2" into FAIL,
// whereas 56 passes the state on as it came. Type 63 has its success value at "0" and queues
// nothing for "1" or empty data.
TEST_F(DeviceReports, KeypadListsAndWhiteLists)
{
    // clang-format off
    expectCases({
        {1, 11, "1,100,V1,2.9,K;1,101,V1,2.9;1,102,V1,2.9,K,x;1,0103,V,3,K",
         {R"({"baseId":1,"fun":"baseStationKeypadList","infos":[{"keySn":"100"},{"keySn":"0103"}],"packetTag":"readBaseStationKeypadList_Tag"})"}},
        {1, 11, "1,2,3", {R"({"baseId":1,"fun":"baseStationKeypadList","packetTag":"readBaseStationKeypadList_Tag"})"}},
        {1, 12, "1,100,V1,2.9,K;2,200,V2,3.0,M",
         {R"({"baseId":1,"fun":"keypadOnLine","infos":[{"baseId":"1","keySn":"100","ver":"V1"},{"baseId":"2","keySn":"200","ver":"V2"}],"packetTag":"0"})"}},
        {2, 13, "2,200,V2,3.0,M",
         {R"({"baseId":2,"fun":"keypadOnLine","infos":[{"baseId":"2","hModel":"M","keySn":"200","ver":"V2","volt":"3.0"}],"packetTag":"getKeypadOnLine_Tag"})"}},
        {2, 13, "", {R"({"baseId":2,"fun":"keypadOnLine","packetTag":"getKeypadOnLine_Tag"})"}},
        {4, 29, "2100000001", {R"({"baseId":4,"baseSn":"2100000001","fun":"disconnectBase","packetTag":"0"})"}},
        {1, 31, "100,1", {R"({"baseId":1,"fun":"delWhiteList","infos":{"keySn":"100","state":"OK"},"packetTag":"whiteList_Tag"})"}},
        {1, 31, "100", {R"({"baseId":1,"fun":"delWhiteList","infos":{"keySn":"100","state":"FAIL"},"packetTag":"whiteList_Tag"})"}},
        {1, 32, "1", {R"({"baseId":1,"fun":"clearWhiteList","infos":{"state":"OK"},"packetTag":"clearWhiteList_Tag"})"}},
        {1, 32, "", {R"({"baseId":1,"fun":"clearWhiteList","infos":{"state":"FAIL"},"packetTag":"clearWhiteList_Tag"})"}},
        {1, 40, "100,V2,OK", {R"({"baseId":1,"fun":"keypadFirmwareUpdateStatus","infos":{"keySn":"100","keyVer":"V2","state":"OK"},"packetTag":"keypadFirmwareUpdate_Tag"})"}},
        {1, 47, "100;101;", {R"({"baseId":1,"fun":"whiteList","infos":[{"keySn":"100"},{"keySn":"101"},{"keySn":""}],"packetTag":"whiteList_Tag"})"}},
        {1, 47, "", {R"({"baseId":1,"fun":"whiteList","infos":null,"packetTag":"whiteList_Tag"})"}},
        {1, 48, "100,1", {R"({"baseId":1,"fun":"whiteList","infos":[{"keySn":"100","state":"OK"}],"packetTag":"whiteList_Tag"})"}},
        {1, 48, "100,2", {R"({"baseId":1,"fun":"whiteList","infos":[{"keySn":"100","state":"FAIL"}],"packetTag":"whiteList_Tag"})"}},
        {1, 56, "100,1;101,x;102", {R"({"baseId":1,"fun":"whiteList","infos":[{"keySn":"100","state":"1"},{"keySn":"101","state":"x"},{"keySn":"102","state":""}],"packetTag":"whiteList_Tag"})"}},
        {1, 56, "", {R"({"baseId":1,"fun":"whiteList","infos":null,"packetTag":"whiteList_Tag"})"}},
        {1, 63, "0", {R"({"baseId":1,"fun":"exitKeypadFirmwareSilentUpdate","infos":{"state":"OK"},"packetTag":"keypadFirmwareUpdate_Tag"})"}},
        {1, 63, "1", {}},
        {1, 63, "", {}},
    });
    // clang-format on
}

// The first field is a count, followed by serials. The list is as long as the smaller of the count
// and the serials present: "1,100,101" gives one entry, and so does "3,100". The count 2147483647
// is the largest 32-bit int, so adding to it before comparing would overflow. A count of zero or
// below, or no serial at all, gives null. -99 is a case of its own and answers with a single state
// object instead of a list.
TEST_F(DeviceReports, LockResultsNeverReadPastTheSerialsGiven)
{
    // infos goes in as JSON text because the result may be an object, a list or null.
    const auto lock = [](const char* infos) {
        return R"({"baseId":1,"fun":"lockKeypad","infos":)" + std::string(infos) +
               R"(,"packetTag":"lockKeypad_Tag"})";
    };
    // clang-format off
    expectCases({
        {1, 33, "-99", {lock(R"({"state":"OK"})")}},
        {1, 33, "2,100,101", {lock(R"([{"keySn":"100","state":"OK"},{"keySn":"101","state":"OK"}])")}},
        {1, 33, "1,100,101", {lock(R"([{"keySn":"100","state":"OK"}])")}},
        {1, 33, "3,100", {lock(R"([{"keySn":"100","state":"OK"}])")}},
        {1, 33, "2147483647,100", {lock(R"([{"keySn":"100","state":"OK"}])")}},
        {1, 33, "2", {lock("null")}},
        {1, 33, "0,100", {lock("null")}},
        {1, 33, "-3,100", {lock("null")}},
        {1, 33, "", {lock("null")}},
        {1, 34, "1,0012", {R"({"baseId":1,"fun":"unlockKeypad","infos":[{"keySn":"0012","state":"OK"}],"packetTag":"unlockKeypad_Tag"})"}},
    });
    // clang-format on
}

// All these events carry the tag "0". As the fixture fills each slot with its own name, this shows
// that no slot is echoed. Type 600 is cut at semicolons and skips the fourth field:
// "0100;K10;V1;x;00042;y" takes 00042 as keyId and drops x and y. The same data with commas lands
// whole in keySn. Type 610 is cut at commas, in the order keySn, keyValue, count, keyId. Empty
// data still gives an event with empty values.
TEST_F(DeviceReports, ErrorOnLineAndRemoteControl)
{
    // clang-format off
    expectCases({
        {1, 500, "2A,3,9", {R"({"baseId":1,"fun":"error","infos":{"code":"3","funId":"2A"},"packetTag":"0"})"}},
        {1, 500, "", {R"({"baseId":1,"fun":"error","infos":{"code":"","funId":""},"packetTag":"0"})"}},
        {1, 600, "0100;K10;V1;x;00042;y", {R"({"baseId":1,"fun":"keyboardOnlineOne","infos":{"hModel":"K10","keyId":"00042","keySn":"0100","keyVer":"V1"},"packetTag":"0"})"}},
        {1, 600, "100;K10;V1;x", {R"({"baseId":1,"fun":"keyboardOnlineOne","infos":{"hModel":"K10","keyId":"","keySn":"100","keyVer":"V1"},"packetTag":"0"})"}},
        {1, 600, "100,K10,V1", {R"({"baseId":1,"fun":"keyboardOnlineOne","infos":{"hModel":"","keyId":"","keySn":"100,K10,V1","keyVer":""},"packetTag":"0"})"}},
        {1, 610, "12,5,2,007,9", {R"({"baseId":1,"fun":"KeypadRemoteControl","infos":{"count":"2","keyId":"007","keySn":"12","keyValue":"5"},"packetTag":"0"})"}},
        {1, 610, "", {R"({"baseId":1,"fun":"KeypadRemoteControl","infos":{"count":"","keyId":"","keySn":"","keyValue":""},"packetTag":"0"})"}},
    });
    // clang-format on
}

// The first field names the mode that was stopped and the second becomes the state, empty if
// absent. 601 is answered through getKeypadOnLine_Tag instead of stop_Tag. 0 and empty data queue
// the text "null", which is an event and not the same as queueing nothing. Other unknown numbers
// give Err:775 with base id 0, although the report came from base 3. The loop at the end takes
// number and command from kAnswerModes, so a mode added there is tested without a new row here.
TEST_F(DeviceReports, StopAcknowledgements)
{
    // clang-format off
    expectCases({
        {3, 900, "10,1", {R"({"baseId":3,"fun":"stopChoices","infos":{"state":"1"},"packetTag":"stop_Tag"})"}},
        {3, 900, "10", {R"({"baseId":3,"fun":"stopChoices","infos":{"state":""},"packetTag":"stop_Tag"})"}},
        {3, 900, "601,1", {R"({"baseId":3,"fun":"stopgetKeypadOnLine","infos":{"state":"1"},"packetTag":"getKeypadOnLine_Tag"})"}},
        {3, 900, "0,1", {"null"}},
        {3, 900, "", {"null"}},
        {3, 900, "7,1", {R"({"baseId":0,"fun":"Err:775","infos":"","packetTag":"0"})"}},
        {3, 900, "-1,1", {R"({"baseId":0,"fun":"Err:775","infos":"","packetTag":"0"})"}},
        {3, 900, "300,1", {R"({"baseId":0,"fun":"Err:775","infos":"","packetTag":"0"})"}},
    });
    // clang-format on
    for (const AnswerMode& mode : kAnswerModes)
        EXPECT_EQ(report(2, 900, std::to_string(mode.number) + ",OK"),
                  std::vector<std::string>{R"({"baseId":2,"fun":")" +
                                           std::string(mode.stopCommand) +
                                           R"(","infos":{"state":"OK"},"packetTag":"stop_Tag"})"});
}

// Types such as 910 report their data whole as the state, so "a,b" is not cut, while 945 stops at
// the semicolon and 946 spreads its first four fields over named keys. For 921 the first field
// chooses the event name: 1 and 3 give Test, 4 Subjective, 6 Course, and the second field is the
// state. With 8 or 0 the event is still sent, but without a fun key.
TEST_F(DeviceReports, StartAcknowledgements)
{
    // The slot is passed separately because it does not always follow from the event name: 926 to
    // 928 share keyPadMultipleQuestions_Tag, and 945 and 946 use startTestMode_Tag. The rows
    // without fun are spelled out in full, since this helper always writes that key.
    const auto ack = [](const char* fun, const char* infos, const char* slot) {
        return R"({"baseId":1,"fun":")" + std::string(fun) + R"(","infos":)" + infos +
               R"(,"packetTag":")" + slot + R"("})";
    };
    // clang-format off
    expectCases({
        {1, 910, "a,b", {ack("startChoices", R"({"state":"a,b"})", "startChoices_Tag")}},
        {1, 912, "1", {ack("startTrueFalse", R"({"state":"1"})", "startTrueFalse_Tag")}},
        {1, 914, "1", {ack("startRushAnswer", R"({"state":"1"})", "startRushAnswer_Tag")}},
        {1, 916, "1", {ack("startNumber", R"({"state":"1"})", "startNumber_Tag")}},
        {1, 918, "1", {ack("startBind", R"({"state":"1"})", "startBind_Tag")}},
        {1, 920, "1", {ack("startQuickMatch", R"({"state":"1"})", "startQuickMatch_Tag")}},
        {1, 922, "1", {ack("startVoice", R"({"state":"1"})", "startVoice_Tag")}},
        {1, 923, "1", {ack("startMulQuestions", R"({"state":"1"})", "startMulQuestions_Tag")}},
        {1, 924, "", {ack("startTextAnswer", R"({"state":""})", "startTextAnswer_Tag")}},
        {1, 926, "1", {ack("copyKeyPadMultipleQuestions", R"({"state":"1"})", "keyPadMultipleQuestions_Tag")}},
        {1, 927, "1", {ack("okKeyPadMultipleQuestions", R"({"state":"1"})", "keyPadMultipleQuestions_Tag")}},
        {1, 928, "1", {ack("pauseKeyPadMultipleQuestions", R"({"state":"1"})", "keyPadMultipleQuestions_Tag")}},
        {1, 931, "5;6", {ack("startTestMode", R"({"value":"5;6"})", "startTestMode_Tag")}},
        {1, 935, "1", {ack("startKeyPadCustomQuestions", R"({"state":"1"})", "startKeyPadCustomQuestions_Tag")}},
        {1, 943, "1", {ack("startFreeQuestion", R"({"state":"1"})", "startFreeQuestion_Tag")}},
        {1, 945, "OK;x", {ack("startKeyPadScan", R"({"state":"OK"})", "startTestMode_Tag")}},
        {1, 946, "0012;K10;V1;80;x", {ack("answerKeyPadScan", R"({"hModel":"K10","keyBattery":"80","keySn":"0012","keyVer":"V1"})", "startTestMode_Tag")}},
        {1, 946, "0012;K10", {ack("answerKeyPadScan", R"({"hModel":"K10","keyBattery":"","keySn":"0012","keyVer":""})", "startTestMode_Tag")}},
        {1, 921, "3,OK", {ack("keyPadMultipleQuestionsTest", R"({"state":"OK"})", "keyPadMultipleQuestions_Tag")}},
        {1, 921, "1,OK", {ack("keyPadMultipleQuestionsTest", R"({"state":"OK"})", "keyPadMultipleQuestions_Tag")}},
        {1, 921, "4,OK", {ack("keyPadMultipleQuestionsSubjective", R"({"state":"OK"})", "keyPadMultipleQuestions_Tag")}},
        {1, 921, "6,OK", {ack("keyPadMultipleQuestionsCourse", R"({"state":"OK"})", "keyPadMultipleQuestions_Tag")}},
        {1, 921, "8,OK", {R"({"baseId":1,"infos":{"state":"OK"},"packetTag":"keyPadMultipleQuestions_Tag"})"}},
        {1, 921, "0", {R"({"baseId":1,"infos":{"state":""},"packetTag":"keyPadMultipleQuestions_Tag"})"}},
    });
    // clang-format on
}

// SetUp has cleared the pending queues, so no read is waiting for these reports. Types 201 and 203
// then answer with a standard event, while 202 and 204 queue nothing. Type 201 takes the fifth to
// seventh semicolon fields as serial, mode and version. The mode is compared as text: "255" gives
// BootLoader, "0255" gives OK. The last two rows show the cut of the base id: 300 - 256 = 44 and
// -5 + 256 = 251.
TEST_F(DeviceReports, FallbacksOfThePendingReadsWithEmptyQueues)
{
    // clang-format off
    expectCases({
        {1, 201, "1;23;5;0;S1;1;V9", {R"({"baseId":1,"baseSn":"S1","fun":"connectBase","infos":{"baseMode":"1","baseVer":"V9","value":"OK"},"packetTag":"readConnectBase_Tag"})"}},
        {1, 201, "1;23;5;0;S1;255;V9", {R"({"baseId":1,"baseSn":"S1","fun":"connectBase","infos":{"baseMode":"255","baseVer":"V9","value":"BootLoader"},"packetTag":"readConnectBase_Tag"})"}},
        {1, 201, "1;23;5;0;S1;0255", {R"({"baseId":1,"baseSn":"S1","fun":"connectBase","infos":{"baseMode":"0255","baseVer":"","value":"OK"},"packetTag":"readConnectBase_Tag"})"}},
        {1, 201, "", {R"({"baseId":1,"baseSn":"","fun":"connectBase","infos":{"baseMode":"","baseVer":"","value":"OK"},"packetTag":"readConnectBase_Tag"})"}},
        {1, 202, "0,1,2,3,4,5,6,7,8", {}},
        {1, 203, "VX-B200;H1;V4;2100000001", {R"({"baseId":1,"fun":"baseStationModel","infos":{"value":"VX-B200"},"packetTag":"readBaseStationModel_Tag"})"}},
        {1, 204, "8,T", {}},
        // pending-read answers send the base id as its low 8 bits
        {300, 203, "M", {R"({"baseId":44,"fun":"baseStationModel","infos":{"value":"M"},"packetTag":"readBaseStationModel_Tag"})"}},
        {-5, 203, "M", {R"({"baseId":251,"fun":"baseStationModel","infos":{"value":"M"},"packetTag":"readBaseStationModel_Tag"})"}},
    });
    // clang-format on
}

// The data is a count, a semicolon and the channels. value holds the first channel whatever the
// count says, and values holds as many as both the count and the data allow.
TEST_F(DeviceReports, ChannelListTakesTheChannelsPresent)
{
    // Keeps the rows down to infos, the one part of this event that changes.
    const auto channel = [](const char* infos) {
        return R"({"baseId":1,"fun":"baseStationChannel","infos":)" + std::string(infos) +
               R"(,"packetTag":"baseStationChannel_Tag"})";
    };
    // "2;11,22,33" lists two channels because of the count, "5;11,22" lists two because no more
    // are there. With a count of zero or below, or without channels, the values key is left out
    // instead of being an empty list. The row with 2147483647 guards the comparison against
    // integer overflow.
    expectCases({
        {1, 206, "3;11,22,33", {channel(R"({"value":"11","values":["11","22","33"]})")}},
        {1, 206, "2;11,22,33", {channel(R"({"value":"11","values":["11","22"]})")}},
        {1, 206, "0;11", {channel(R"({"value":"11"})")}},
        {1, 206, "-2;11", {channel(R"({"value":"11"})")}},
        {1, 206, "5;11,22", {channel(R"({"value":"11","values":["11","22"]})")}},
        {1, 206, "2147483647;11", {channel(R"({"value":"11","values":["11"]})")}},
        {1, 206, "3", {channel(R"({"value":""})")}},
        {1, 206, "", {channel(R"({"value":""})")}},
    });
}

// A type that is neither handled nor ignored must be answered with an error event, not dropped.
// Its infos is the text "777", and its base id is the one of the report.
TEST_F(DeviceReports, UnrecognisedTypesAnswerHdpErr)
{
    // Several of these are direct neighbours of handled types, to catch a lookup that lands on the
    // nearest row: 205 and 207 lie around 206, 499 and 501 around 500, and 947 follows 946.
    std::vector<int> types = {1, 7, 205, 207, 499, 501, 601, 947, -1, 57346};
    // The whole gap between the stop report 900 and the first start report 910.
    for (int t = 901; t <= 909; ++t) types.push_back(t);
    // Single gaps among the start acknowledgements, such as 911 between 910 and 912. When one of
    // these types gets a row in the table, it has to leave this list.
    for (int t : {911, 913, 915, 917, 919, 925, 929, 930, 932, 933, 934, 944}) types.push_back(t);
    // The gap between 935 and 943.
    for (int t = 936; t <= 942; ++t) types.push_back(t);
    // The type is added to the message because the expected text is the same for every round of
    // the loop.
    for (int type : types)
        EXPECT_EQ(report(3, type, "x"),
                  std::vector<std::string>{
                      R"({"baseId":3,"fun":"HDP Err","infos":"777","packetTag":"0"})"})
            << type;
    // The error event keeps the sign of the base id, and empty data makes no difference to it.
    EXPECT_EQ(
        report(-5, 1, ""),
        std::vector<std::string>{R"({"baseId":-5,"fun":"HDP Err","infos":"777","packetTag":"0"})"});
}

// These types are known but give no event, unlike unrecognised ones, which answer HDP Err. Compare
// 57345 here with 57346 in the test above.
TEST_F(DeviceReports, IgnoredTypesQueueNothing)
{
    // "\xff" is not valid UTF-8, so it would cause trouble if an ignored report were still turned
    // into JSON. The ignoring must therefore not depend on the data.
    for (int type : {0, 57345, 57619, 57628})
        for (const char* data : {"", "1,2", "\xff"})
            EXPECT_TRUE(report(1, type, data).empty()) << type;
}

// Counterpart to the pending-read answers, which cut the base id to 8 bits. Here -5 and 300 must
// come out unchanged, not as 251 and 44.
TEST_F(DeviceReports, BaseIdOfTheOtherReportsIsSigned)
{
    // A negative id shows that the value is not turned into an unsigned one on the way.
    EXPECT_EQ(
        report(-5, 5, "1"),
        std::vector<std::string>{
            R"({"baseId":-5,"fun":"baseStationMatchCode","infos":{"value":"1"},"packetTag":"baseStationMatchCode_Tag"})"});
    // 300 needs more than one byte, so a cut to 8 bits would show up as 44.
    EXPECT_EQ(report(300, 42, "1"),
              std::vector<std::string>{
                  R"({"baseId":300,"fun":"resetBase","infos":{"state":"1"},"packetTag":"0"})"});
}

// A null data pointer must give the same event as type 18 with an empty text.
TEST_F(DeviceReports, NullDataReadsAsEmpty)
{
    // Calls the callback directly, because report() takes a std::string and cannot pass a null
    // pointer. The queue therefore has to be drained by hand below.
    QTVornel::HDParamCallBackFunc(1, 18, nullptr);
    EXPECT_EQ(
        drainTx(),
        std::vector<std::string>{
            R"({"baseId":1,"fun":"baseStationKeyboardLoginPW","infos":{"value":""},"packetTag":"keyboardLoginPW_Tag"})"});
}

// Checks the table itself and sends no report, so it needs no fixture.
TEST(DeviceReportTable, IsSortedUniqueAndComplete)
{
    // The two pointers form a half-open range: end lies one past the last row and must not be
    // read.
    const ReportRow* begin = reportTableBegin();
    const ReportRow* end = reportTableEnd();
    // With a plain less-than, two equal neighbours still count as sorted, which is why duplicates
    // need the next check.
    EXPECT_TRUE(std::is_sorted(
        begin, end, [](const ReportRow& a, const ReportRow& b) { return a.type < b.type; }));
    // Looking at neighbours is enough to find duplicates, since equal types stand side by side
    // once the table is sorted. Returning end means that no pair was found.
    EXPECT_EQ(
        std::adjacent_find(begin, end,
                           [](const ReportRow& a, const ReportRow& b) { return a.type == b.type; }),
        end);
    // A row without a build function would otherwise show up only when a report of that type
    // arrives.
    for (const ReportRow* row = begin; row != end; ++row)
        EXPECT_NE(row->build, nullptr) << row->type;
    // Catches a row that was lost, which the checks above would let pass. Adding or removing a
    // type means changing this number too.
    EXPECT_EQ(end - begin, 69);  // every handled type of the index
}
