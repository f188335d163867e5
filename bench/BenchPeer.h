// The benchmark's WebSocket client. It lives on the main thread and keeps
// every text it receives with the time of arrival; the waits run the event
// loop, so texts keep arriving while the benchmark waits.
#pragma once

#include <QObject>
#include <QWebSocket>

#include <functional>
#include <string>
#include <vector>

#include "RunCheck.h"

class BenchPeer : public QObject {
    Q_OBJECT

public:
    BenchPeer();
    ~BenchPeer() override;

    // Connects to ws://127.0.0.1:port; false with the reason on failure.
    bool open(quint16 port, int timeoutMs, std::string& why);
    void close();

    void send(const QString& text);
    void send(const std::string& text) { send(QString::fromStdString(text)); }
    // Hands buffered frames to the system now instead of at the next loop pass.
    void flush();

    const std::vector<Received>& received() const { return m_received; }

    // Runs the event loop until done() holds; gives up when no text has
    // arrived for stallMs. done() is checked on every arrival.
    bool waitUntil(const std::function<bool()>& done, int stallMs);
    // Waits for one exact text among those arriving from index scan on;
    // returns its index or -1.
    long waitForText(const std::string& text, size_t& scan, int stallMs);
    // Runs the event loop for ms milliseconds.
    void pause(int ms);

signals:
    void arrived();

private:
    void onText(const QString& text);
    void noDelay();

    QWebSocket m_socket;
    std::vector<Received> m_received;
};
