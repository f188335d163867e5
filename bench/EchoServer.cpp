#include "EchoServer.h"

#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

#include "TrafficLogger.h"

EchoServer::EchoServer(bool logEachMessage) : m_log(logEachMessage) {}

EchoServer::~EchoServer()
{
    quit();
    wait();
}

bool EchoServer::startListening(std::string& why)
{
    start();
    std::unique_lock<std::mutex> lock(m_mutex);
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
    arrivals.swap(m_arrivals);
    return arrivals;
}

void EchoServer::arrived(TimePoint at)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording) m_arrivals.push_back(at);
}

void EchoServer::run()
{
    // Same server name and mode as the bridge's server.
    QWebSocketServer server(QStringLiteral("VXQD"), QWebSocketServer::NonSecureMode);
    const bool listening = server.listen(QHostAddress::LocalHost, 0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_port = listening ? server.serverPort() : 0;
        m_error = listening ? std::string() : server.errorString().toStdString();
        m_done = true;
    }
    m_started.notify_all();
    if (!listening) return;

    connect(&server, &QWebSocketServer::newConnection, &server, [this, &server] {
        QWebSocket* socket = server.nextPendingConnection();
        if (socket == nullptr) return;
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QWebSocket::textMessageReceived, socket,
                [this, socket](const QString& text) {
                    arrived(Clock::now());
                    if (m_log) logTrafficLine("[WS_Rx]", text.toStdString());
                    socket->sendTextMessage(text);
                });
    });
    exec();
    server.close();
}
