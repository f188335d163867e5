// The baseline: a bare echo server on the WebSocket server class the bridge
// uses, on a thread and event loop of its own. With logging on it writes one
// traffic-log line per message before echoing it.
#pragma once

#include <QThread>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Stats.h"

class EchoServer : public QThread {
    Q_OBJECT

public:
    explicit EchoServer(bool logEachMessage);
    ~EchoServer() override;

    // Starts the thread and listens on a free loopback port.
    bool startListening(std::string& why);
    quint16 port() const { return m_port; }

    // Arrival time of every message from now on, for one-way latency.
    void recordArrivals(bool on);
    std::vector<TimePoint> takeArrivals();

protected:
    void run() override;

private:
    void arrived(TimePoint at);

    const bool m_log;
    std::mutex m_mutex;
    std::condition_variable m_started;
    bool m_done = false;
    quint16 m_port = 0;
    std::string m_error;
    bool m_recording = false;
    std::vector<TimePoint> m_arrivals;
};
