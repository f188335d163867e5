/*
 * Every wait here is a nested QEventLoop on the calling thread. Socket signals are delivered
 * inside it: onText stamps and stores the text, and the arrived signal lets a pending waitUntil
 * test its condition again. waitForText builds on waitUntil, and close on pause. Stored texts are
 * only appended, so an index into them keeps its meaning while the peer lives.
 */
#include "BenchPeer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int kStallTickMs = 20;
}

BenchPeer::BenchPeer()
{
    // Room for 524288 texts, so that storing one does not move all the others in the middle of a
    // measured run.
    m_received.reserve(1 << 19);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &BenchPeer::onText);
}

BenchPeer::~BenchPeer() { close(); }

void BenchPeer::onText(const QString& text)
{
    // Taken before the conversion to std::string, which would otherwise count as travel time.
    const TimePoint at = Clock::now();
    m_received.push_back({at, text.toStdString()});
    emit arrived();
}

bool BenchPeer::open(quint16 port, int timeoutMs, std::string& why)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A connection, a refusal or the timer ends the loop; the socket's state afterwards decides
    // the result, not which of them came.
    auto connected = connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
    auto failed = connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    timer.start(timeoutMs);
    loop.exec();
    disconnect(connected);
    disconnect(failed);
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        noDelay();
        return true;
    }
    why = m_socket.errorString().toStdString();
    if (why.empty()) why = "no connection within " + std::to_string(timeoutMs) + " ms";
    // Drops a half-made attempt, so that the next open() starts from an unconnected socket.
    m_socket.abort();
    return false;
}

// The client sends each frame at once: Nagle's rule would hold a frame
// back while an earlier one waits for its (delayed) acknowledgement, and
// that wait would be the client's, not the server's. QWebSocket keeps its
// TCP socket as a child object.
void BenchPeer::noDelay()
{
    for (QTcpSocket* tcp : m_socket.findChildren<QTcpSocket*>())
        tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void BenchPeer::close()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState) return;
    m_socket.close();
    // The closing handshake needs the event loop; abort() then ends whatever is left of the
    // connection.
    pause(50);
    m_socket.abort();
}

void BenchPeer::send(const QString& text) { m_socket.sendTextMessage(text); }

void BenchPeer::flush() { m_socket.flush(); }

bool BenchPeer::waitUntil(const std::function<bool()>& done, int stallMs)
{
    if (done()) return true;
    QEventLoop loop;
    QTimer tick;
    size_t lastCount = m_received.size();
    TimePoint lastProgress = Clock::now();
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (m_received.size() != lastCount) {
            lastCount = m_received.size();
            // The limit is on silence, not on total time. Both arrivals and silence are noticed on
            // a tick, so a stallMs of 1000 ends the wait about 1000 to 1040 ms after the last
            // text.
            lastProgress = Clock::now();
        } else if (microsBetween(lastProgress, Clock::now()) > stallMs * 1000.0) {
            loop.quit();
        }
    });
    auto check = connect(this, &BenchPeer::arrived, &loop, [&] {
        if (done()) loop.quit();
    });
    tick.start(kStallTickMs);
    loop.exec();
    disconnect(check);
    return done();
}

long BenchPeer::waitForText(const std::string& text, size_t& scan, int stallMs)
{
    long found = -1;
    waitUntil(
        [&] {
            // The scan also steps past the match: from 5 with the match at 7 it returns 7 and
            // leaves scan at 8, so the next call can find a later duplicate.
            while (found < 0 && scan < m_received.size()) {
                if (m_received[scan].text == text) found = static_cast<long>(scan);
                ++scan;
            }
            return found >= 0;
        },
        stallMs);
    return found;
}

void BenchPeer::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
