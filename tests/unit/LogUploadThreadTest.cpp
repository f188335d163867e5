// The log-upload thread, called directly (nothing starts it): its two SDK log
// lines, its device-list polling as the simulated SDK records it, and its end,
// at once without the setting and on shutdown with it.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtGlobal>

#include "core/LogUploadThread.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/WorkerThreads.h"
#include "sdk/VX_SDK.h"

namespace {

using nlohmann::json;
using testsupport::control;
using testsupport::loggedSince;
using testsupport::logMark;

std::mutex g_messagesMutex;
std::vector<std::string> g_messages;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::lock_guard<std::mutex> lock(g_messagesMutex);
    g_messages.push_back(message.toStdString());
}

std::vector<std::string> messages()
{
    std::lock_guard<std::mutex> lock(g_messagesMutex);
    return g_messages;
}

std::vector<std::string> deviceListCalls()
{
    std::vector<std::string> names;
    for (const json& call : testsupport::callsMade()) {
        const std::string fn = call.at("fn").get<std::string>();
        if (fn.rfind("GetHidList", 0) == 0) names.push_back(fn);
    }
    return names;
}

std::vector<std::string> expectedLines()
{
    const HostDescription host = describeHost();
    return {("HostName:" + host.hostName).toStdString(),
            ("MacAddress:" + host.hardwareAddress).toStdString()};
}

// One application object for the whole file: the thread reads its logUpload.
QTVornel& app()
{
    static QTVornel* vornel =
        new QTVornel("server", "127.0.0.1", "0", "0", "20", "0", "0", "en", "0", "0", "");
    return *vornel;
}

class LogUploadThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        m_previousHandler = qInstallMessageHandler(keepMessage);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        ThreadExit.store(0);
        // Other tests of this binary expect the default station.
        control({{"op", "reset"}});
    }

    // A fresh start for one case: default station, no shutdown, nothing seen.
    void beginCase()
    {
        control({{"op", "reset"}});
        ThreadExit.store(0);
        {
            std::lock_guard<std::mutex> lock(g_messagesMutex);
            g_messages.clear();
        }
        m_logMark = logMark();
    }

    QtMessageHandler m_previousHandler = nullptr;
    uint64_t m_logMark = 0;
};

}  // namespace

TEST_F(LogUploadThread, NamesTheHostAndEndsAtOnceWhenUploadIsNotAsked)
{
    for (const char* setting : {"0", "", "2", "x"}) {
        beginCase();
        app().logUpload = setting;
        EXPECT_EQ(Thread_LogUpload(&app()), 0);
        EXPECT_EQ(loggedSince(m_logMark), expectedLines()) << setting;
        EXPECT_TRUE(deviceListCalls().empty()) << setting;
        EXPECT_EQ(messages(), std::vector<std::string>{"Exit Thread_LogUpload"}) << setting;
    }
}

TEST_F(LogUploadThread, PollsTheDeviceListUntilShutdownWakesIt)
{
    struct Case {
        json bases;
        std::vector<std::string> calls;  // the first poll
    };
    const Case cases[] = {
        {json{{{"id", 1}, {"sn", "2100000001"}}}, {"GetHidList_len", "GetHidList_Inif"}},
        {json::array(), {"GetHidList_len"}},  // no device: no list is taken
    };
    for (const Case& c : cases) {
        beginCase();
        control({{"op", "setState"}, {"bases", c.bases}});
        app().logUpload = " 1";
        std::promise<int> ended;
        std::future<int> result = ended.get_future();
        std::thread thread([&ended] { ended.set_value(Thread_LogUpload(&app())); });

        // Barrier: the first poll is recorded before the thread starts to wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (deviceListCalls().size() < c.calls.size() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(deviceListCalls(), c.calls);
        EXPECT_EQ(loggedSince(m_logMark), expectedLines());

        requestThreadExit();
        // Well under the 10-second period: the wait was woken, not slept out.
        EXPECT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        thread.join();
        EXPECT_EQ(result.get(), 0);
        EXPECT_EQ(deviceListCalls(), c.calls);
        EXPECT_EQ(messages(), std::vector<std::string>{"Exit Thread_LogUpload"});
    }
}

TEST(LogUploadHost, HardwareAddressIsNeverTheZeroAddress)
{
    const HostDescription host = describeHost();
    EXPECT_NE(host.hardwareAddress, "00:00:00:00:00:00");
    EXPECT_FALSE(host.osName.isEmpty());
    EXPECT_FALSE(host.architectures.isEmpty());
}
