// The pending reads: which reply answers which read (per station, any station
// for base id 0, by path address for a new id), the time-out and the bound, and
// the console line of a dropped read.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <chrono>
#include <string>
#include <vector>

#include "core/PeerLimits.h"
#include "core/PendingReadKinds.h"
#include "core/PendingReadList.h"
#include "core/PendingReadQueue.h"
#include "core/Waits.h"
#include "sdk/VX_SDK_ReportTypes.h"

using namespace std::chrono_literals;

namespace {

using testsupport::ConsoleLines;

constexpr std::chrono::milliseconds kNoTimeOut = 1000s;

PendingRead readOf(int kind, ReadTarget target, std::chrono::milliseconds since = 0ms)
{
    return {kind, target, since};
}

std::optional<int> takeAt(PendingReadList& list, ReplySource from, std::chrono::milliseconds now,
                          std::vector<PendingRead>* expired = nullptr)
{
    std::vector<PendingRead> dropped;
    const std::optional<int> kind = list.take(from, now, kPendingReadTimeout, dropped);
    if (expired != nullptr) *expired = dropped;
    return kind;
}

std::vector<int> kindsOf(const std::vector<PendingRead>& reads)
{
    std::vector<int> kinds;
    for (const PendingRead& read : reads) kinds.push_back(read.kind);
    return kinds;
}

}  // namespace

TEST(PendingReadList, AReplyAnswersReadsForItsStationAnyStationOrItsPathAddress)
{
    struct Case {
        ReadTarget target;
        ReplySource reply;
        bool answers;
    };
    // clang-format off
    const Case cases[] = {
        {stationTarget(1), {1, std::nullopt}, true},
        {stationTarget(1), {2, std::nullopt}, false},
        {stationTarget(1), {1, 1}, true},
        {stationTarget(0), {7, std::nullopt}, true},  // base id 0 reaches every station
        {ReadTarget{}, {255, 3}, true},
        {pathTarget(70000), {5, 70000}, true},        // a new id, the path address it was sent to
        {pathTarget(70000), {1, 70001}, false},
        {pathTarget(0), {0, std::nullopt}, false},   // a reply without a path address
        {pathTarget(1), {1, std::nullopt}, false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(answers(c.reply, c.target), c.answers)
            << static_cast<int>(c.target.by) << " " << c.target.value << " from "
            << int(c.reply.baseId);
}

TEST(PendingReadList, EachStationTakesItsOwnOldestRead)
{
    PendingReadList list(16);
    list.add(readOf(4, stationTarget(9)));  // no station 9 answers
    list.add(readOf(1, stationTarget(2)));
    list.add(readOf(2, stationTarget(1)));
    list.add(readOf(3, stationTarget(1)));
    list.add(readOf(1, pathTarget(12)));
    list.add(readOf(5, stationTarget(0)));

    EXPECT_EQ(takeAt(list, {1, std::nullopt}, 0ms), 2);
    EXPECT_EQ(takeAt(list, {2, std::nullopt}, 0ms), 1);
    EXPECT_EQ(takeAt(list, {5, 12}, 0ms), 1) << "by its path address, under its new id";
    EXPECT_EQ(takeAt(list, {1, std::nullopt}, 0ms), 3);
    EXPECT_EQ(takeAt(list, {3, std::nullopt}, 0ms), 5) << "any station answers base id 0";
    EXPECT_EQ(takeAt(list, {1, std::nullopt}, 0ms), std::nullopt);
    EXPECT_EQ(list.kinds(), std::vector<int>{4});
}

TEST(PendingReadList, ReadsThatWaitedTheTimeOutAreDroppedWhenAReplyComes)
{
    PendingReadList list(16);
    list.add(readOf(4, stationTarget(9), 0ms));
    list.add(readOf(1, stationTarget(1), 1000ms));
    list.add(readOf(2, stationTarget(3), 1001ms));
    list.add(readOf(3, stationTarget(1), 2000ms));

    std::vector<PendingRead> expired;
    EXPECT_EQ(takeAt(list, {2, std::nullopt}, 4999ms, &expired), std::nullopt);
    EXPECT_TRUE(expired.empty()) << "4999 ms is not too long";

    EXPECT_EQ(takeAt(list, {1, std::nullopt}, 6000ms, &expired), 3)
        << "a read too old for the reply cannot take its name";
    EXPECT_EQ(kindsOf(expired), (std::vector<int>{4, 1})) << "5000 ms and more, oldest first";
    EXPECT_EQ(list.kinds(), std::vector<int>{2});
}

TEST(PendingReadList, AFullListDropsItsOldestRead)
{
    PendingReadList list(3);
    for (int kind : {1, 2, 3}) EXPECT_FALSE(list.add(readOf(kind, stationTarget(9))).has_value());
    const std::optional<PendingRead> dropped = list.add(readOf(4, stationTarget(9)));
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(dropped->kind, 1);
    EXPECT_EQ(list.kinds(), (std::vector<int>{2, 3, 4}));

    std::vector<PendingRead> expired;
    EXPECT_EQ(list.take({9, std::nullopt}, 0ms, kNoTimeOut, expired), 2);
}

TEST(PendingReadKinds, EveryRowIsFoundUnderItsReplyAndKind)
{
    const int replies[] = {kIdChannelPowerReport, kKeypadParametersReport,
                           kModelVersionSerialReport, kPairModeTitleReport};
    int rows = 0;
    for (int reply : replies) {
        for (int kind = 0; kind < 16; ++kind) {
            const PendingKind* row = pendingKindOf(reply, kind);
            if (row == nullptr) continue;
            ++rows;
            EXPECT_EQ(row->reply, reply);
            EXPECT_EQ(row->kind, kind);
        }
    }
    EXPECT_EQ(rows, 16);
    EXPECT_EQ(pendingKindOf(kKeypadParametersReport, 6), nullptr);
    EXPECT_EQ(pendingKindOf(kIdChannelPowerReport, std::nullopt), nullptr);
}

class PendingReadQueueClock : public ::testing::Test {
protected:
    void SetUp() override { waits::useManualClock(true); }
    void TearDown() override { waits::useManualClock(false); }
};

TEST_F(PendingReadQueueClock, ATimedOutReadIsDroppedWithOneLineAtTheNextReply)
{
    PendingReadQueue queue(kModelVersionSerialReport);
    ConsoleLines console;
    queue.push(kSerialKind, stationTarget(9));
    waits::advance(4000ms);
    queue.push(kHVersionKind, stationTarget(1));
    waits::advance(999ms);
    EXPECT_EQ(queue.take({2}), std::nullopt);
    EXPECT_TRUE(console.taken().empty()) << "4999 ms: still waiting";

    waits::advance(1ms);
    EXPECT_EQ(queue.take({1}), kHVersionKind);
    EXPECT_EQ(console.taken(),
              std::vector<std::string>{
                  "Pending read dropped: baseStationSN for base station 9 (no reply within 5 s)"});
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(PendingReadQueueClock, DropLinesNameTheReadAndItsStation)
{
    PendingReadQueue queue(kIdChannelPowerReport);
    PendingReadQueue parameters(kKeypadParametersReport);
    ConsoleLines console;
    queue.push(kIdKind, pathTarget(70000));
    queue.push(kConnectBaseKind, stationTarget(0));
    parameters.push(6, stationTarget(3));  // a kind without an event
    waits::advance(kPendingReadTimeout);
    queue.take({1, 1});
    parameters.take({1});
    EXPECT_EQ(
        console.taken(),
        (std::vector<std::string>{
            "Pending read dropped: baseStationID for path address 70000 (no reply within 5 s)",
            "Pending read dropped: connectBase for any base station (no reply within 5 s)",
            "Pending read dropped: kind 6 of report 202 for base station 3 (no reply within 5 "
            "s)"}));
}

TEST(PendingReadQueue, MoreReadsThanTheBoundDropTheOldestWithOneLineEach)
{
    PendingReadQueue queue(kPairModeTitleReport);
    ConsoleLines console;
    queue.push(kTitleKind, stationTarget(9));
    for (size_t i = 1; i < peerlimits::kMaxPendingReads; ++i)
        queue.push(kPairModeKind, stationTarget(9));
    EXPECT_TRUE(console.taken().empty());
    queue.push(kBaseStationPairModeKind, stationTarget(9));
    EXPECT_EQ(queue.size(), peerlimits::kMaxPendingReads);
    EXPECT_EQ(console.taken(),
              std::vector<std::string>{"Pending read dropped: baseStationTitle for base station 9 "
                                       "(more than 1024 reads waiting)"});
    EXPECT_EQ(queue.kinds().back(), kBaseStationPairModeKind);
    queue.clear();
    EXPECT_EQ(queue.take({9}), std::nullopt);
}
