// The watchdog and the bridge's own heartbeat on the manual clock: the
// heartbeat goes out every five seconds only when both settings ask for it and
// the watchdog's counter is below 10; the watchdog counts down once a second
// and reloads its period (at least 10 seconds) when it runs out.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <chrono>
#include <future>
#include <thread>

#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/Waits.h"
#include "core/WorkerThreads.h"

namespace {

using namespace std::chrono;
using testsupport::drainTx;

const std::string kHeartBeat = R"({"fun":"heartBeat","packetTag":"-1"})";

class TimerThreads : public testsupport::ManualClockThread {
protected:
    void TearDown() override
    {
        ManualClockThread::TearDown();
        QTVornel& app = testsupport::app();
        app.heartBeatOnOff = "0";
        app.heartBeatMode = "0";
        app.heartBeat = "20";
        app.WS_HeartBeat_Cnt.store(10);
    }

    void start(int (*body)(QTVornel*))
    {
        ManualClockThread::start([body] { body(&testsupport::app()); });
    }
};

struct HeartBeatCase {
    const char* onOff;
    const char* mode;
    int counter;
    bool beats;
};

}  // namespace

TEST_F(TimerThreads, HeartBeatEveryFiveSecondsWhileTheCounterIsBelowTen)
{
    // clang-format off
    const HeartBeatCase cases[] = {
        {"1", "1", 9, true},
        {"1", "1", 10, false},
        {"0", "1", 9, false},
        {"1", "0", 9, false},
    };
    // clang-format on
    for (const HeartBeatCase& c : cases) {
        QTVornel& app = testsupport::app();
        app.heartBeatOnOff = c.onOff;
        app.heartBeatMode = c.mode;
        app.WS_HeartBeat_Cnt.store(c.counter);
        const std::string which = std::string(c.onOff) + c.mode + std::to_string(c.counter);
        if (std::string(c.onOff) != "1" || std::string(c.mode) != "1") {
            auto done = std::async(std::launch::async, Thread_HeartBeat_Tx, &app);
            EXPECT_EQ(done.wait_for(seconds(5)), std::future_status::ready) << which;
            EXPECT_TRUE(drainTx().empty()) << which;
            continue;
        }
        start(Thread_HeartBeat_Tx);
        EXPECT_TRUE(after(milliseconds(4999)).empty()) << which;
        const std::vector<std::string> beat = after(milliseconds(1));
        EXPECT_EQ(beat, c.beats ? std::vector<std::string>{kHeartBeat} : std::vector<std::string>{})
            << which;
        if (c.beats) { EXPECT_EQ(after(seconds(5)), std::vector<std::string>{kHeartBeat}); }
        stop();
    }
}

TEST_F(TimerThreads, TheWatchdogCountsDownEachSecondAndReloadsItsPeriod)
{
    const std::pair<const char*, int> periods[] = {{"12", 12}, {"5", 10}, {"12s", 10}};
    for (const auto& period : periods) {
        QTVornel& app = testsupport::app();
        app.heartBeatOnOff = "1";
        app.heartBeat = period.first;
        app.WS_HeartBeat_Cnt.store(2);
        start(ThreadWSTimer);
        EXPECT_EQ(app.WS_HeartBeat_Cnt.load(), 1) << "the first tick at once";
        after(milliseconds(999));
        EXPECT_EQ(app.WS_HeartBeat_Cnt.load(), 1) << "not before a second";
        after(milliseconds(1));
        EXPECT_EQ(app.WS_HeartBeat_Cnt.load(), 0);
        after(seconds(1));
        EXPECT_EQ(app.WS_HeartBeat_Cnt.load(), period.second) << period.first;
        stop();
    }
}
