/*
 * Exercises the records that threads share: packet tags, the keypad list with its index, the
 * parked rush answers, progress marks and the send queue. Most of this state is global to the
 * process and outlives a test, so tests empty the queue, the drop count, the key list or the rush
 * answers before or after use. Rush answers end up in the send queue, which is why their release
 * is read back with drainTx.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cmath>
#include <list>
#include <optional>
#include <set>
#include <thread>

#include "core/PeerLimits.h"
#include "core/SharedRecords.h"
#include "util/Numbers.h"

namespace {

using testsupport::drainTx;

}  // namespace

TEST(PacketTags, EverySlotStartsAtZeroAndStoresTheLastTag)
{
    Json_PacketTag_Type fresh;
    EXPECT_EQ(fresh.baseStationChannel_Tag, "0");
    EXPECT_EQ(fresh.reserved47_Tag, "0");
    EXPECT_EQ(fresh.basicBicPid_Tag, "0");
    // The size equals 77 strings exactly, so a slot added or removed, or a member of another type,
    // stops the build here until the count is looked at again.
    static_assert(sizeof(Json_PacketTag_Type) == 77 * sizeof(std::string), "77 slots");

    // A slot is named by a pointer to member, so one pair of functions serves them all; a store
    // must leave the neighbouring slots alone.
    storeTag(&Json_PacketTag_Type::stop_Tag, "first");
    storeTag(&Json_PacketTag_Type::stop_Tag, "second");
    EXPECT_EQ(tagOf(&Json_PacketTag_Type::stop_Tag), "second");
    EXPECT_EQ(tagOf(&Json_PacketTag_Type::startChoices_Tag), "0");
}

TEST(ResolveKeypadBase, FirstEqualSerialTextWinsElseFallback)
{
    // The base ids are texts too: "x" has no leading digits and counts as 0, which is a found
    // entry and not a reason to use the fallback.
    replaceKeyList({{"3", "1000000001"}, {"4", "1000000001"}, {"x", "42"}, {"7", "0012"}});
    struct Case {
        std::string keySn;
        int fallback;
        int expected;
    };
    const Case cases[] = {
        {"1000000001", 9, 3},                // first of two equal entries
        {"12", 9, 9},                        // "0012" is another text
        {"0012", 9, 7},       {"42", 9, 0},  // base text without digits
        {"5", 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveKeypadBase(c.keySn, c.fallback), c.expected) << c.keySn;

    // With an empty list each lookup gives the fallback; it also leaves nothing behind for later
    // tests.
    replaceKeyList({});
    EXPECT_EQ(resolveKeypadBase("1000000001", 6), 6);
}

namespace {
// A walk of the list from the front: what the index must answer.
std::optional<int> walkedBase(const std::list<KeyList_Type>& list, const std::string& keySn)
{
    // The first match ends the walk, so of two equal serials the earlier entry decides. No match
    // gives nullopt, which differs from a listed base of 0.
    for (const KeyList_Type& entry : list)
        if (entry.keySn == keySn) return leadingInt(entry.baseId);
    return std::nullopt;
}
}  // namespace

// One report after another: keypads leave, come back, appear twice, on
// another station; every serial ever listed (and texts that parse alike)
// gets the walk's answer after each report.
TEST(ResolveKeypadBase, TheIndexAnswersAsTheWalkAfterEveryReport)
{
    // Each report replaces the one before it completely. Serial 100, for example, goes from
    // station 1 to unlisted, then to station 4, so an index entry left from an older report would
    // give a wrong answer.
    const std::vector<std::list<KeyList_Type>> reports = {
        {},
        {{"1", "100"}, {"2", "200"}, {"3", "100"}},                // a duplicate: the first wins
        {{"2", "200"}},                                            // 100 removed
        {{"4", "100"}, {"2", "200"}, {"5", "0012"}},               // 100 back on another station
        {{"6", "12"}, {"7", "0012"}, {"8", "12"}, {"9", "0012"}},  // "12" and "0012" differ
        {{"x", "12"}, {"258", "12"}},                              // a base text without digits
        {{"1", ""}, {"2", "300"}, {"3", "300"}, {"4", "300"}},     // an empty serial text
        {},
        {{"3", "100"}},
    };
    // Spellings that would be equal as numbers, or after trimming, plus one serial that is in no
    // report and the empty text.
    std::set<std::string> serials = {"12", "012", "0012", " 12", "100 ", "999", ""};
    for (const auto& report : reports)
        for (const KeyList_Type& entry : report) serials.insert(entry.keySn);
    for (size_t r = 0; r < reports.size(); ++r) {
        replaceKeyList(reports[r]);
        const std::list<KeyList_Type> listed = copyKeyList();
        ASSERT_EQ(listed.size(), reports[r].size()) << "report " << r;
        // Serials from other reports are asked too, which catches entries that should be gone or
        // are not there yet.
        for (const std::string& keySn : serials) {
            EXPECT_EQ(listedKeypadBase(keySn), walkedBase(listed, keySn))
                << "report " << r << " keySn \"" << keySn << "\"";
            // No listed base text parses to -7, so this result can come from the fallback alone.
            EXPECT_EQ(resolveKeypadBase(keySn, -7), walkedBase(listed, keySn).value_or(-7));
        }
    }
    replaceKeyList({});
}

// Two times that are no numbers must compare as equal, false both ways. A plain < would make NaN
// equal to every number, which is no valid ordering for a sort.
TEST(CompareByAge, OrdersByTimeWithTimesThatAreNoNumbersLast)
{
    const float nan = std::nanf("");
    EXPECT_TRUE(compareByAge({1.0f, "a"}, {2.0f, "b"}));
    EXPECT_FALSE(compareByAge({2.0f, "a"}, {1.0f, "b"}));
    EXPECT_FALSE(compareByAge({1.0f, "a"}, {1.0f, "b"}));
    EXPECT_TRUE(compareByAge({1.0f, "a"}, {nan, "b"}));
    EXPECT_FALSE(compareByAge({nan, "a"}, {1.0f, "b"}));
    EXPECT_FALSE(compareByAge({nan, "a"}, {nan, "b"}));
}

TEST(RushAnswers, TimesThatAreNoNumbersRankLastAndNoAnswerIsLostOrDoubled)
{
    drainTx();
    resetRushAnswers();
    const float nan = std::nanf("");
    // Without the three NaNs the order is -1 (a6), 0.5 (a3), 2 (a4), 2 (a7), 3 (a1); a4 stays
    // ahead of a7 because it arrived first.
    const float times[] = {nan, 3.0f, nan, 0.5f, 2.0f, nan, -1.0f, 2.0f};
    for (size_t i = 0; i < std::size(times); ++i)
        addOrSendRushAnswer({times[i], "a" + std::to_string(i)});
    ASSERT_TRUE(releaseRushAnswers());
    const std::vector<std::string> released = drainTx();
    ASSERT_EQ(released.size(), std::size(times));
    EXPECT_EQ(std::vector<std::string>(released.begin(), released.begin() + 5),
              (std::vector<std::string>{"a6", "a3", "a4", "a7", "a1"}));
    // Compared as a multiset: the order of the last three is left open here, but a lost or doubled
    // answer would still show.
    EXPECT_EQ(std::multiset<std::string>(released.begin() + 5, released.end()),
              (std::multiset<std::string>{"a0", "a2", "a5"}));
    resetRushAnswers();
}

TEST(RushAnswers, CollectedInTimeOrderReleasedOnceThenSentAtOnce)
{
    drainTx();
    resetRushAnswers();
    addOrSendRushAnswer({2.5f, "late"});
    addOrSendRushAnswer({0.5f, "early"});
    addOrSendRushAnswer({1.5f, "middle"});
    EXPECT_TRUE(drainTx().empty()) << "collected answers wait for the release";
    EXPECT_EQ(m_Rx_RushAnswer_List.size(), 3u);
    // The flag is still false while answers are being collected, so the three texts were parked
    // and not sent.
    EXPECT_FALSE(b_Rx_RushAnswer);

    EXPECT_TRUE(releaseRushAnswers());
    EXPECT_EQ(drainTx(), (std::vector<std::string>{"early", "middle", "late"}));
    EXPECT_FALSE(releaseRushAnswers()) << "a released batch is never sent twice";

    // After the release the time no longer matters: 0.1 is earlier than the whole batch, yet the
    // answer goes straight to the send queue.
    addOrSendRushAnswer({0.1f, "after release"});
    EXPECT_EQ(drainTx(), (std::vector<std::string>{"after release"}));

    EXPECT_EQ(m_Rx_RushAnswer_List.size(), 3u) << "the released batch is kept until a reset";
    resetRushAnswers();
    EXPECT_TRUE(m_Rx_RushAnswer_List.empty());
    EXPECT_FALSE(releaseRushAnswers());
}

// raiseProgressMark may return true for just one caller per value, and only when the mark really
// goes up.
TEST(ProgressMarks, ConcurrentRaisersKeepTheHighestAndRaiseEachValueOnce)
{
    std::atomic<uint64_t> mark{0};
    constexpr int kThreads = 8;
    constexpr uint64_t kTop = 2000;
    std::vector<std::vector<uint64_t>> raised(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (uint64_t p = 0; p <= kTop; ++p) {
                // 7 and 2001 have no common factor, so each thread offers every value from 0 to
                // 2000 once, in jumps and from its own starting point: thread 1 begins 13, 20, 27.
                const uint64_t value = (p * 7 + static_cast<uint64_t>(t) * 13) % (kTop + 1);
                // Each thread writes to its own vector, so no lock is needed; the vectors are read
                // after the joins.
                if (raiseProgressMark(mark, value)) raised[t].push_back(value);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mark.load(), kTop);
    std::multiset<uint64_t> all;
    for (const auto& values : raised) all.insert(values.begin(), values.end());
    for (uint64_t value : all) EXPECT_EQ(all.count(value), 1u) << "raised twice: " << value;

    // An equal value does not raise the mark, but once the mark is set back to 0, low values count
    // again.
    EXPECT_FALSE(raiseProgressMark(mark, kTop));
    mark = 0;
    EXPECT_TRUE(raiseProgressMark(mark, 1));
}

TEST(SendQueue, PastItsBoundTheOldestTextsAreDroppedAndCounted)
{
    drainTx();
    // Reading the count also clears it, so this discards drops left over from earlier tests.
    takeDroppedTx();
    const size_t chunk = peerlimits::kMaxHeldEventBytes / 4;
    for (char c : std::string("abcdef")) pushTx(std::string(chunk, c));
    // four chunks fit; the two oldest made room for the two newest
    EXPECT_EQ(takeDroppedTx(), 2u);
    EXPECT_EQ(takeDroppedTx(), 0u);
    std::vector<char> kept;
    for (const std::string& text : drainTx()) kept.push_back(text.front());
    EXPECT_EQ(kept, (std::vector<char>{'c', 'd', 'e', 'f'}));

    // what was taken off no longer counts; a text larger than the bound still goes
    pushTx(std::string(peerlimits::kMaxHeldEventBytes + 1, 'x'));
    // The bound never empties the queue entirely for an oversized text: it goes out alone, and the
    // next small text is not charged for it.
    EXPECT_EQ(drainTx().size(), 1u);
    pushTx("small");
    EXPECT_EQ(takeDroppedTx(), 0u);
    EXPECT_EQ(drainTx(), (std::vector<std::string>{"small"}));
}

TEST(SendQueue, TakingAllKeepsTheOrderAndEmptiesTheBound)
{
    drainTx();
    takeDroppedTx();
    std::deque<TxText> batch;
    EXPECT_FALSE(takeAllTx(batch, 0));
    pushTx("a");
    pushTx("b", TxLog::Logged);
    pushTx("c", TxLog::Unlogged);
    ASSERT_TRUE(takeAllTx(batch, 0));
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0].text + batch[1].text + batch[2].text, "abc");
    EXPECT_EQ(batch[0].log, TxLog::Unknown);
    EXPECT_EQ(batch[1].log, TxLog::Logged);
    EXPECT_EQ(batch[2].log, TxLog::Unlogged);
    // A failed take also empties the batch, so the three texts from the call before cannot be sent
    // twice.
    EXPECT_FALSE(takeAllTx(batch, 0));
    EXPECT_TRUE(batch.empty());

    // what was taken no longer counts against the bound
    const size_t chunk = peerlimits::kMaxHeldEventBytes / 4;
    // Four quarters fill the bound exactly. If the taken ones were still counted, the next four
    // would cause drops.
    for (int i = 0; i < 4; ++i) pushTx(std::string(chunk, 'x'));
    ASSERT_TRUE(takeAllTx(batch, 0));
    for (int i = 0; i < 4; ++i) pushTx(std::string(chunk, 'y'));
    EXPECT_EQ(takeDroppedTx(), 0u);
    EXPECT_EQ(drainTx().size(), 4u);
}

TEST(SendQueue, TextsGivenBackGoBehindThoseGivenBackBeforeAndAheadOfTheRest)
{
    drainTx();
    takeDroppedTx();
    pushTx("later");
    // The empty group checks that giving back nothing does not disturb the order between "b" and
    // "c".
    const std::vector<std::vector<std::string>> groups = {{"a", "b"}, {}, {"c"}};
    for (const std::vector<std::string>& group : groups) {
        std::deque<TxText> back;
        for (const std::string& text : group) back.push_back({text, TxLog::Ready});
        giveBackTx(back);
        EXPECT_TRUE(back.empty());
    }
    std::deque<TxText> batch;
    ASSERT_TRUE(takeAllTx(batch, 0));
    std::vector<std::string> texts;
    for (const TxText& queued : batch) texts.push_back(queued.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "later"}));
    EXPECT_EQ(batch.front().log, TxLog::Ready);
    EXPECT_EQ(batch.back().log, TxLog::Unknown);

    // once taken, what is given back goes in front again
    pushTx("newer");
    // The place behind earlier returned texts lasts until they are taken; now "d" goes ahead of
    // "newer".
    std::deque<TxText> again{{"d", TxLog::Ready}};
    giveBackTx(again);
    EXPECT_EQ(drainTx(), (std::vector<std::string>{"d", "newer"}));
}

TEST(SendQueue, TextsGivenBackCountAgainstTheBoundOldestFirst)
{
    drainTx();
    takeDroppedTx();
    const size_t chunk = peerlimits::kMaxHeldEventBytes / 4;
    for (char c : std::string("cde")) pushTx(std::string(chunk, c));
    // Together with c, d and e this makes five quarters for a bound of four. Being given back puts
    // "a" at the front, which makes it the oldest and the one that is dropped.
    std::deque<TxText> back{{std::string(chunk, 'a'), TxLog::Ready},
                            {std::string(chunk, 'b'), TxLog::Ready}};
    giveBackTx(back);
    EXPECT_EQ(takeDroppedTx(), 1u);
    std::vector<char> kept;
    for (const std::string& text : drainTx()) kept.push_back(text.front());
    EXPECT_EQ(kept, (std::vector<char>{'b', 'c', 'd', 'e'}));
}
