// The release thread's passes with short waits: a window releases what was
// parked in time order, a reset ends the window it falls into and the next
// answer opens a full one, the released state's wait wakes on a reset, and
// shutdown drops what is parked.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "core/SharedRecords.h"

namespace {

using namespace std::chrono;
using testsupport::drainTx;

constexpr milliseconds kWindow(300);
// Long enough that a pass which is not woken shows up as a test far slower
// than every check below allows.
constexpr RushTiming kTiming{milliseconds(10), kWindow, seconds(20)};
constexpr seconds kPatience(5);

class RushRelease : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThreadExit.store(0);
        resetRushAnswers();
        drainTx();
        m_thread = std::thread([] {
            while (ThreadExit.load() <= 0) rushReleasePass(kTiming);
        });
    }

    void TearDown() override
    {
        requestThreadExit();
        if (m_thread.joinable()) m_thread.join();
        ThreadExit.store(0);
        resetRushAnswers();
        drainTx();
    }

    // The texts queued until count have come (or the patience ran out), and
    // when the last one came.
    std::vector<std::string> waitFor(size_t count, steady_clock::time_point& at)
    {
        std::vector<std::string> texts;
        const auto deadline = steady_clock::now() + kPatience;
        std::string text;
        while (texts.size() < count && steady_clock::now() < deadline)
            if (popTx(text, 20)) texts.push_back(text);
        at = steady_clock::now();
        return texts;
    }

    std::thread m_thread;
};

}  // namespace

TEST_F(RushRelease, AWindowReleasesInTimeOrderThenAnswersGoOutAtOnce)
{
    const auto first = steady_clock::now();
    addOrSendRushAnswer({2.5f, "b"});
    addOrSendRushAnswer({1.25f, "a"});
    addOrSendRushAnswer({3.0f, "c"});
    EXPECT_TRUE(drainTx().empty());
    steady_clock::time_point at;
    EXPECT_EQ(waitFor(3, at), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_GE(at - first, kWindow);
    addOrSendRushAnswer({0.1f, "late"});
    EXPECT_EQ(drainTx(), std::vector<std::string>{"late"});
}

TEST_F(RushRelease, AResetEndsTheWindowAndTheNextAnswerOpensAFullOne)
{
    addOrSendRushAnswer({1.0f, "old question"});
    std::this_thread::sleep_for(kWindow / 2);
    resetRushAnswers();
    const auto parked = steady_clock::now();
    addOrSendRushAnswer({2.0f, "new question"});
    steady_clock::time_point at;
    EXPECT_EQ(waitFor(1, at), std::vector<std::string>{"new question"});
    EXPECT_GE(at - parked, kWindow) << "released at the old window's end";
    EXPECT_TRUE(drainTx().empty());
}

TEST_F(RushRelease, AResetWithNothingParkedAfterItReleasesNothing)
{
    addOrSendRushAnswer({1.0f, "dropped"});
    resetRushAnswers();
    std::this_thread::sleep_for(kWindow * 2);
    EXPECT_TRUE(drainTx().empty());
    EXPECT_FALSE(b_Rx_RushAnswer) << "still collecting";
    addOrSendRushAnswer({2.0f, "parked"});
    EXPECT_TRUE(drainTx().empty());
}

TEST_F(RushRelease, AResetWakesTheReleasedStateAtOnce)
{
    addOrSendRushAnswer({1.0f, "first"});
    steady_clock::time_point at;
    ASSERT_EQ(waitFor(1, at).size(), 1u);
    resetRushAnswers();
    const auto parked = steady_clock::now();
    addOrSendRushAnswer({1.0f, "second"});
    EXPECT_EQ(waitFor(1, at), std::vector<std::string>{"second"})
        << "the released state's long wait was not woken";
    EXPECT_GE(at - parked, kWindow);
}

TEST_F(RushRelease, ShutdownDropsWhatIsParked)
{
    addOrSendRushAnswer({1.0f, "parked"});
    requestThreadExit();
    m_thread.join();
    EXPECT_FALSE(releaseRushAnswers()) << "no release once shutdown has begun";
    EXPECT_TRUE(drainTx().empty());
}
