/*
 * A WebSocket server on a thread of its own that sends each text back to its sender. Without the
 * log, that thread answers directly. With it, texts pass through a queue to a second thread, which
 * writes the log lines and posts the texts back, because a socket may be used only on its own
 * thread. A push request makes the second thread produce a burst of events instead. m_mutex guards
 * what the benchmark reads, m_sendMutex the queue.
 */
#include "EchoServer.h"

#include <QHostAddress>
#include <QStringList>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstring>
#include <sstream>

#include "Frames.h"
#include "ProcessUsage.h"
#include "SdkTrafficLog.h"

namespace {

// Not JSON, so no command of the benchmark is taken for it.
const char* const kPushKey = "push";

// Texts handed back to the server's thread in one queued call at most.
constexpr int kSendPart = 256;

// Collects texts for one socket and hands them to its thread in parts.
class SendParts {
public:
    void add(QWebSocket* socket, const std::string& text)
    {
        // A part holds texts for one socket only. 600 texts for the same socket leave as 256, 256
        // and, with the final post(), 88; queued calls run in order, so the texts keep theirs.
        if (socket != m_socket || m_texts.size() >= kSendPart) post();
        m_socket = socket;
        m_texts.append(QString::fromStdString(text));
    }

    void post()
    {
        if (m_socket != nullptr && !m_texts.isEmpty()) {
            QWebSocket* socket = m_socket;
            // The lambda has its own copy of the list, since m_texts is cleared before the call
            // runs on the socket's thread.
            QMetaObject::invokeMethod(
                socket,
                [socket, texts = m_texts] {
                    for (const QString& text : texts) socket->sendTextMessage(text);
                },
                Qt::QueuedConnection);
        }
        m_texts.clear();
    }

private:
    QWebSocket* m_socket = nullptr;
    QStringList m_texts;
};

}  // namespace

std::string pushRequest(char prefix, int lanes, size_t batches, size_t batch)
{
    // received() reads the fields in this same order. "push Q 2 600 50" asks for 600 batches of 50
    // equal events over 2 lanes, 30000 texts in all.
    return std::string(kPushKey) + " " + prefix + " " + std::to_string(lanes) + " " +
           std::to_string(batches) + " " + std::to_string(batch);
}

EchoServer::EchoServer(bool logEachMessage) : m_log(logEachMessage) {}

EchoServer::~EchoServer()
{
    // Ends exec() in run(), which then joins the sending thread; wait() keeps the members alive
    // until both are done.
    quit();
    wait();
}

bool EchoServer::startListening(std::string& why)
{
    start();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits for m_done rather than for a port, so that a failed listen also wakes the caller; the
    // port is then 0.
    m_started.wait(lock, [this] { return m_done; });
    why = m_error;
    return m_port != 0;
}

void EchoServer::recordArrivals(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = on;
}

std::vector<TimePoint> EchoServer::takeArrivals()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<TimePoint> arrivals;
    // Leaves an empty list behind, so that the next call returns only newer arrivals.
    arrivals.swap(m_arrivals);
    return arrivals;
}

std::vector<int64_t> EchoServer::threadIds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threadIds;
}

void EchoServer::arrived(TimePoint at)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording) m_arrivals.push_back(at);
}

void EchoServer::received(QWebSocket* socket, const QString& text)
{
    // Taken first, so that neither the echo nor the logging counts in the arrival time.
    arrived(Clock::now());
    if (!m_log) {
        socket->sendTextMessage(text);
        return;
    }
    Outgoing outgoing;
    outgoing.socket = socket;
    outgoing.text = text.toStdString();
    // rfind from position 0 matches only at the start of the text.
    if (outgoing.text.rfind(kPushKey, 0) == 0) {
        std::istringstream fields(outgoing.text.substr(std::strlen(kPushKey)));
        fields >> outgoing.prefix >> outgoing.lanes >> outgoing.batches >> outgoing.batch;
        // A malformed request gets no answer. Lanes below 1 must stop here, because sendLoop
        // divides by the number of lanes.
        if (!fields || outgoing.lanes < 1) return;
        outgoing.push = true;
    } else {
        logTrafficLine("[WS_Rx]", outgoing.text);
    }
    hand(std::move(outgoing));
}

void EchoServer::hand(Outgoing outgoing)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        wasEmpty = m_outgoing.empty();
        m_outgoing.push_back(std::move(outgoing));
    }
    // A queue that was not empty has already caused a wake-up, and the sender takes everything in
    // it at once, so one signal per filling is enough.
    if (wasEmpty) m_sendWake.notify_one();
}

void EchoServer::sendLoop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threadIds.push_back(systemThreadId());
    }
    std::deque<Outgoing> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_sendMutex);
            m_sendWake.wait(lock, [this] { return !m_outgoing.empty() || m_stopSending; });
            // Tests the queue and not the stop flag, so texts queued before the stop are still
            // handled.
            if (m_outgoing.empty()) return;
            // Takes the whole queue in one step, so that the server's thread can go on adding
            // while this batch is logged and sent.
            batch.swap(m_outgoing);
        }
        SendParts parts;
        for (const Outgoing& outgoing : batch) {
            if (!outgoing.push) {
                logTrafficLine("[WS_Tx]", outgoing.text);
                parts.add(outgoing.socket, outgoing.text);
                continue;
            }
            for (size_t b = 0; b < outgoing.batches; ++b) {
                // Batches take the lanes in turn: with 2 lanes, batches 0 to 3 go to lanes 0, 1, 0
                // and 1. The batch number goes into the event, so only texts within a batch are
                // equal.
                const std::string event =
                    deviceErrorEvent(outgoing.prefix, int(b % size_t(outgoing.lanes)), b);
                for (size_t i = 0; i < outgoing.batch; ++i) {
                    logTrafficLine("[WS_Tx]", event);
                    parts.add(outgoing.socket, event);
                }
            }
        }
        // Sends the last, partly filled part, which would otherwise be lost with the parts object.
        parts.post();
        batch.clear();
    }
}

void EchoServer::run()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Each thread enters its own id, so that the usage figures can cover the sender as well.
        m_threadIds.push_back(systemThreadId());
    }
    if (m_log) m_sender = std::thread([this] { sendLoop(); });
    // Same server name and mode as the bridge's server.
    QWebSocketServer server(QStringLiteral("VXQD"), QWebSocketServer::NonSecureMode);
    // The server is created on this thread, so its sockets and their handlers belong here too. The
    // system chooses the port.
    const bool listening = server.listen(QHostAddress::LocalHost, 0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_port = listening ? server.serverPort() : 0;
        m_error = listening ? std::string() : server.errorString().toStdString();
        m_done = true;
    }
    m_started.notify_all();
    if (listening) {
        connect(&server, &QWebSocketServer::newConnection, &server, [this, &server] {
            QWebSocket* socket = server.nextPendingConnection();
            if (socket == nullptr) return;
            // The socket is still emitting its signal at this point, so it is deleted later, from
            // the event loop.
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QWebSocket::textMessageReceived, socket,
                    [this, socket](const QString& text) { received(socket, text); });
        });
        exec();
        server.close();
    }
    // Also needed when listening failed: destroying a std::thread that is still joinable ends the
    // whole program.
    if (m_sender.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_sendMutex);
            m_stopSending = true;
        }
        m_sendWake.notify_one();
        m_sender.join();
    }
}
