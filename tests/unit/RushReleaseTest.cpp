// The release thread's passes on the manual clock: a window releases what was
// parked in time order, a reset ends the window it falls into and the next
// answer opens a full one, the released state's wait wakes on a reset, and
// shutdown drops what is parked.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <chrono>
#include <thread>

#include "core/SharedRecords.h"
#include "core/Waits.h"

namespace {

using namespace std::chrono;
using testsupport::drainTx;

constexpr milliseconds kWindow(1000);
// Never reached unless a test moves the clock that far: a released state that
// is not woken by a reset shows as an answer that never comes.
constexpr RushTiming kTiming{milliseconds(100), kWindow, seconds(20)};
constexpr milliseconds kTick(1);

class RushRelease : public testsupport::ManualClockThread {
protected:
    void SetUp() override
    {
        ManualClockThread::SetUp();
        resetRushAnswers();
        start([] {
            while (ThreadExit.load() <= 0) rushReleasePass(kTiming);
        });
    }

    void TearDown() override
    {
        ManualClockThread::TearDown();
        resetRushAnswers();
        drainTx();
    }
};

}  // namespace

TEST_F(RushRelease, AWindowReleasesInTimeOrderThenAnswersGoOutAtOnce)
{
    addOrSendRushAnswer({2.5f, "b"});
    addOrSendRushAnswer({1.25f, "a"});
    addOrSendRushAnswer({3.0f, "c"});
    waits::settle();
    EXPECT_TRUE(after(kWindow - kTick).empty()) << "not before the window's end";
    EXPECT_EQ(after(kTick), (std::vector<std::string>{"a", "b", "c"}));
    addOrSendRushAnswer({0.1f, "late"});
    EXPECT_EQ(drainTx(), std::vector<std::string>{"late"});
}

TEST_F(RushRelease, AResetEndsTheWindowAndTheNextAnswerOpensAFullOne)
{
    addOrSendRushAnswer({1.0f, "old question"});
    waits::settle();
    EXPECT_TRUE(after(kWindow / 2).empty());
    resetRushAnswers();
    addOrSendRushAnswer({2.0f, "new question"});
    waits::settle();
    EXPECT_TRUE(after(kWindow - kTick).empty()) << "not at the old window's end";
    EXPECT_EQ(after(kTick), std::vector<std::string>{"new question"});
    EXPECT_TRUE(drainTx().empty());
}

TEST_F(RushRelease, AResetWithNothingParkedAfterItReleasesNothing)
{
    addOrSendRushAnswer({1.0f, "dropped"});
    resetRushAnswers();
    waits::settle();
    EXPECT_TRUE(after(kWindow * 2).empty());
    EXPECT_FALSE(b_Rx_RushAnswer) << "still collecting";
    addOrSendRushAnswer({2.0f, "parked"});
    EXPECT_TRUE(drainTx().empty());
}

TEST_F(RushRelease, AResetWakesTheReleasedStateAtOnce)
{
    addOrSendRushAnswer({1.0f, "first"});
    waits::settle();
    ASSERT_EQ(after(kWindow).size(), 1u);
    resetRushAnswers();
    addOrSendRushAnswer({1.0f, "second"});
    waits::settle();
    EXPECT_TRUE(after(kWindow - kTick).empty());
    EXPECT_EQ(after(kTick), std::vector<std::string>{"second"})
        << "the released state's long wait was not woken";
}

TEST_F(RushRelease, ShutdownDropsWhatIsParked)
{
    addOrSendRushAnswer({1.0f, "parked"});
    requestThreadExit();
    m_thread.join();
    EXPECT_FALSE(releaseRushAnswers()) << "no release once shutdown has begun";
    EXPECT_TRUE(drainTx().empty());
}
