// Keypad reports in, event texts out, through both key callbacks: every
// selector and sub-kind row, the formats of serial, id and time, the guards
// and the drop of reports that cannot be sent. Each slot holds its own name
// as tag (see DeviceReportTest.h).
#include "DeviceReportTest.h"

using namespace devicereports;

namespace {

// The expected texts below hold these values in written form: base 3 in event(), "0000000042" in
// withSn(), "00007" in withKeyId() and "2.5" in the time members. Change them together.
constexpr int kBase = 3;
constexpr unsigned long long kKeySn = 42;
constexpr unsigned short kKeyId = 7;
constexpr float kTime = 2.5f;

// Sends one report through the callback without a keypad id and returns the events it queued.
// Because the queue is emptied on return, the result belongs to this report alone.
std::vector<std::string> key(int selector, int mode, const std::string& data)
{
    QTVornel::KeyEventCallBackFunc(kBase, kKeySn, kTime, selector, mode, data.c_str());
    return drainTx();
}

// The same through the callback that also gets the keypad id, so that both paths can be compared
// on equal input.
std::vector<std::string> keyWithId(int selector, int mode, const std::string& data)
{
    QTVornel::KeySnIdEventCallBackFunc(kBase, kKeySn, kKeyId, kTime, selector, mode, data.c_str());
    return drainTx();
}

// The event text, infos given as its JSON text; tag null: no "packetTag",
// fun null: no "fun".
std::string event(const char* fun, const std::string& infos, const char* tag)
{
    // Events are compared as whole texts, so the members have to stand in the order in which the
    // sender writes them, which is alphabetical.
    std::string text = "{\"baseId\":3,";
    if (fun) text += "\"fun\":\"" + std::string(fun) + "\",";
    text += "\"infos\":" + infos;
    if (tag) text += ",\"packetTag\":\"" + std::string(tag) + "\"";
    return text + "}";
}

// An event whose infos object holds "keySn" and the given members (JSON text).
std::string withSn(const char* fun, const std::string& members, const char* tag)
{
    // Parsing and dumping again lets the serial number be added without care for its place:
    // nlohmann::json sorts object members by name, so "keySn" lands between "keyNS" and
    // "keyValue". Empty members give an object with the serial number alone.
    nlohmann::json infos = nlohmann::json::parse("{" + members + "}");
    infos["keySn"] = "0000000042";
    return event(fun, infos.dump(), tag);
}

// The members expected from the data "a,b,c,d,e": the second field is the key value, the fourth
// the battery and the fifth "keyNS". The time comes from the callback's own argument and not from
// the data.
const std::string kAnswer = R"("keyBattery":"d","keyNS":"e","keyValue":"b","time":"2.5")";
// Question sets also report the first field, as "seq".
const std::string kQuestion =
    R"("keyBattery":"d","keyNS":"e","keyValue":"b","seq":"a","time":"2.5")";

// One report and the event of the key callback; the keypad-id callback gives
// the same with "keyId" in "infos" when keyIdKept.
struct Case {
    // Selector and mode are passed on to the callback as they stand; the two together with the
    // data decide the row.
    int selector;
    int mode;
    std::string data;
    // Holds the complete text, so an extra or missing member also fails.
    std::string event;  // empty: no event
    // False where both callbacks must give the same text. It has to be false for events whose
    // "infos" is a plain text, since withKeyId() can add a member to an object only.
    bool keyIdKept = true;
};

// Derives the expected text of the second callback from that of the first, so a row has to be
// written just once. Dumping puts "keyId" in its sorted place.
std::string withKeyId(const std::string& text)
{
    nlohmann::json event = nlohmann::json::parse(text);
    event["infos"]["keyId"] = "00007";
    return event.dump();
}

// Runs a row through both callbacks and names selector, mode and data on failure, because the rows
// have no names of their own.
void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const std::vector<std::string> none;
        // A row without an event expects an empty queue, which is stricter than just not finding a
        // certain event.
        const std::vector<std::string> expected =
            c.event.empty() ? none : std::vector<std::string>{c.event};
        EXPECT_EQ(key(c.selector, c.mode, c.data), expected)
            << "selector " << c.selector << " mode " << c.mode << " data \"" << c.data << "\"";
        const std::vector<std::string> expectedWithId =
            c.event.empty() ? none
                            : std::vector<std::string>{c.keyIdKept ? withKeyId(c.event) : c.event};
        EXPECT_EQ(keyWithId(c.selector, c.mode, c.data), expectedWithId)
            << "keypad-id callback, selector " << c.selector << " mode " << c.mode << " data \""
            << c.data << "\"";
    }
}

class KeypadReports : public DeviceReports {};

}  // namespace

// Fields that the data lacks read as empty: "3,B" gives the key value B and an empty battery. With
// selector 10 the mode decides, where 0 and 3 give answerChoices and 9 and 10 give
// answerMulQuestions. With selector 0 a second field that reads as the number 9 is a raised hand,
// also when written "09" or " 9x". Selector 307 takes its value from the first field and sends "0"
// for what it does not have.
TEST_F(KeypadReports, Answers)
{
    // Five distinct letters show which field each member was taken from. Voice paths are converted
    // from GBK, so D6 D0 becomes E4 B8 AD and a path that cannot be converted is sent empty. Text
    // answers are taken whole, commas included, and must already be UTF-8, or the event is
    // dropped.
    const std::string full = "a,b,c,d,e";
    // clang-format off
    expectCases({
        {1, 0, full, withSn("answerBind", kAnswer, "startBind_Tag")},
        {1, 0, "", withSn("answerBind", R"("keyBattery":"","keyNS":"","keyValue":"","time":"2.5")", "startBind_Tag")},
        {1, 0, "3,B", withSn("answerBind", R"("keyBattery":"","keyNS":"","keyValue":"B","time":"2.5")", "startBind_Tag")},
        {4, 0, full, withSn("answerNumber", kAnswer, "startNumber_Tag")},
        {5, 0, full, withSn("answerTrueFalse", kAnswer, "startTrueFalse_Tag")},
        {10, 0, full, withSn("answerChoices", kAnswer, "startChoices_Tag")},
        {10, 3, full, withSn("answerChoices", kAnswer, "startChoices_Tag")},
        {10, 9, full, withSn("answerMulQuestions", kAnswer, "startMulQuestions_Tag")},
        {10, 10, full, withSn("answerMulQuestions", kAnswer, "startMulQuestions_Tag")},
        {210, 0, full, withSn("answerMulQuestions", kAnswer, "startMulQuestions_Tag")},
        // hand-up and immediate feedback
        {0, 0, "1,9", withSn("keypadHandUp", "", "keypadFeedbackMode_Tag")},
        {0, 0, "1,09", withSn("keypadHandUp", "", "keypadFeedbackMode_Tag")},
        {0, 0, "1, 9x", withSn("keypadHandUp", "", "keypadFeedbackMode_Tag")},
        {0, 0, "1,B", withSn("immediateFeedback", R"("keyValue":"B")", "keypadFeedbackMode_Tag")},
        {0, 0, "1", withSn("immediateFeedback", R"("keyValue":"")", "keypadFeedbackMode_Tag")},
        // keypad test and scan
        {9, 1, full, withSn("answerKeyPadScan", R"("hModel":"a","keyBattery":"d","ver":"c")", "startKeyPadTest_Tag")},
        {9, 0, full, withSn("answerKeyPadTest", R"("hModel":"a","keyBattery":"d","keyValue":"b","time":"2.5","ver":"c","volt":"d")", "startKeyPadTest_Tag")},
        {307, 0, full, withSn("answerKeyPadTest", R"("hModel":"0","keyBattery":"0","keyValue":"a","time":"2.5","ver":"0","volt":"0")", "startKeyPadTest_Tag")},
        // voice, text, heartbeat
        {16, 0, "C:\\v\\\xd6\xd0.wav", withSn("answerVoiceFile", "\"filePath\":\"C:\\\\v\\\\\xe4\xb8\xad.wav\"", "startVoice_Tag")},
        {16, 0, "\xff", withSn("answerVoiceFile", R"("filePath":"")", "startVoice_Tag")},
        {205, 0, full, withSn("voicePacketLossInfo", R"("actualSendPacketNum":"d","lossRate":"e","recordTime":"b","shouldSendPacketNum":"c","voiceId":"a")", "startVoice_Tag")},
        {602, 0, full, withSn("keypadHeartbeat", R"("hModel":"a","keyValue":"b","ver":"c","volt":"d")", "0")},
        {925, 0, "a,b", withSn("answerTextAnswer", R"("keyValue":"a,b")", "startTextAnswer_Tag")},
        {925, 0, "\xe4\xb8\xad", withSn("answerTextAnswer", "\"keyValue\":\"\xe4\xb8\xad\"", "startTextAnswer_Tag")},
        {925, 0, "\xff\xfe", ""},
        // selectors without a row
        {7, 0, full, event("answerErr", R"("444")", "0"), false},
        {12, 0, "", event("answerErr", R"("444")", "0"), false},
        {301, 0, full, event("answerErr", R"("444")", "0"), false},
        {-1, 0, full, event("answerErr", R"("444")", "0"), false},
    });
    // clang-format on
}

// With selector 14 the mode picks the question set, and a first field of exactly "255" turns an
// answer into a submit whose third field is "commitok". "0255" and " 255" stay ordinary answers,
// and in mode 11 so does "255" itself. A mode without a row gives answerKeyPadErr. The keypad id
// is left out even when the callback received one.
TEST_F(KeypadReports, QuestionSetsCarryNoKeypadId)
{
    // clang-format off
    expectCases({
        {14, 40, "255,x,1,d,e", withSn("commitokKeyPadCustomQuestions", R"("commitok":"1","time":"2.5")", "startKeyPadCustomQuestions_Tag"), false},
        {14, 40, "a,b,c,d,e", withSn("answerKeyPadCustomQuestions", kQuestion, "startKeyPadCustomQuestions_Tag"), false},
        {14, 20, "255,x,1", withSn("keyPadFinalSubmit", R"("commitok":"1","time":"2.5")", "keyPadMultipleQuestions_Tag"), false},
        {14, 20, "0255,b,c,d,e", withSn("answerKeyPadMultipleQuestions", R"("keyBattery":"d","keyNS":"e","keyValue":"b","seq":"0255","time":"2.5")", "keyPadMultipleQuestions_Tag"), false},
        {14, 20, " 255,b,c,d,e", withSn("answerKeyPadMultipleQuestions", R"("keyBattery":"d","keyNS":"e","keyValue":"b","seq":" 255","time":"2.5")", "keyPadMultipleQuestions_Tag"), false},
        {14, 20, "a,b,c,d,e", withSn("answerKeyPadMultipleQuestions", kQuestion, "keyPadMultipleQuestions_Tag"), false},
        {14, 11, "a,b,c,d,e", withSn("answerTestMode", kQuestion, "startTestMode_Tag"), false},
        {14, 11, "255,b,c,d,e", withSn("answerTestMode", R"("keyBattery":"d","keyNS":"e","keyValue":"b","seq":"255","time":"2.5")", "startTestMode_Tag"), false},
        {14, 5, "a,b", event("answerKeyPadErr", R"("")", "0"), false},
    });
    // clang-format on
}

// The third field picks the event and the first gives the result. Selectors 300 and 304 ignore a
// sub-kind they do not know, while 303 answers most such values with err0000; 70 gives nothing
// there, and 80 and 90 give events without "fun" and "packetTag". The sub-kind is read as a
// leading number, so "4ab" counts as 4, but the result is compared as text, so "02" means FAIL. A
// user name that cannot be converted empties the state along with the value.
TEST_F(KeypadReports, WriteResults)
{
    // Builds the usual result event, whose one member besides the serial number is "state". Rows
    // that expect a failure pass "FAIL".
    const auto state = [](const char* fun, const char* tag, const char* result = "OK") {
        return withSn(fun, "\"state\":\"" + std::string(result) + "\"", tag);
    };
    // clang-format off
    expectCases({
        // 300 and 304 alike; other sub-kinds give nothing
        {300, 0, "2,x,2", state("writeKeypadUserName", "writeKeypadUserName_Tag")},
        {304, 0, "2,x,5", state("writeKeypadUserName", "writeKeypadUserName_Tag")},
        {300, 0, "2,x,4", state("remoteKeyShutdown", "remoteKeyShutdown_Tag")},
        {304, 0, "1,x,9", state("writeKeypadCustomInfo", "writeKeypadCustomInfo_Tag", "FAIL")},
        {300, 0, "2,x,13", state("writeKeypadCustomInfo", "writeKeypadCustomInfo_Tag")},
        {304, 0, "2,x,16", state("writeKeypadTxt2", "writeKeypadCustomInfo_Tag")},
        {300, 0, "2,x,17", state("writeKeypadTxt2", "writeKeypadCustomInfo_Tag")},
        {300, 0, "2,x,3", ""},
        {304, 0, "2,x,1", ""},
        {300, 0, "2", ""},
        // the result is OK only for the exact text 2
        {300, 0, "02,x,2", state("writeKeypadUserName", "writeKeypadUserName_Tag", "FAIL")},
        {300, 0, " 2,x,2", state("writeKeypadUserName", "writeKeypadUserName_Tag", "FAIL")},
        {300, 0, "2 ,x,2", state("writeKeypadUserName", "writeKeypadUserName_Tag", "FAIL")},
        {300, 0, ",x,2", state("writeKeypadUserName", "writeKeypadUserName_Tag", "FAIL")},
        // 303 by sub-kind
        {303, 0, "2,x,1", state("writeKeypadUserName", "writeKeypadUserName_Tag")},
        {303, 0, "2,x,2", state("removeBind", "removeBind_Tag")},
        {303, 0, "2,x,3", state("writeKeypadCustomInfo", "writeKeypadCustomInfo_Tag")},
        {303, 0, "2,x,4ab", state("writeKeypadCustomInfo", "writeKeypadCustomInfo_Tag")},
        {303, 0, "2,x,6", state("writeKeypadCustomInfo", "writeKeypadCustomInfo_Tag")},
        {303, 0, "2,x,10", state("writeKeypadTxt2", "writeKeypadCustomInfo_Tag")},
        {303, 0, "2,x,11", state("writeKeypadTxt2", "writeKeypadCustomInfo_Tag")},
        {303, 0, "2,x,40", state("remoteKeyShutdown", "remoteKeyShutdown_Tag")},
        {303, 0, "2,x,41", state("writeKeypadMatchCode", "writeKeypadMatchCode_Tag")},
        {303, 0, "2,x,42", state("键盘设置CID", "999")},
        {303, 0, "2,x,43", state("writeKeyFSN", "writeKeyFSN_Tag")},
        {303, 0, "2,7,44", withSn("keyPadAuthorize", R"("authorize":"7")", "backendBind_Tag")},
        {303, 0, "2,,44", withSn("keyPadAuthorize", R"("authorize":"")", "backendBind_Tag")},
        {303, 0, "2,x,52", state("预置配置显示", "999")},
        {303, 0, "2,x,55", state("预置配置显示", "999")},
        {303, 0, "2,x,60", state("writeKeyMessage", "writeKeyMessage_Tag")},
        {303, 0, "2,x,62", state("setSubjectName", "setSubjectName_Tag")},
        {303, 0, "2,x,71", state("setSubjectName", "setSubjectName_Tag")},
        {303, 0, "2,x,79", state("setSubjectName", "setSubjectName_Tag")},
        {303, 0, "2,x,70", ""},
        {303, 0, "2,x,80", withSn(nullptr, R"("state":"OK")", nullptr)},
        {303, 0, "1,x,90", withSn(nullptr, R"("state":"FAIL")", nullptr)},
        {303, 0, "2,x,81", state("setQuestionTypeName", "setSubjectName_Tag")},
        {303, 0, "2,x,87", state("setQuestionTypeName", "setSubjectName_Tag")},
        {303, 0, "2,x,7", state("err0000", "0")},
        {303, 0, "2,x,0", state("err0000", "0")},
        {303, 0, "2,x,91", state("err0000", "0")},
        {303, 0, "2,x,-2", state("err0000", "0")},
        {303, 0, "", state("err0000", "0", "FAIL")},
        // status reports
        {305, 0, "2,77", withSn("NFCInfo", R"("number":"77","state":"2")", "0")},
        {305, 0, "", withSn("NFCInfo", R"("number":"","state":"")", "0")},
        {306, 0, "\xd5\xc5\xc8\xfd,1", withSn("oneKeypadUserName", "\"state\":\"1\",\"value\":\"张三\"", "writeOneKeypadUserName_Tag")},
        {306, 0, "\xff,1", withSn("oneKeypadUserName", R"("state":"","value":"")", "writeOneKeypadUserName_Tag")},
        {600, 0, "2", state("writeKeypadDevice", "writeKeypadDevice_Tag")},
        {600, 0, "0", state("writeKeypadDevice", "writeKeypadDevice_Tag", "FAIL")},
    });
    // clang-format on
}

// Serials are padded with zeros to 10 digits and ids to 5, and longer serials are kept whole, up
// to the largest 64-bit value. Times have one decimal. -0.25 can be held exactly in a float and
// lies halfway between two results, so it shows the rounding to the even digit, "-0.2".
TEST_F(KeypadReports, SerialIdAndTimeFormats)
{
    // Selector 4 with empty data gives an answer that carries all three values, and the second
    // callback is used because it alone reports the id.
    const auto answerOf = [](unsigned long long keySn, unsigned short keyId, float time) {
        QTVornel::KeySnIdEventCallBackFunc(1, keySn, keyId, time, 4, 0, "");
        const std::vector<std::string> events = drainTx();
        // Unless exactly one event arrives, the result is a null json, on which value() throws
        // below, so a lost report cannot pass.
        return events.size() == 1 ? nlohmann::json::parse(events[0]).at("infos") : nlohmann::json();
    };
    struct Format {
        unsigned long long keySn;
        unsigned short keyId;
        float time;
        const char* keySnText;
        const char* keyIdText;
        const char* timeText;
    };
    for (const Format& f : std::vector<Format>{
             {42, 7, 2.5f, "0000000042", "00007", "2.5"},
             {12345678901ULL, 65535, 0.04f, "12345678901", "65535", "0.0"},
             {18446744073709551615ULL, 0, 1234.56f, "18446744073709551615", "00000", "1234.6"},
             {1, 123, -0.25f, "0000000001", "00123", "-0.2"},
         }) {
        const nlohmann::json infos = answerOf(f.keySn, f.keyId, f.time);
        // The empty default makes a missing member show up as a failed comparison and not as an
        // exception.
        EXPECT_EQ(infos.value("keySn", ""), f.keySnText);
        EXPECT_EQ(infos.value("keyId", ""), f.keyIdText);
        EXPECT_EQ(infos.value("time", ""), f.timeText);
    }
}

// Goes through the cases in which a report gives no event, and checks after a dropped report that
// the next one is still handled.
TEST_F(KeypadReports, GuardsAndDroppedReports)
{
    // Serial 0 means that there is no keypad. Selector 7 has no row and would otherwise give
    // answerErr, so the empty queue shows that the serial is checked before the selector.
    QTVornel::KeyEventCallBackFunc(1, 0, 1.0f, 7, 0, "x");
    QTVornel::KeySnIdEventCallBackFunc(1, 0, 5, 1.0f, 1, 0, "x");
    EXPECT_TRUE(drainTx().empty()) << "no keypad: no event, not even answerErr";

    QTVornel::KeyEventCallBackFunc(1, 5, 1.0f, 1, 0, nullptr);
    EXPECT_EQ(
        drainTx(),
        std::vector<std::string>{
            R"({"baseId":1,"fun":"answerBind","infos":{"keyBattery":"","keyNS":"","keySn":"0000000005","keyValue":"","time":"1.0"},"packetTag":"startBind_Tag"})"})
        << "a null text reads as empty";

    // The byte C3 opens a two-byte UTF-8 character, but "(" cannot continue it. The text therefore
    // cannot be written as JSON, and the report is dropped as a whole.
    EXPECT_TRUE(key(1, 0, "x,\xc3(").empty()) << "a field that is not UTF-8";
    EXPECT_EQ(key(5, 0, "").size(), 1u) << "the next report is handled";

    // A slot that holds "0" does not hold the event back. The tag is read when the report arrives,
    // so the change to "B2" shows in the very next event.
    storeTag(&T::startBind_Tag, "0");
    EXPECT_EQ(key(1, 0, "").size(), 1u);
    storeTag(&T::startBind_Tag, "B2");
    EXPECT_NE(key(1, 0, "")[0].find(R"("packetTag":"B2")"), std::string::npos) << "the newer tag";

    // Once the exit flag is set both callbacks stay silent, even for selector 7, which would give
    // answerErr. This comes last because no report after it gives an event.
    ThreadExit.store(1);
    EXPECT_TRUE(key(1, 0, "").empty());
    EXPECT_TRUE(keyWithId(7, 0, "").empty());
}

TEST_F(KeypadReports, RushAnswersAreParkedWhileCollectingAndQueuedOnceReleased)
{
    EXPECT_TRUE(key(13, 0, "a,b,c,d,e").empty()) << "parked";
    ASSERT_EQ(m_Rx_RushAnswer_List.size(), 1u);
    const std::string rush =
        withSn("answerRushAnswer", R"("keyBattery":"d","keyNS":"e","keyValue":"b","time":"2.500")",
               "startRushAnswer_Tag");
    EXPECT_EQ(m_Rx_RushAnswer_List.begin()->time, kTime);
    EXPECT_EQ(m_Rx_RushAnswer_List.begin()->jsonText, rush);

    QTVornel::KeyEventCallBackFunc(kBase, kKeySn, 1.2345f, 13, 0, "x,\xff");
    EXPECT_EQ(m_Rx_RushAnswer_List.size(), 1u) << "an answer that cannot be sent is not parked";

    ASSERT_TRUE(releaseRushAnswers());
    EXPECT_EQ(drainTx(), std::vector<std::string>{rush});
    EXPECT_EQ(keyWithId(13, 0, "a,b,c,d,e"), std::vector<std::string>{withKeyId(rush)})
        << "queued at once once released";
}
