// Helpers shared by the unit tests: the send queue, the pending-read queues,
// the in-process control side of the simulated SDK and the dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QtGlobal>

#include <nlohmann/json.hpp>

#include "SimControl.h"
#include "core/DispatchTable.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/Waits.h"

namespace testsupport {

// The texts queued on WebS_Tx_Q, oldest first, taken off the queue.
inline std::vector<std::string> drainTx()
{
    std::vector<std::string> texts;
    std::deque<TxText> batch;
    if (takeAllTx(batch, 0))
        for (TxText& queued : batch) texts.push_back(std::move(queued.text));
    return texts;
}

// The kinds waiting on a pending-read queue, oldest first, taken off it.
inline std::vector<int> drainKinds(PendingReadQueue& queue)
{
    std::vector<int> kinds = queue.kinds();
    queue.clear();
    return kinds;
}

// One control request to the simulated SDK; the reply must be ok.
inline nlohmann::json control(const nlohmann::json& request)
{
    nlohmann::json reply = nlohmann::json::parse(vxsim_control(request.dump().c_str()));
    EXPECT_TRUE(reply.at("ok").get<bool>()) << reply.dump();
    return reply;
}

// The SDK calls recorded since the last reset, as {"fn", "args", "thread"}.
inline nlohmann::json callsMade() { return control({{"op", "calls"}}).at("calls"); }

// The lines written through LogTxt_WS from index since on.
inline std::vector<std::string> loggedSince(uint64_t since)
{
    std::vector<std::string> lines;
    const nlohmann::json reply = control({{"op", "log"}, {"since", since}});
    for (const nlohmann::json& line : reply.at("lines")) {
        const std::string hex = line.at("bytes").get<std::string>();
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        lines.push_back(bytes);
    }
    return lines;
}

// The index of the next line LogTxt_WS writes, for loggedSince.
inline uint64_t logMark() { return control({{"op", "log"}, {"since", 1ULL << 62}}).at("next"); }

// The bridge's application object, built once for every test; the handlers
// touch none of its members.
inline QTVornel& app()
{
    static QTVornel* object =
        new QTVornel("server", "127.0.0.1", "0", "0", "20", "0", "0", "en", "0", "0", "");
    return *object;
}

// One command through the dispatcher to its handler, as the dispatch thread
// hands over a frame it takes off the request queue.
inline void dispatch(const nlohmann::json& command)
{
    dispatchFrame(&app(), DispatchSettings{}, command.dump());
}

// The console lines (qDebug and the like) written while it lives.
class ConsoleLines {
public:
    ConsoleLines() : m_previous(qInstallMessageHandler(&ConsoleLines::keep)) { lines().clear(); }
    ~ConsoleLines() { qInstallMessageHandler(m_previous); }
    const std::vector<std::string>& taken() const { return lines(); }

private:
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> kept;
        return kept;
    }
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        lines().push_back(text.toStdString());
    }
    QtMessageHandler m_previous;
};

// One worker thread on the manual clock: started by a test, stopped (with
// ThreadExit) and the real clock back after it.
class ManualClockThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThreadExit.store(0);
        drainTx();
        waits::useManualClock(true);
    }

    void TearDown() override
    {
        stop();
        waits::useManualClock(false);
        drainTx();
    }

    // Runs body on the thread and returns once it waits on the clock.
    void start(std::function<void()> body)
    {
        m_thread = std::thread(std::move(body));
        waits::settle();
    }

    void stop()
    {
        requestThreadExit();
        if (m_thread.joinable()) m_thread.join();
        ThreadExit.store(0);
    }

    // Moves the clock on and returns what the thread queued.
    static std::vector<std::string> after(std::chrono::milliseconds by)
    {
        waits::advance(by);
        waits::settle();
        return drainTx();
    }

    std::thread m_thread;
};

}  // namespace testsupport
