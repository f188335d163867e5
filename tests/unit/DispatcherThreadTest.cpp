// The dispatcher thread on the frames of the request queue: every command it
// takes resets the watchdog; a frame that is no command does not.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/Protocol.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/WorkerThreads.h"

namespace {

using testsupport::app;
using testsupport::drainTx;

// The texts the frame brought, once the dispatcher thread has taken it.
std::vector<std::string> dispatchedOnTheThread(const std::string& frame)
{
    drainTx();
    ThreadExit.store(0);
    app().WebS_Rx_Q.push("peer", frame);
    std::thread dispatcher(Thread_Rx_Fun, &app());
    std::vector<std::string> texts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (texts.empty() && std::chrono::steady_clock::now() < deadline) {
        texts = drainTx();
        std::this_thread::yield();
    }
    requestThreadExit();
    dispatcher.join();
    ThreadExit.store(0);
    return texts;
}

}  // namespace

TEST(DispatcherThread, EveryCommandTakenResetsTheWatchdogAndAFrameThatIsNoneDoesNot)
{
    const int period = 20;  // the application object's heartBeat setting
    const struct {
        const char* frame;
        const char* answer;
        int counter;
    } cases[] = {
        {R"({"fun":"heartBeat","packetTag":"h"})", R"({"fun":"heartBeat","packetTag":"h"})",
         period},
        {"not json",
         R"({"fun":"error","infos":{"code":"10001","funId":"0","jsonErr":0},"packetTag":"0"})", 0},
        {R"({"packetTag":"x"})",
         R"({"fun":"error","infos":{"code":"10001","funId":"0","jsonErr":0},"packetTag":"0"})", 0},
    };
    for (const auto& c : cases) {
        app().WS_HeartBeat_Cnt.store(0);
        EXPECT_EQ(dispatchedOnTheThread(c.frame), std::vector<std::string>{c.answer}) << c.frame;
        EXPECT_EQ(app().WS_HeartBeat_Cnt.load(), c.counter) << c.frame;
    }
}
