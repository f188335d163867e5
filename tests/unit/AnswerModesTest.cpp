// The answer modes end to end, each road written out as the frames it gives:
// a start command's tag echoed by the station's acknowledgement (by an answer
// for the keypad test, which has none), the keypads' start reports, every
// answer and every stop. Each slot holds its own name as tag, so a frame
// shows which slot it echoed.
#include "DeviceReportTest.h"
#include "reports/keypad/KeyReport.h"
#include "sdk/VX_SDK_KeypadReportTypes.h"
#include "sdk/VX_SDK_ReportTypes.h"

using namespace devicereports;
using nlohmann::json;

namespace {

using Frames = std::vector<std::string>;

constexpr unsigned long long kKeySn = 1000000001ULL;
constexpr float kTime = 2.5f;

// A report of the station or of a keypad, and the frames it gave.
struct Report {
    enum class From { Station, Keypad } from;
    int type;       // the report type, or the key report's selector
    int eventMode;  // keypad reports only
    const char* data;
};

Report station(int type, const char* data) { return {Report::From::Station, type, 0, data}; }
Report keypad(int selector, int eventMode, const char* data)
{
    return {Report::From::Keypad, selector, eventMode, data};
}

Frames framesOf(const Report& r)
{
    if (r.from == Report::From::Station) return report(1, r.type, r.data);
    // A rush answer is parked while answers are collected: released at once here.
    resetRushAnswers();
    QTVornel::KeyEventCallBackFunc(1, kKeySn, kTime, r.type, r.eventMode, r.data);
    releaseRushAnswers();
    return drainTx();
}

void restoreSlotNames()
{
    for (const auto& slot : kSlots) storeTag(slot.first, slot.second);
}

class AnswerModes : public DeviceReports {
protected:
    void SetUp() override
    {
        DeviceReports::SetUp();
        testsupport::control({{"op", "reset"}});
        testsupport::control({{"op", "answering"}, {"on", false}});
    }
};

const char* const kAnswer = "1,A,2,2.9,0";  // seq or hModel, value, -, battery, keyNS
const char* const kCommit = "255,A,1,2.9,0";

}  // namespace

TEST_F(AnswerModes, EachStartCommandsTagIsEchoedByItsModesFrames)
{
    const struct {
        const char* start;
        Report echo;
        const char* frame;
    } cases[] = {
        {"startBind", station(kBindStartedReport, "1"),
         R"({"baseId":1,"fun":"startBind","infos":{"state":"1"},"packetTag":"started"})"},
        {"startNumber", station(kNumberStartedReport, "1"),
         R"({"baseId":1,"fun":"startNumber","infos":{"state":"1"},"packetTag":"started"})"},
        {"startTrueFalse", station(kTrueFalseStartedReport, "1"),
         R"({"baseId":1,"fun":"startTrueFalse","infos":{"state":"1"},"packetTag":"started"})"},
        {"startKeyPadTest", keypad(kKeyTestAnswer, 0, kAnswer),
         R"({"baseId":1,"fun":"answerKeyPadTest","infos":{"hModel":"1","keyBattery":"2.9","keySn":"1000000001","keyValue":"A","time":"2.5","ver":"2","volt":"2.9"},"packetTag":"started"})"},
        {"startChoices", station(kChoicesStartedReport, "1"),
         R"({"baseId":1,"fun":"startChoices","infos":{"state":"1"},"packetTag":"started"})"},
        {"startTextAnswer", station(kTextAnswerStartedReport, "1"),
         R"({"baseId":1,"fun":"startTextAnswer","infos":{"state":"1"},"packetTag":"started"})"},
        {"startRushAnswer", station(kRushAnswerStartedReport, "1"),
         R"({"baseId":1,"fun":"startRushAnswer","infos":{"state":"1"},"packetTag":"started"})"},
        // A question bank's acknowledgement is named by its layout code.
        {"startKeyPadMultipleQuestionsTest", station(kMultipleQuestionsReport, "1,1"),
         R"({"baseId":1,"fun":"keyPadMultipleQuestionsTest","infos":{"state":"1"},"packetTag":"started"})"},
        {"startKeyPadMultipleQuestionsCourse", station(kMultipleQuestionsReport, "1,1"),
         R"({"baseId":1,"fun":"keyPadMultipleQuestionsTest","infos":{"state":"1"},"packetTag":"started"})"},
        {"startKeyPadMultipleQuestionsSubjective", station(kMultipleQuestionsReport, "1,1"),
         R"({"baseId":1,"fun":"keyPadMultipleQuestionsTest","infos":{"state":"1"},"packetTag":"started"})"},
        {"startVoice", station(kVoiceStartedReport, "1"),
         R"({"baseId":1,"fun":"startVoice","infos":{"state":"1"},"packetTag":"started"})"},
        {"startFreeQuestion", station(kFreeQuestionStartedReport, "1"),
         R"({"baseId":1,"fun":"startFreeQuestion","infos":{"state":"1"},"packetTag":"started"})"},
        {"startQuickMatch", station(kQuickMatchStartedReport, "1"),
         R"({"baseId":1,"fun":"startQuickMatch","infos":{"state":"1"},"packetTag":"started"})"},
        {"startTestMode", station(kTestModeStartedReport, "1"),
         R"({"baseId":1,"fun":"startTestMode","infos":{"value":"1"},"packetTag":"started"})"},
        // The scan's acknowledgement echoes the test mode's slot; its answers, the scan's.
        {"startKeyPadScan", station(kKeypadScanStartedReport, "1"),
         R"({"baseId":1,"fun":"startKeyPadScan","infos":{"state":"1"},"packetTag":"startTestMode_Tag"})"},
        {"startKeyPadScan", keypad(kKeyTestAnswer, 1, kAnswer),
         R"({"baseId":1,"fun":"answerKeyPadScan","infos":{"hModel":"1","keyBattery":"2.9","keySn":"1000000001","ver":"2"},"packetTag":"started"})"},
        {"startMulQuestions", station(kMulQuestionsStartedReport, "1"),
         R"({"baseId":1,"fun":"startMulQuestions","infos":{"state":"1"},"packetTag":"started"})"},
        {"startKeyPadCustomQuestions", station(kCustomQuestionsStartedReport, "1"),
         R"({"baseId":1,"fun":"startKeyPadCustomQuestions","infos":{"state":"1"},"packetTag":"started"})"},
    };
    for (const auto& c : cases) {
        // Without its parameters the command fails, after it has stored its tag.
        testsupport::dispatch({{"fun", c.start}, {"baseId", 1}, {"packetTag", "started"}});
        drainTx();
        EXPECT_EQ(framesOf(c.echo), Frames{c.frame}) << c.start;
        restoreSlotNames();
    }
}

TEST_F(AnswerModes, KeypadStartReportsNameTheModeOnlyWhereTheyShould)
{
    const char* const unnamed = R"({"infos":{"keySn":"0012","state":"OK"}})";
    const struct {
        int mode;
        int kind;
        const char* frame;
    } cases[] = {
        {kBindMode, kVoteStarted301,
         R"({"baseId":1,"fun":"startBind","infos":{"keySn":"0012","state":"OK"},"packetTag":"startBind_Tag"})"},
        {kBindMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startBind","infos":{"keySn":"0012","state":"OK"},"packetTag":"startBind_Tag"})"},
        {kNumberMode, kVoteStarted301,
         R"({"baseId":1,"fun":"startNumber","infos":{"keySn":"0012","state":"OK"},"packetTag":"startNumber_Tag"})"},
        {kNumberMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startNumber","infos":{"keySn":"0012","state":"OK"},"packetTag":"startNumber_Tag"})"},
        {kTrueFalseMode, kVoteStarted301,
         R"({"baseId":1,"fun":"startTrueFalse","infos":{"keySn":"0012","state":"OK"},"packetTag":"startTrueFalse_Tag"})"},
        {kTrueFalseMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startTrueFalse","infos":{"keySn":"0012","state":"OK"},"packetTag":"startTrueFalse_Tag"})"},
        {kKeypadTestMode, kVoteStarted301, unnamed},
        {kKeypadTestMode, kVoteStarted302, unnamed},
        {kChoicesMode, kVoteStarted301,
         R"({"baseId":1,"fun":"startChoices","infos":{"keySn":"0012","state":"OK"},"packetTag":"startChoices_Tag"})"},
        {kChoicesMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startChoices","infos":{"keySn":"0012","state":"OK"},"packetTag":"startChoices_Tag"})"},
        {kTextAnswerMode, kVoteStarted301,
         R"({"baseId":1,"fun":"startTextAnswer","infos":{"keySn":"0012","state":"OK"},"packetTag":"startTextAnswer_Tag"})"},
        {kTextAnswerMode, kVoteStarted302, unnamed},
        {kRushAnswerMode, kVoteStarted301,
         R"({"baseId":1,"fun":"startRushAnswer","infos":{"keySn":"0012","state":"OK"},"packetTag":"startRushAnswer_Tag"})"},
        {kRushAnswerMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startRushAnswer","infos":{"keySn":"0012","state":"OK"},"packetTag":"startRushAnswer_Tag"})"},
        {kQuestionSetMode, kVoteStarted301, unnamed},
        {kQuestionSetMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startKeyPadMultipleQuestions","infos":{"keySn":"0012","state":"OK"},"packetTag":"keyPadMultipleQuestions_Tag"})"},
        {kVoiceMode, kVoteStarted301, unnamed},
        {kVoiceMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startVoice","infos":{"keySn":"0012","state":"OK"},"packetTag":"startVoice_Tag"})"},
        {kFreeQuestionMode, kVoteStarted301, unnamed},
        {kFreeQuestionMode, kVoteStarted302, unnamed},
        {kQuickMatchMode, kVoteStarted301,
         R"({"baseId":1,"fun":"startQuickMatch","infos":{"keySn":"0012","state":"OK"},"packetTag":"startQuickMatch_Tag"})"},
        {kQuickMatchMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startQuickMatch","infos":{"keySn":"0012","state":"OK"},"packetTag":"startQuickMatch_Tag"})"},
        {kTestModeMode, kVoteStarted301, unnamed},
        {kTestModeMode, kVoteStarted302, unnamed},
        {kKeypadScanMode, kVoteStarted301, unnamed},
        {kKeypadScanMode, kVoteStarted302, unnamed},
        {kMulQuestionsMode, kVoteStarted301, unnamed},
        {kMulQuestionsMode, kVoteStarted302,
         R"({"baseId":1,"fun":"startMulQuestions","infos":{"keySn":"0012","state":"OK"},"packetTag":"startMulQuestions_Tag"})"},
        {kCustomQuestionsMode, kVoteStarted301, unnamed},
        {kCustomQuestionsMode, kVoteStarted302, unnamed},
    };
    for (const auto& c : cases) {
        QTVornel::VoteEventCallBackFunc(1, c.kind, (std::to_string(c.mode) + ",0012,2").c_str());
        EXPECT_EQ(drainTx(), Frames{c.frame}) << "mode " << c.mode << " in " << c.kind;
    }
}

TEST_F(AnswerModes, EveryAnswerIsAnEventOfItsModeWithItsSlotsTag)
{
    const struct {
        Report answer;
        const char* frame;
    } cases[] = {
        {keypad(kKeyBindAnswer, 0, kAnswer),
         R"({"baseId":1,"fun":"answerBind","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","time":"2.5"},"packetTag":"startBind_Tag"})"},
        {keypad(kKeyNumberAnswer, 0, kAnswer),
         R"({"baseId":1,"fun":"answerNumber","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","time":"2.5"},"packetTag":"startNumber_Tag"})"},
        {keypad(kKeyTrueFalseAnswer, 0, kAnswer),
         R"({"baseId":1,"fun":"answerTrueFalse","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","time":"2.5"},"packetTag":"startTrueFalse_Tag"})"},
        {keypad(kKeyTestAnswer, 0, kAnswer),
         R"({"baseId":1,"fun":"answerKeyPadTest","infos":{"hModel":"1","keyBattery":"2.9","keySn":"1000000001","keyValue":"A","time":"2.5","ver":"2","volt":"2.9"},"packetTag":"startKeyPadTest_Tag"})"},
        {keypad(kKeyTestValue, 0, "7"),
         R"({"baseId":1,"fun":"answerKeyPadTest","infos":{"hModel":"0","keyBattery":"0","keySn":"1000000001","keyValue":"7","time":"2.5","ver":"0","volt":"0"},"packetTag":"startKeyPadTest_Tag"})"},
        {keypad(kKeyTestAnswer, 1, kAnswer),
         R"({"baseId":1,"fun":"answerKeyPadScan","infos":{"hModel":"1","keyBattery":"2.9","keySn":"1000000001","ver":"2"},"packetTag":"startKeyPadTest_Tag"})"},
        {keypad(kKeyChoicesAnswer, 0, kAnswer),
         R"({"baseId":1,"fun":"answerChoices","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","time":"2.5"},"packetTag":"startChoices_Tag"})"},
        {keypad(kKeyTextAnswer, 0, "hello, world"),
         R"({"baseId":1,"fun":"answerTextAnswer","infos":{"keySn":"1000000001","keyValue":"hello, world"},"packetTag":"startTextAnswer_Tag"})"},
        {keypad(kKeyRushAnswer, 0, kAnswer),
         R"({"baseId":1,"fun":"answerRushAnswer","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","time":"2.500"},"packetTag":"startRushAnswer_Tag"})"},
        {keypad(kKeyQuestionSetAnswer, 20, kAnswer),
         R"({"baseId":1,"fun":"answerKeyPadMultipleQuestions","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","seq":"1","time":"2.5"},"packetTag":"keyPadMultipleQuestions_Tag"})"},
        {keypad(kKeyQuestionSetAnswer, 20, kCommit),
         R"({"baseId":1,"fun":"keyPadFinalSubmit","infos":{"commitok":"1","keySn":"1000000001","time":"2.5"},"packetTag":"keyPadMultipleQuestions_Tag"})"},
        {keypad(kKeyVoiceFile, 0, "C:/v.wav"),
         R"({"baseId":1,"fun":"answerVoiceFile","infos":{"filePath":"C:/v.wav","keySn":"1000000001"},"packetTag":"startVoice_Tag"})"},
        {keypad(kKeyVoicePacketLoss, 0, "7,30,100,98,2"),
         R"({"baseId":1,"fun":"voicePacketLossInfo","infos":{"actualSendPacketNum":"98","keySn":"1000000001","lossRate":"2","recordTime":"30","shouldSendPacketNum":"100","voiceId":"7"},"packetTag":"startVoice_Tag"})"},
        {keypad(kKeyQuestionSetAnswer, 11, kAnswer),
         R"({"baseId":1,"fun":"answerTestMode","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","seq":"1","time":"2.5"},"packetTag":"startTestMode_Tag"})"},
        {keypad(kKeyMultipleChoicesAnswer, 0, kAnswer),
         R"({"baseId":1,"fun":"answerMulQuestions","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","time":"2.5"},"packetTag":"startMulQuestions_Tag"})"},
        {keypad(kKeyChoicesAnswer, 9, kAnswer),
         R"({"baseId":1,"fun":"answerMulQuestions","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","time":"2.5"},"packetTag":"startMulQuestions_Tag"})"},
        {keypad(kKeyQuestionSetAnswer, 40, kAnswer),
         R"({"baseId":1,"fun":"answerKeyPadCustomQuestions","infos":{"keyBattery":"2.9","keyNS":"0","keySn":"1000000001","keyValue":"A","seq":"1","time":"2.5"},"packetTag":"startKeyPadCustomQuestions_Tag"})"},
        {keypad(kKeyQuestionSetAnswer, 40, kCommit),
         R"({"baseId":1,"fun":"commitokKeyPadCustomQuestions","infos":{"commitok":"1","keySn":"1000000001","time":"2.5"},"packetTag":"startKeyPadCustomQuestions_Tag"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framesOf(c.answer), Frames{c.frame})
            << c.answer.type << " " << c.answer.eventMode << " " << c.answer.data;
}

TEST_F(AnswerModes, StopCommandsEndTheirModeAndAreAcknowledgedUnderTheirName)
{
    const struct {
        const char* stop;
        int mode;
        const char* frame;
    } cases[] = {
        {"stopBind", 1, R"({"baseId":3,"fun":"stopBind","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopNumber", 4,
         R"({"baseId":3,"fun":"stopNumber","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopTrueFalse", 5,
         R"({"baseId":3,"fun":"stopTrueFalse","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopKeyPadTest", 9,
         R"({"baseId":3,"fun":"stopKeyPadTest","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopChoices", 10,
         R"({"baseId":3,"fun":"stopChoices","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopTextAnswer", 12,
         R"({"baseId":3,"fun":"stopTextAnswer","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopRushAnswer", 13,
         R"({"baseId":3,"fun":"stopRushAnswer","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopKeyPadMultipleQuestions", 14,
         R"({"baseId":3,"fun":"stopKeyPadMultipleQuestions","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopVoice", 16,
         R"({"baseId":3,"fun":"stopVoice","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopFreeQuestion", 20,
         R"({"baseId":3,"fun":"stopFreeQuestion","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopQuickMatch", 40,
         R"({"baseId":3,"fun":"stopQuickMatch","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopTestMode", 41,
         R"({"baseId":3,"fun":"stopTestMode","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopKeyPadScan", 42,
         R"({"baseId":3,"fun":"stopKeyPadScan","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopMulQuestions", 210,
         R"({"baseId":3,"fun":"stopMulQuestions","infos":{"state":"1"},"packetTag":"s"})"},
        {"stopKeyPadCustomQuestions", 220,
         R"({"baseId":3,"fun":"stopKeyPadCustomQuestions","infos":{"state":"1"},"packetTag":"s"})"},
    };
    for (const auto& c : cases) {
        testsupport::control({{"op", "clearCalls"}});
        testsupport::dispatch({{"fun", c.stop}, {"baseId", 3}, {"packetTag", "s"}});
        json exits = json::array();
        for (const json& call : testsupport::callsMade())
            if (call.at("fn") == "ExitEvent") exits.push_back(call.at("args"));
        EXPECT_EQ(exits, json::array({json::array({3, c.mode})})) << c.stop;
        EXPECT_EQ(drainTx(), Frames{}) << c.stop << " is answered by the station";
        EXPECT_EQ(report(3, kAnswerModeStoppedReport, std::to_string(c.mode) + ",1"),
                  Frames{c.frame})
            << c.stop;
    }
}
