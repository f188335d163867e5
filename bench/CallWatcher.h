// Watches the simulated SDK's record of calls from a thread of its own, so the
// benchmark learns when the bridge has made a given SDK request.
//
// The record carries no times, so the watcher asks for new calls back to back
// ("calls" with "since") and takes the moment it sent the request whose reply
// first lists the call as the time of the call: the call was recorded after
// the previous request was served and before this one was, so the estimate is
// off by about half a request's round trip either way (pollRoundTrip()).
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimControlClient.h"
#include "Stats.h"

class CallWatcher {
public:
    CallWatcher() = default;
    ~CallWatcher();

    bool start(const std::string& controlPath, std::string& why);
    void stop();

    // Starts watching for the next call of fn; returns once the watcher is
    // polling and has skipped every call made so far.
    void arm(const std::string& fn);
    // Time of that call, or false when it was not seen within timeoutMs.
    bool waitFound(int timeoutMs, TimePoint& at);

    LatencySummary pollRoundTrip() const;
    std::string error() const;

private:
    void run();
    bool pollOnce(bool& found);

    SimControlClient m_control;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_armed = false;
    bool m_ready = false;
    bool m_found = false;
    std::string m_fn;
    std::string m_error;
    TimePoint m_foundAt;
    uint64_t m_next = 0;
    std::vector<double> m_roundTrips;
};
