/*
 * A background thread polls the SDK's record of calls while a watch is armed. start must succeed
 * before arm, and waitFound then waits for the result and ends the watch. One mutex and one
 * condition variable carry the signals both ways. Once the thread runs, only it uses m_control and
 * m_next, so these need no lock.
 */
#include "CallWatcher.h"

#include <chrono>

using json = nlohmann::json;

namespace {
// Far beyond the calls a run records, so that start() learns the next index without asking for the
// old calls.
constexpr uint64_t kFarIndex = uint64_t(1) << 62;
}

CallWatcher::~CallWatcher() { stop(); }

bool CallWatcher::start(const std::string& controlPath, std::string& why)
{
    if (!m_control.connectTo(controlPath, why)) return false;
    try {
        m_next =
            m_control.request({{"op", "calls"}, {"since", kFarIndex}}).at("next").get<uint64_t>();
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    m_roundTrips.reserve(1 << 16);
    m_thread = std::thread(&CallWatcher::run, this);
    return true;
}

void CallWatcher::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so that the thread cannot miss it between testing its condition and
        // going to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CallWatcher::arm(const std::string& fn)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_fn = fn;
    m_found = false;
    m_ready = false;
    m_armed = true;
    m_wake.notify_all();
    // An error must end this wait too: the thread is gone by then and would not set m_ready.
    m_wake.wait(lock, [this] { return m_ready || m_stopping || !m_error.empty(); });
}

bool CallWatcher::waitFound(int timeoutMs, TimePoint& at)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool found = m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return m_found || !m_error.empty();
    }) && m_found;
    // Puts the thread back to sleep, found or not. The time handed out means something only when
    // the result is true.
    m_armed = false;
    at = m_foundAt;
    return found;
}

LatencySummary CallWatcher::pollRoundTrip() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return summarize(m_roundTrips);
}

std::string CallWatcher::error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

// One "calls" request; found tells whether it listed the awaited call.
bool CallWatcher::pollOnce(bool& found)
{
    std::string fn;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy, so that the lock is not held during the request.
        fn = m_fn;
    }
    const TimePoint sent = Clock::now();
    json reply;
    try {
        reply = m_control.request({{"op", "calls"}, {"since", m_next}});
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = e.what();
        m_wake.notify_all();
        return false;
    }
    const TimePoint back = Clock::now();
    m_next = reply.at("next").get<uint64_t>();
    found = false;
    for (const json& call : reply.at("calls"))
        if (call.value("fn", std::string()) == fn) found = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roundTrips.push_back(microsBetween(sent, back));
    if (found) m_foundAt = sent;
    return true;
}

void CallWatcher::run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || (m_armed && !m_found); });
            if (m_stopping) return;
        }
        bool found = false;
        // A failed request ends the thread for good; m_error then releases both arm and waitFound.
        if (!pollOnce(found)) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        // A match in this first reply does not count. If m_next is 4 when the watch is armed and
        // calls 4 to 9 are recorded, this reply covers them, and only calls from 10 on can be
        // found.
        if (!m_ready) {
            // The first reply after arming only skips older calls.
            m_ready = true;
        } else if (found) {
            m_found = true;
        }
        m_wake.notify_all();
    }
}
