// What the bridge holds for its peer connections, and the bounds of
// PeerLimits.h on it: the bytes not yet written to each connection (events,
// greetings, the pongs and close frames Qt writes itself) and the bytes of the
// messages each peer has not finished sending. They are counted where they
// are queued (after a send, after a read) and by a short timer over all; the
// owner closes the connections the bounds pick, saying why. It also keeps
// which connections are live (take events) and publishes their room to the
// send thread. Lives on the main thread with the connections.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;
class QWebSocket;

class PeerBacklog : public QObject {
public:
    // How the owner closes a connection, once it has said why.
    struct Closes {
        std::function<void(QWebSocket*)> tooSlow;
        std::function<void(QWebSocket*, std::int64_t receiving)> tooMuchIncoming;
    };

    PeerBacklog(Closes closes, QObject* parent);

    // A connection from its first frame on; tcp is its TCP socket (null when
    // it was not found: its reads are then counted by the timer only).
    void watch(QWebSocket* socket, QTcpSocket* tcp);
    // Once its connection has ended.
    void forget(QWebSocket* socket);
    // It takes no more events: closing, or dropped. What it received no
    // longer counts: it is read no more and goes with the connection.
    void markClosing(QWebSocket* socket);
    bool isLive(QWebSocket* socket) const;
    // Safe from any thread.
    int livePeers() const { return m_live.load(); }
    // After bytes were queued on socket.
    void queued(QWebSocket* socket);

private:
    struct Held {
        QPointer<QTcpSocket> tcp;
        std::int64_t unsent = 0;     // as last counted
        std::int64_t receiving = 0;  // read, not yet taken as frames
        std::int64_t fragments = 0;  // frames of a message not yet finished
        std::int64_t tookAtMs = 0;   // last took bytes, or got its first unsent ones
        bool live = true;
    };

    static std::int64_t unsentOf(const Held& held);
    static std::int64_t receivingOf(const Held& held);
    void recount(QWebSocket* socket, Held& held);
    void recountUnsent(QWebSocket* socket, Held& held);
    void recountReceiving(Held& held);
    void addFragment(QWebSocket* socket, std::int64_t bytes, bool last);
    void taken(QWebSocket* socket);
    void afterRead(QWebSocket* socket);
    void tick();
    void publish() const;

    // The bounds, each checked where what it bounds may have grown.
    void checkUnsent(QWebSocket* socket);
    void checkUnsentTotal();
    void checkReceivingTotal();
    void checkStalledReaders();

    // The sockets held that pass the test, the one holding most first.
    std::vector<QWebSocket*> sorted(const std::function<bool(const Held&)>& test,
                                    const std::function<std::int64_t(const Held&)>& key) const;

    Closes m_closes;
    QHash<QWebSocket*, Held> m_held;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::int64_t m_unsentAll = 0;
    std::int64_t m_unsentLive = 0;
    std::int64_t m_receivingAll = 0;
    std::atomic<int> m_live{0};
};
