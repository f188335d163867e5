// The parking of rush answers: the order of what is released (time, then
// arrival for equal times, times that are no numbers last), a reset in the
// middle of a window, and what wakes the release thread.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "core/SharedRecords.h"

namespace {

using namespace std::chrono;
using testsupport::drainTx;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Parks one answer per time, named by its arrival ("a0", "a1", ...).
void parkAll(const std::vector<float>& times, const std::string& prefix = "a")
{
    for (size_t i = 0; i < times.size(); ++i)
        addOrSendRushAnswer({times[i], prefix + std::to_string(i)});
}

// The names in the order the ranking must release them: a stable sort by
// compareByAge keeps the arrival order of equal times and of the NaNs.
std::vector<std::string> ranked(const std::vector<float>& times, const std::string& prefix = "a")
{
    std::vector<size_t> order(times.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return compareByAge({times[a], ""}, {times[b], ""});
    });
    std::vector<std::string> names;
    for (size_t i : order) names.push_back(prefix + std::to_string(i));
    return names;
}

std::vector<float> shuffledWithRepeats(size_t count, int distinct, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    std::vector<float> times;
    for (size_t i = 0; i < count; ++i) {
        const int value = pick(random);
        times.push_back(value == 0 ? kNaN : static_cast<float>(value) / 8.0f);
    }
    return times;
}

class RushParking : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThreadExit.store(0);
        resetRushAnswers();
        drainTx();
    }
    void TearDown() override
    {
        ThreadExit.store(0);
        resetRushAnswers();
        drainTx();
    }
};

}  // namespace

TEST_F(RushParking, ReleasesByTimeThenArrivalWithTimesThatAreNoNumbersLast)
{
    const struct {
        const char* name;
        std::vector<float> times;
        std::vector<std::string> released;  // empty: as ranked() says
    } cases[] = {
        {"all equal keep their arrival", {1.0f, 1.0f, 1.0f, 1.0f}, {"a0", "a1", "a2", "a3"}},
        {"equal times among others",
         {2.0f, 1.0f, 2.0f, 0.5f, 1.0f},
         {"a3", "a1", "a4", "a0", "a2"}},
        {"no numbers last, in arrival",
         {kNaN, 3.0f, kNaN, -1.0f, kNaN},
         {"a3", "a1", "a0", "a2", "a4"}},
        {"infinity before no number", {kNaN, kInf, -kInf, 0.0f}, {"a2", "a3", "a1", "a0"}},
        {"zero and minus zero are equal", {0.0f, -0.0f, 0.0f}, {"a0", "a1", "a2"}},
        {"descending arrival", {5.0f, 4.0f, 3.0f, 2.0f, 1.0f}, {"a4", "a3", "a2", "a1", "a0"}},
        {"many repeats, shuffled", shuffledWithRepeats(5000, 40, 3), {}},
    };
    for (const auto& c : cases) {
        resetRushAnswers();
        parkAll(c.times);
        EXPECT_TRUE(drainTx().empty()) << c.name;
        ASSERT_TRUE(releaseRushAnswers()) << c.name;
        const std::vector<std::string> expected = c.released.empty() ? ranked(c.times) : c.released;
        EXPECT_EQ(drainTx(), expected) << c.name;
    }
}

TEST_F(RushParking, AResetMidWindowDropsWhatWasParkedAndRanksWhatFollowsAfresh)
{
    parkAll({3.0f, 1.0f, kNaN, 2.0f}, "old");
    resetRushAnswers();
    EXPECT_TRUE(m_Rx_RushAnswer_List.empty());
    EXPECT_FALSE(b_Rx_RushAnswer) << "still collecting";
    // The same times again: nothing parked before the reset ranks among them.
    const std::vector<float> times = {2.0f, kNaN, 1.0f, 2.0f, 0.5f};
    parkAll(times, "new");
    ASSERT_TRUE(releaseRushAnswers());
    EXPECT_EQ(drainTx(), ranked(times, "new"));
    EXPECT_FALSE(releaseRushAnswers()) << "released once";
}

#if defined(__linux__)
namespace {

// Voluntary context switches of one thread of this process, as Linux counts them.
long voluntarySwitches(long tid)
{
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    const std::string key = "voluntary_ctxt_switches:";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// True when the thread is asleep (state S); the release thread sleeps only in
// its waits, since nothing else holds the list's mutex meanwhile.
bool asleep(long tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string all;
    std::getline(stat, all);
    const size_t name = all.rfind(')');
    return name != std::string::npos && all.compare(name + 1, 3, " S ") == 0;
}

// Waits far longer than the test, so a pass ends only when it is woken.
constexpr RushTiming kLongWaits{seconds(60), seconds(60), seconds(60)};
constexpr seconds kPatience(5);

template <typename Condition>
bool within(const Condition& condition)
{
    const auto deadline = steady_clock::now() + kPatience;
    while (!condition() && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(1));
    return condition();
}

// The release thread with its passes counted; it ends with the test.
class ReleaseThread {
public:
    ReleaseThread()
        : m_thread([this] {
              m_tid.store(syscall(SYS_gettid));
              while (ThreadExit.load() <= 0) {
                  rushReleasePass(kLongWaits);
                  ++m_passes;
              }
          })
    {
        while (m_tid.load() == 0) std::this_thread::yield();
    }
    ~ReleaseThread() { stop(); }

    // Shutdown; true when the thread ended within the patience.
    bool stop()
    {
        if (!m_thread.joinable()) return true;
        auto ended = std::async(std::launch::async, [this] { m_thread.join(); });
        requestThreadExit();
        const bool inTime = ended.wait_for(kPatience) == std::future_status::ready;
        ended.wait();
        return inTime;
    }
    bool passesReach(int count) const
    {
        return within([&] { return m_passes.load() >= count; });
    }
    // Its switch count once it sleeps in a wait.
    long sleepingSwitches() const
    {
        within([&] { return asleep(m_tid.load()); });
        return switches();
    }
    long switches() const { return voluntarySwitches(m_tid.load()); }
    int passes() const { return m_passes.load(); }

private:
    std::atomic<long> m_tid{0};
    std::atomic<int> m_passes{0};
    std::thread m_thread;
};

}  // namespace

TEST_F(RushParking, OnlyTheFirstAnswerOfAWindowAResetAndShutdownWakeTheReleaseThread)
{
    ReleaseThread release;
    release.sleepingSwitches();  // in the wait of the empty collection
    addOrSendRushAnswer({1.0f, "first"});
    ASSERT_TRUE(release.passesReach(1)) << "the first answer of a window wakes the empty wait";
    const long inWindow = release.sleepingSwitches();
    // Room between the answers for the thread to run, were it woken.
    const std::vector<float> times = shuffledWithRepeats(2000, 50, 9);
    for (size_t i = 0; i < times.size(); ++i) {
        addOrSendRushAnswer({times[i], "a" + std::to_string(i)});
        std::this_thread::yield();
    }
    EXPECT_LE(release.switches() - inWindow, 2) << "answers after the first woke the window's wait";
    EXPECT_EQ(release.passes(), 1);

    resetRushAnswers();
    EXPECT_TRUE(release.passesReach(2)) << "a reset wakes the window's wait";
    release.sleepingSwitches();
    addOrSendRushAnswer({1.0f, "next window"});
    EXPECT_TRUE(release.passesReach(3)) << "the first answer after a reset opens a window";

    release.sleepingSwitches();
    EXPECT_TRUE(release.stop()) << "shutdown wakes it";
    EXPECT_TRUE(drainTx().empty()) << "nothing was released";
}
#endif
