// Device reports that read or change shared records: pending-read pairing,
// the on-line keypad list, firmware progress marks, the rush-answer reset,
// the shutdown drop, the strict UTF-8 rule and reports from several threads.
#include <thread>

#include "DeviceReportTest.h"
#include "core/PendingReadKinds.h"
#include "reports/device/DeviceReportBuilders.h"

using namespace devicereports;

namespace {

// Reduces the list to pairs that can be compared, keeping its order and its duplicates.
std::vector<std::pair<std::string, std::string>> keyList()
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const KeyList_Type& entry : copyKeyList()) entries.emplace_back(entry.baseId, entry.keySn);
    return entries;
}

// Gives "-" for no event and "many" for more than one, so that one text per step tells a dropped
// report from a repeated one.
std::string progressOf(const std::vector<std::string>& events)
{
    if (events.size() != 1) return events.empty() ? "-" : "many";
    const nlohmann::json event = nlohmann::json::parse(events[0]);
    return event.at("infos").at("progress").get<std::string>();
}

}  // namespace

// The flag is set before the reports arrive; reports of two different types must then leave no
// event.
TEST_F(DeviceReports, ShutdownDropsEveryReport)
{
    ThreadExit.store(1);
    EXPECT_TRUE(report(1, 5, "1").empty());
    EXPECT_TRUE(report(1, 1, "1").empty());
}

// A block report holds all values at once and does not say which was asked for. The kind pushed
// when the read was sent decides that: each report takes the oldest kind from the queue and
// answers with the fields of that kind only.
TEST_F(DeviceReports, BlockReportsNameTheOldestPendingKind)
{
    // Kind 1 takes fields 0 and 3 ("7" and "9"), kind 2 field 1 ("23") and kind 3 field 2 ("5").
    // The connect answer takes fields 4 to 6.
    const std::string block201 = "7;23;5;9;S1;1;V9";
    struct Step {
        int kind;  // pushed first, 0: nothing pushed
        std::string event;
    };
    // clang-format off
    const Step steps201[] = {
        {1, R"({"baseId":1,"fun":"baseStationID","infos":{"pathAdd":"9","value":"7"},"packetTag":"baseStationID_Tag"})"},
        {2, R"({"baseId":1,"fun":"baseStationChannel","infos":{"value":"23","values":["23"]},"packetTag":"baseStationChannel_Tag"})"},
        {3, R"({"baseId":1,"fun":"baseStationRFPower","infos":{"value":"5"},"packetTag":"baseStationRFPower_Tag"})"},
    };
    // clang-format on
    for (const Step& step : steps201) BaseId_Ch_RFPwr_Q.push(step.kind);
    // All three kinds are pushed before the first report, so this also checks that they are taken
    // first in, first out, one for each report.
    for (const Step& step : steps201)
        EXPECT_EQ(report(1, 201, block201), std::vector<std::string>{step.event});
    const std::string connectBase =
        R"({"baseId":1,"baseSn":"S1","fun":"connectBase","infos":{"baseMode":"1","baseVer":"V9","value":"OK"},"packetTag":"readConnectBase_Tag"})";
    // Kind 0 and a kind without a row of its own give the same connect answer.
    for (int kind : {0, 7}) {
        BaseId_Ch_RFPwr_Q.push(kind);
        EXPECT_EQ(report(1, 201, block201), std::vector<std::string>{connectBase}) << kind;
    }
    EXPECT_EQ(BaseId_Ch_RFPwr_Q.size(), 0u);

    const std::string block203 = "M;H1;S2;SN3";
    // The kinds are pushed out of numeric order, so the answers below can only match if the
    // queue's order decides. Kinds 1 to 4 stand for the fields "M", "H1", "S2" and "SN3" in turn.
    for (int kind : {2, 4, 3, 1, 9}) BaseMode_Ver_SN_Q.push(kind);
    EXPECT_EQ(
        report(2, 203, block203),
        std::vector<std::string>{
            R"({"baseId":2,"fun":"baseStationHVersion","infos":{"value":"H1"},"packetTag":"readBaseStationHVersion_Tag"})"});
    EXPECT_EQ(
        report(2, 203, block203),
        std::vector<std::string>{
            R"({"baseId":2,"fun":"baseStationSN","infos":{"value":"SN3"},"packetTag":"readBaseStationSN_Tag"})"});
    EXPECT_EQ(
        report(2, 203, block203),
        std::vector<std::string>{
            R"({"baseId":2,"fun":"baseStationSVersion","infos":{"value":"S2"},"packetTag":"readBaseStationSVersion_Tag"})"});
    EXPECT_EQ(
        report(2, 203, block203),
        std::vector<std::string>{
            R"({"baseId":2,"fun":"baseStationModel","infos":{"value":"M"},"packetTag":"readBaseStationModel_Tag"})"});
    EXPECT_EQ(
        report(2, 203, block203),
        std::vector<std::string>{
            R"({"baseId":2,"fun":"baseStationModel","infos":{"value":"M"},"packetTag":"readBaseStationModel_Tag"})"})
        << "a kind without a row takes the fallback";
}

TEST_F(DeviceReports, KeypadParameterBlockAnswersItsKindsOnly)
{
    const std::string block = "f0,f1,off,beat,menu,f5,times,f7,power";
    // A kind reports the field one place before its number, counted from 0: kind 3 gives field 2,
    // "off", and kind 9 gives field 8, "power". Kinds 6 and 8 give no event, yet each uses up a
    // report; if they stayed queued, every later answer would be paired with the wrong read.
    for (int kind : {3, 4, 6, 5, 7, 9, 8}) BasePer_Q.push(kind);
    // clang-format off
    const std::vector<std::vector<std::string>> expected = {
        {R"({"baseId":1,"fun":"keypadAutoPowerOffLevel","infos":{"value":"off"},"packetTag":"keypadAutoPowerOffLevel_Tag"})"},
        {R"({"baseId":1,"fun":"keyboardHeartBeat","infos":{"value":"beat"},"packetTag":"keyboardHeartBeat_Tag"})"},
        {},  // kind 6 has no event, but is consumed
        {R"({"baseId":1,"fun":"baseStationKeyboardLoginMenu","infos":{"value":"menu"},"packetTag":"keyboardLoginMenu_Tag"})"},
        {R"({"baseId":1,"fun":"keyboardAttendanceTimes","infos":{"value":"times"},"packetTag":"keyboardAttendanceTimes_Tag"})"},
        {R"({"baseId":1,"fun":"keyboardAttendancePower","infos":{"value":"power"},"packetTag":"keyboardAttendancePower_Tag"})"},
        {},
    };
    // clang-format on
    for (const auto& events : expected) EXPECT_EQ(report(1, 202, block), events);
    EXPECT_EQ(BasePer_Q.size(), 0u);
    // Unlike the connect fallback of block 201, there is no default answer here.
    EXPECT_TRUE(report(1, 202, block).empty()) << "an empty queue gives no event";
}

TEST_F(DeviceReports, PairModeAndTitleBlock)
{
    const auto pairMode = [](const char* value) {
        return std::vector<std::string>{
            R"({"baseId":1,"fun":"baseStationPairMode","infos":{"value":")" + std::string(value) +
            R"("},"packetTag":"pairMode_Tag"})"};
    };
    // clang-format off
    const std::pair<const char*, const char*> modes[] = {
        {"8,T", "2"}, {"4,T", "1"}, {"08", "2"}, {" 8", "2"}, {"0", "-1"}, {"", "-1"}, {"x", "-1"}, {"5", "-1"}};
    // Kind 3 reads the first field as a number and translates it: 8 becomes "2", 4 becomes "1",
    // and anything else, an empty field included, becomes "-1". Reading it as a number is why "08"
    // and " 8" count as 8.
    for (const auto& mode : modes) {
        BasePairMode_Nmae_Q.push(3);
        EXPECT_EQ(report(1, 204, mode.first), pairMode(mode.second)) << mode.first;
    }
    // Kind 1 passes on the same field untranslated, so "8" stays "8".
    BasePairMode_Nmae_Q.push(1);
    EXPECT_EQ(report(1, 204, "8,T"), std::vector<std::string>{R"({"baseId":1,"fun":"pairMode","infos":{"value":"8"},"packetTag":"pairMode_Tag"})"});
    // Kind 2 takes the second field only: the ",x" after the title is not part of it.
    BasePairMode_Nmae_Q.push(2);
    EXPECT_EQ(report(1, 204, "8,\xd6\xd0\xce\xc4,x"),  // GBK title, converted to UTF-8
              std::vector<std::string>{"{\"baseId\":1,\"fun\":\"baseStationTitle\",\"infos\":{\"value\":\"\xe4\xb8\xad\xe6\x96\x87\"},\"packetTag\":\"baseStationTitle_Tag\"}"});
    // A block without a title field still answers the read, with an empty value.
    BasePairMode_Nmae_Q.push(2);
    EXPECT_EQ(report(1, 204, "8"), std::vector<std::string>{R"({"baseId":1,"fun":"baseStationTitle","infos":{"value":""},"packetTag":"baseStationTitle_Tag"})"});
    // An unknown kind gives no event but is consumed, which the size check below confirms.
    BasePairMode_Nmae_Q.push(7);
    EXPECT_TRUE(report(1, 204, "8,T").empty());
    EXPECT_EQ(BasePairMode_Nmae_Q.size(), 0u);
}

TEST_F(DeviceReports, ChannelListDropsTheOldestIdKind)
{
    BaseId_Ch_RFPwr_Q.push(1);
    BaseId_Ch_RFPwr_Q.push(3);
    // This report takes kind 1 off the queue, although its own event is not looked at here. The
    // next block report therefore meets kind 3 and answers with the power "5", not with the ID
    // "7".
    report(1, 206, "1;6");
    EXPECT_EQ(report(1, 201, "7;23;5;9;S1;1;V9"),
              std::vector<std::string>{R"({"baseId":1,"fun":"baseStationRFPower","infos":{"value":"5"},"packetTag":"baseStationRFPower_Tag"})"});
}

TEST_F(DeviceReports, BlockReportsTakeTheReadsOfTheirOwnStation)
{
    const std::string rfPower =
        R"({"baseId":1,"fun":"baseStationRFPower","infos":{"value":"3"},"packetTag":"baseStationRFPower_Tag"})";
    BaseId_Ch_RFPwr_Q.push(kRFPowerKind, stationTarget(1));
    report(2, 206, "1;6");
    EXPECT_EQ(report(1, 201, "1;6;3;1"), std::vector<std::string>{rfPower})
        << "another station's channel list leaves the read alone";

    // A new id: answered by the path address it was sent to, from any id.
    BaseId_Ch_RFPwr_Q.push(kIdKind, pathTarget(0));
    EXPECT_EQ(report(1, 201, "1;6;3").size(), 1u);
    EXPECT_EQ(report(1, 201, "1;6;3;").size(), 1u);
    EXPECT_EQ(BaseId_Ch_RFPwr_Q.size(), 1u) << "no path address in the reply: not its answer";
    EXPECT_EQ(report(5, 201, "5;6;3;0"),
              std::vector<std::string>{
                  R"({"baseId":5,"fun":"baseStationID","infos":{"pathAdd":"0","value":"5"},"packetTag":"baseStationID_Tag"})"});
}

TEST_F(DeviceReports, TagIsReadWhenTheAnswerIsBuilt)
{
    BaseId_Ch_RFPwr_Q.push(2);
    // The tag is stored after the kind was queued and still appears in the answer, so a newer
    // command's tag replaces that of the read waiting before it.
    storeTag(&T::baseStationChannel_Tag, "newer");
    EXPECT_EQ(report(1, 201, "1;23"),
              std::vector<std::string>{R"({"baseId":1,"fun":"baseStationChannel","infos":{"value":"23","values":["23"]},"packetTag":"newer"})"});
}

// The byte 0xff never occurs in UTF-8, and 0xc3 opens a sequence that is cut short. The good
// report at the end shows that a dropped event leaves nothing behind that would hold up the next
// one.
TEST_F(DeviceReports, BadUtf8DropsTheEventAndTheNextReportIsHandled)
{
    EXPECT_TRUE(report(1, 5, "\xff\xfe").empty());
    EXPECT_TRUE(report(1, 600, "1;\xc3").empty());
    EXPECT_EQ(report(1, 5, "1"), std::vector<std::string>{R"({"baseId":1,"fun":"baseStationMatchCode","infos":{"value":"1"},"packetTag":"baseStationMatchCode_Tag"})"});
}

// Where a read is waiting, bad text is not dropped silently: the asker gets an error event. It
// carries the tag "0" and not the tag stored for that read.
TEST_F(DeviceReports, BadUtf8InPendingReadsAnswersAnErrorWithTagZero)
{
    // Each case names the queue that its report type takes its kind from, and places the bad byte
    // in a field which that kind reports. For kind 0 of block 201 that is field 4, the "baseSn" of
    // the connect answer.
    struct Case {
        PendingReadQueue* queue;
        int kind;
        int type;
        std::string data;
        const char* funId;
    };
    // clang-format on
    const Case cases[] = {
        {&BaseId_Ch_RFPwr_Q, 0, 201, "1;2;3;4;\xff;1;V", "F0004"},
        {&BasePer_Q, 3, 202, "0,1,\xff", "F0004"},
        {&BaseMode_Ver_SN_Q, 1, 203, "\xff", "F0014"},
        {&BasePairMode_Nmae_Q, 1, 204, "\xff,T", "F0024"},
        {&BaseId_Ch_RFPwr_Q, 2, 206, "1;\xff", "F0074"},
    };
    for (const Case& c : cases) {
        c.queue->push(c.kind);
        EXPECT_EQ(report(1, c.type, c.data),
                  std::vector<std::string>{R"({"fun":"error","infos":{"code":"20004","funId":")" +
                                           std::string(c.funId) +
                                           R"(","jsonErr":0},"packetTag":"0"})"})
            << c.type;
        EXPECT_EQ(c.queue->size(), 0u) << "the kind stays consumed";
    }
    // A bad field that the kind does not report is no failure.
    BaseId_Ch_RFPwr_Q.push(3);
    EXPECT_EQ(
        report(1, 201, "1;2;3;4;\xff"),
        std::vector<std::string>{
            R"({"baseId":1,"fun":"baseStationRFPower","infos":{"value":"3"},"packetTag":"baseStationRFPower_Tag"})"});
}

TEST_F(DeviceReports, KeypadsOnLineReplaceTheKeypadList)
{
    // Seeds an entry that none of the reports contains, so that a list left alone can be told from
    // one that was rebuilt.
    replaceKeyList({{"9", "999"}});
    report(1, 11, "1,100,V,3,K");
    EXPECT_EQ(keyList(), (std::vector<std::pair<std::string, std::string>>{{"9", "999"}}))
        << "the base station's own list leaves it alone";

    report(1, 13, "1,100,V,3,K;1,101,V,3,K;1,bad,V,3");
    // Replaces everything the report before it had listed. A keypad listed twice stays twice, and
    // "0300" keeps its leading zero, since serial numbers are kept as text.
    report(2, 13, "2,200,V,3,K;2,200,V,3,K;3,0300,V,3,K");
    EXPECT_EQ(keyList(), (std::vector<std::pair<std::string, std::string>>{
                             {"2", "200"}, {"2", "200"}, {"3", "0300"}}));
    // The list decides the base of a known keypad: "0300" is listed under 3. The keypad "100" went
    // with the replaced list, so the given base 7 comes back.
    EXPECT_EQ(resolveKeypadBase("0300", 7), 3);
    EXPECT_EQ(resolveKeypadBase("100", 7), 7);

    report(1, 12, "1,100,V,3,K");
    EXPECT_EQ(keyList(), (std::vector<std::pair<std::string, std::string>>{{"1", "100"}}));
    // An empty report is a valid list of no keypads, so it clears the list and is not ignored.
    report(5, 12, "");
    EXPECT_TRUE(keyList().empty());
}

TEST_F(DeviceReports, KeypadListIsNeverSeenHalfRebuilt)
{
    // Every report lists the same three keypads: a reader must always find all.
    std::atomic<bool> done{false};
    std::atomic<int> partial{0};
    std::thread reader([&] {
        // Every complete rebuild has three entries and a list not yet filled has none, so a
        // remainder means that the reader saw a rebuild midway.
        while (!done.load())
            if (copyKeyList().size() % 3 != 0) partial.fetch_add(1);
    });
    for (int i = 0; i < 2000; ++i) report(1, 13, "1,100,V,3,K;1,101,V,3,K;1,102,V,3,K");
    done.store(true);
    reader.join();
    EXPECT_EQ(partial.load(), 0);
}

// The highest progress so far is kept as a mark, and a report below it gives no event. A report
// equal to it still does, which lets the final OK or FAIL through.
TEST_F(DeviceReports, FirmwareProgressRisesOnly)
{
    // clang-format off
    const std::pair<const char*, const char*> base[] = {
        {"1,Start", "0"}, {"2,200,50,Up", "25"}, {"2,200,40,Up", "-"}, {"2,200,200,Up", "100"}, {"3,OK", "100"}};
    for (const auto& step : base) EXPECT_EQ(progressOf(report(1, 28, step.first)), step.second) << step.first;

    // The mark is still 100 from the run above and would hold back the 25 of this one. A FAIL
    // repeats the progress reached, here 25, and does not jump to 100.
    bUp_id.store(0);
    const std::pair<const char*, const char*> failed[] = {{"1,Start", "0"}, {"2,200,50,Up", "25"}, {"3,FAIL", "25"}};
    for (const auto& step : failed) EXPECT_EQ(progressOf(report(1, 28, step.first)), step.second) << step.first;

    // Keypads keep their own mark.
    bUp_id.store(90);
    const std::pair<const char*, const char*> keypads[] = {
        {"11,Start", "0"}, {"12,200,50,Up", "25"}, {"12,0,5,Up", "-"}, {"13,FAIL", "25"}, {"3,x", "-"}, {"", "-"}, {"14,x", "-"}};
    for (const auto& step : keypads) EXPECT_EQ(progressOf(report(1, 30, step.first)), step.second) << step.first;
    EXPECT_EQ(bUp_id.load(), 90u);

    // 1 of 4 is 25, below the mark of 90. The same report gets through once the mark is cleared,
    // so it was the mark that stopped it and not the data.
    EXPECT_TRUE(report(1, 28, "2,4,1,Upgrading").empty()) << "below the base station's mark";
    bUp_id.store(0);
    EXPECT_EQ(report(1, 28, "2,4,1,Upgrading"),
              std::vector<std::string>{R"({"baseId":1,"fun":"baseStationFirmwareUpdate","infos":{"progress":"25","state":"Upgrading"},"packetTag":"startBaseStationFirmwareUpdate_Tag"})"});
}

// The division comes first and the product is cut, not rounded: 29 / 100 * 100 is a little below
// 29 in floating point and gives 28. Multiplying first would give 29. A total that is zero,
// negative or not a number gives 0.
TEST(FirmwareProgress, QuotientFirstTruncatedAndClamped)
{
    struct Case {
        const char* total;
        const char* done;
        uint64_t percent;
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {"100", "29", 28}, {"100", "57", 56}, {"3", "1", 33}, {"200", "50", 25}, {" 200", " 50", 25},
        {"0", "5", 0}, {"0", "0", 0}, {"", "", 0}, {"x", "1", 0}, {"-100", "50", 0},
        // a bad report can say no more than 100
        {"10", "1000", 100}, {"1", "18446744073709551615", 100}, {"100", "100", 100},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(firmwareProgress(c.total, c.done), c.percent) << c.total << "/" << c.done;
}

// Because 1000 of 10 is clamped to 100, the mark stays within reach and the final OK, also 100, is
// not below it. An unclamped 10000 would have held back every later report.
TEST_F(DeviceReports, OneBadProgressReportDoesNotBlockTheUpdate)
{
    kUp_id.store(0);
    EXPECT_EQ(progressOf(report(1, 30, "12,10,1000,Up")), "100");
    EXPECT_EQ(progressOf(report(1, 30, "13,OK")), "100");
    kUp_id.store(0);  // the next update starts afresh
    EXPECT_EQ(progressOf(report(1, 30, "12,10,5,Up")), "50");
}

// Answers are collected until they are released, and from then on each is sent at once. The start
// acknowledgement, type 914, empties the collection and begins collecting again. Releasing an
// empty collection returns false and leaves collecting on, which is why "answer-2" is held
// afterwards.
TEST_F(DeviceReports, RushAnswerStartEmptiesTheCollection)
{
    addOrSendRushAnswer({1.0f, "answer-1"});
    ASSERT_TRUE(releaseRushAnswers());
    drainTx();
    report(1, 914, "1");
    EXPECT_FALSE(releaseRushAnswers()) << "released answers are never sent twice";
    EXPECT_TRUE(drainTx().empty());

    addOrSendRushAnswer({2.0f, "answer-2"});
    EXPECT_TRUE(drainTx().empty()) << "collecting again after the start acknowledgement";
    EXPECT_TRUE(releaseRushAnswers());
    EXPECT_EQ(drainTx(), std::vector<std::string>{"answer-2"});
}

// The flag is reset only if the acknowledgement's event can be built. The bad byte prevents that,
// so the state from before the report stays in force.
TEST_F(DeviceReports, RushAnswerStartThatCannotBeSentLeavesTheFlag)
{
    addOrSendRushAnswer({1.0f, "answer-1"});
    ASSERT_TRUE(releaseRushAnswers());
    drainTx();
    EXPECT_TRUE(report(1, 914, "\xff").empty());
    addOrSendRushAnswer({2.0f, "answer-2"});
    EXPECT_EQ(drainTx(), std::vector<std::string>{"answer-2"}) << "still released: sent at once";
}

TEST_F(DeviceReports, OtherAcknowledgementsLeaveTheRushFlag)
{
    // Confirms that nothing is collected at the start. This empty release must not switch to
    // sending at once, or "a" would not be there for the release that follows.
    ASSERT_FALSE(releaseRushAnswers());
    addOrSendRushAnswer({1.0f, "a"});
    ASSERT_TRUE(releaseRushAnswers());
    drainTx();
    for (int type : {910, 912, 916, 918, 920, 922, 923, 924, 900}) report(1, type, "1");
    addOrSendRushAnswer({2.0f, "b"});
    EXPECT_EQ(drainTx(), std::vector<std::string>{"b"});
}

TEST_F(DeviceReports, ReportsFromSeveralThreadsStayWholeAndInOrder)
{
    constexpr int kThreads = 4;
    constexpr int kReports = 500;
    // The index gives the order and the 64 equal letters give the thread: report 2 of thread 1 is
    // "2" followed by 64 times "b". Text mixed from two threads would show at once.
    const auto codeOf = [](int t, int i) {
        return std::to_string(i) + std::string(64, static_cast<char>('a' + t));
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, codeOf] {
            for (int i = 0; i < kReports; ++i) {
                const std::string data = std::to_string(t) + "," + codeOf(t, i);
                QTVornel::HDParamCallBackFunc(t, 500, data.c_str());
            }
        });
    // All threads must have ended before the queue is drained, or late events would be missed.
    for (std::thread& thread : threads) thread.join();
    // Holds the next expected index for each thread. Threads may interleave in any way, so order
    // is only required among the reports of one thread.
    std::vector<int> next(kThreads, 0);
    int total = 0;
    for (const std::string& text : drainTx()) {
        const int t = nlohmann::json::parse(text).at("baseId").get<int>();
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(text, R"({"baseId":)" + std::to_string(t) +
                            R"(,"fun":"error","infos":{"code":")" + codeOf(t, next[t]++) +
                            R"(","funId":")" + std::to_string(t) + R"("},"packetTag":"0"})");
        ++total;
    }
    // The loop would not notice events missing at the end of a thread's run; the total of 2000
    // does.
    EXPECT_EQ(total, kThreads * kReports);
}
