// The baselines: an echo server on the WebSocket server class the bridge
// uses, on a thread and event loop of its own. With the traffic log on it
// does what the bridge does to a text, less the bridge's own work: its thread
// writes the "[WS_Rx]" line and hands the text to a second thread, which
// writes the "[WS_Tx]" line and hands it back to be sent, each hand-over
// taking every queued text at once. A push request makes the second thread
// send a burst of event texts, each with its "[WS_Tx]" line.
#pragma once

#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Stats.h"

class QWebSocket;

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

    // The ids of the server's threads (see systemThreadId).
    std::vector<int64_t> threadIds();

protected:
    void run() override;

private:
    // One text for the second thread, or a push of count event texts.
    struct Outgoing {
        QWebSocket* socket = nullptr;
        std::string text;
        bool push = false;
        char prefix = 0;
        int lanes = 1;
        size_t batches = 0;
        size_t batch = 0;
    };

    void arrived(TimePoint at);
    void received(QWebSocket* socket, const QString& text);
    void hand(Outgoing outgoing);
    void sendLoop();

    const bool m_log;
    std::mutex m_mutex;
    std::condition_variable m_started;
    bool m_done = false;
    quint16 m_port = 0;
    std::string m_error;
    bool m_recording = false;
    std::vector<TimePoint> m_arrivals;
    std::vector<int64_t> m_threadIds;

    std::mutex m_sendMutex;
    std::condition_variable m_sendWake;
    std::deque<Outgoing> m_outgoing;
    bool m_stopSending = false;
    std::thread m_sender;
};

// The request that makes a logging echo server push events: the texts of
// deviceErrorEvent(prefix, b % lanes, b), batch copies each, for b below batches.
std::string pushRequest(char prefix, int lanes, size_t batches, size_t batch);
