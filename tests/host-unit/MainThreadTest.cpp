// The main-thread hand-over and the task pump.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HostTestSupport.h"
#include "RunInMainThread.h"
#include "TimerLoop.h"

using namespace hosttest;

namespace {

// Checks how work gets to the framework's main thread: handed over from another thread, run at
// once, or posted with a delay, along with the overrun log and the 10 ms timer object. The testing
// thread is itself the main thread, so a posted job waits until ProcessMainThreadTask is called
// here, and the state before and after can be compared. The overrun cases move a manual clock
// instead of waiting.
bool inMainThread() { return Application::App().GetMainThread()->IsInMainThread(); }

}  // namespace

TEST(RunInMainThread, FromAnotherThreadRunsOnTheMainThreadAtTheNextPump)
{
    std::atomic<bool> ran{false};
    std::atomic<bool> ranOnMain{false};
    uint64_t since = mark();
    std::thread other([&] {
        RunInMainThread([&] {
            ranOnMain = inMainThread();
            ran = true;
        });
    });
    // This join returns only because the hand-over does not wait for the job; the pump that runs
    // it comes later on this very thread.
    other.join();
    EXPECT_FALSE(ran);
    // The recorded argument is the delay: 0 ms.
    ASSERT_EQ(argsOf("PostTask", since), std::vector<json>{json::array({0})});
    Application::ProcessMainThreadTask();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ranOnMain);
}

TEST(RunInMainThread, OnTheMainThreadRunsAtOnceWithoutPosting)
{
    bool ran = false;
    uint64_t since = mark();
    RunInMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(argsOf("PostTask", since).empty());
}

TEST(RunInMainThread, PostedJobOverrunIsLoggedAfterItEnds)
{
    struct Case {
        int64_t startMs;  // the clock when the job starts (NowMs wraps at 2^32)
        int64_t runMs;
        std::vector<json> logged;
    };
    // A job may take 2000 ms: 2000 logs nothing, 2001 logs 1 ms, 2500 logs 500 ms. The last two
    // starts make the run cross 2^31 and 2^32, where a 32-bit reading changes sign or starts again
    // at 0.
    const Case cases[] = {
        {1000, 2500, {json::array({200, "operator() timeout:500 ms"})}},
        {1000, 2000, {}},
        {1000, 2001, {json::array({200, "operator() timeout:1 ms"})}},
        {1000, 0, {}},
        {(int64_t{1} << 31) - 100, 2500, {json::array({200, "operator() timeout:500 ms"})}},
        {(int64_t{1} << 32) - 100, 2500, {json::array({200, "operator() timeout:500 ms"})}},
    };
    for (const Case& c : cases) {
        setManualClock(c.startMs);
        uint64_t since = mark();
        // The clock moves only inside the job, so the measured time is exactly `runMs`.
        std::thread other([&] { RunInMainThread([&] { advanceClock(c.runMs); }); });
        other.join();
        Application::ProcessMainThreadTask();
        EXPECT_EQ(argsOf("Log", since), c.logged) << "start " << c.startMs << " run " << c.runMs;
    }
    // The manual clock applies to the whole framework, so it is handed back for the tests that
    // follow.
    realClock();
}

TEST(RunInMainThread, OverrunFromTwoClockReadings)
{
    struct Case {
        int before, after, margin;
        int64_t overrun;
    };
    // The result is the elapsed time less 2000 and the margin, and is negative for a job within
    // its time. From INT32_MAX - 1000 to INT32_MIN + 1499 it is 1000 + 1 + 1499 = 2500 ms, hence
    // 500; a plain int subtraction would overflow there.
    const Case cases[] = {
        {0, 2000, 0, 0},
        {0, 2500, 0, 500},
        {0, 2500, 100, 400},
        {INT32_MAX - 1000, INT32_MIN + 1499, 0, 500},  // across the sign change
        {-1000, 1500, 0, 500},                         // across the 2^32 wrap
        {5, 5, 0, -2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverrunMs(c.before, c.after, c.margin), c.overrun)
            << c.before << " -> " << c.after;
}

// (Unix event loops keep coarse timers of 20 ms or less precise, so the kind
// is not checked here.)
TEST(TimerLoop, TicksEveryTenMillisecondsAndIgnoresOtherTimers)
{
    int calls = 0;
    TimerLoop loop([&] { ++calls; });
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&loop);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].interval, 10);

    // No event loop runs during the test, so the count changes only through the events sent by
    // hand.
    QTimerEvent other(timers[0].timerId + 1);
    QCoreApplication::sendEvent(&loop, &other);
    EXPECT_EQ(calls, 0);
    QTimerEvent own(timers[0].timerId);
    QCoreApplication::sendEvent(&loop, &own);
    EXPECT_EQ(calls, 1);
}

TEST(TaskQueue, RunsPostedTasksInOrderAndDelayedOnesWhenDue)
{
    Application::MainThread* mainThread = Application::App().GetMainThread();
    std::vector<int> order;
    mainThread->PostTask([&] { order.push_back(1); }, 0);
    mainThread->PostTask([&] { order.push_back(3); }, 30);
    mainThread->PostTask([&] { order.push_back(2); }, 0);
    Application::ProcessMainThreadTask();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls instead of sleeping once for 30 ms, so a slow machine only takes longer; the five
    // seconds bound the wait if the task never comes.
    while (order.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Application::ProcessMainThreadTask();
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
