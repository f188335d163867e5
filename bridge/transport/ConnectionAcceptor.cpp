#include "transport/ConnectionAcceptor.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include "core/PeerLimits.h"
#include "transport/CloseHandshake.h"
#include "transport/DescriptorLimit.h"
#include "transport/PeerSocketOptions.h"

namespace {

// While accepting waits for descriptors that close handshakes hold (they
// end without telling), room is looked for this often.
constexpr int kRoomCheckMs = 50;

// A child of an accepted TCP socket, so that the socket's end is seen
// whatever disconnects its signals (a QWebSocket disconnects them all).
class EndWatch : public QObject {
public:
    EndWatch(QTcpSocket* tcp, std::function<void()> ended) : QObject(tcp), m_ended(std::move(ended))
    {
    }
    ~EndWatch() override { m_ended(); }

private:
    std::function<void()> m_ended;
};

template <typename Socket>
QString endsOf(const Socket& socket)
{
    return QStringLiteral("%1-%2>%3-%4")
        .arg(socket.peerAddress().toString())
        .arg(socket.peerPort())
        .arg(socket.localAddress().toString())
        .arg(socket.localPort());
}

}  // namespace

ConnectionAcceptor::ConnectionAcceptor(QWebSocketServer& server)
    : QObject(&server), m_server(server), m_tcpServer(new QTcpServer(this))
{
    connect(m_tcpServer, &QTcpServer::newConnection, this, &ConnectionAcceptor::acceptPending);
    m_roomCheck.setSingleShot(true);
    m_roomCheck.setInterval(kRoomCheckMs);
    connect(&m_roomCheck, &QTimer::timeout, this, &ConnectionAcceptor::acceptPending);
}

bool ConnectionAcceptor::listen(const QHostAddress& address, quint16 port)
{
    m_descriptors =
        raiseDescriptorLimit(peerlimits::kDescriptorsWanted) - peerlimits::kReservedDescriptors;
    if (socketBudget() < peerlimits::kMaxSockets)
        qDebug().noquote() << QString("The descriptor limit leaves room for %1 connections at "
                                      "a time; more wait to be accepted")
                                  .arg(socketBudget());
    return m_tcpServer->listen(address, port);
}

void ConnectionAcceptor::close() { m_tcpServer->close(); }

bool ConnectionAcceptor::isListening() const { return m_tcpServer->isListening(); }

QString ConnectionAcceptor::errorString() const { return m_tcpServer->errorString(); }

int ConnectionAcceptor::socketBudget() const
{
    return std::min(peerlimits::kMaxSockets, std::max(0, m_descriptors / 2));
}

// Each socket held may come to need a second descriptor for its close
// handshake; those under way hold theirs already.
bool ConnectionAcceptor::hasRoom() const
{
    return m_held < peerlimits::kMaxSockets &&
           2 * m_held + closehandshake::handshakesUnderWay() < m_descriptors;
}

// Connections past the room stay pending in the TCP server, which takes no
// more once its few pending places are full, and wait there.
void ConnectionAcceptor::acceptPending()
{
    while (hasRoom() && m_tcpServer->hasPendingConnections())
        accept(m_tcpServer->nextPendingConnection());
    if (hasRoom()) {
        if (m_paused) {
            m_paused = false;
            m_tcpServer->resumeAccepting();
        }
        return;
    }
    if (!m_paused) {
        m_paused = true;
        m_tcpServer->pauseAccepting();
    }
    m_roomCheck.start();
}

void ConnectionAcceptor::accept(QTcpSocket* tcp)
{
    ++m_held;
    const QString ends = endsOf(*tcp);
    m_upgrading.insert(ends, tcp);
    const QPointer<ConnectionAcceptor> acceptor(this);
    new EndWatch(tcp, [acceptor, tcp, ends] {
        if (acceptor) acceptor->forget(tcp, ends);
    });
    tcp->setReadBufferSize(peerlimits::kMaxHandshakeBytes);
    m_server.handleConnection(tcp);
}

void ConnectionAcceptor::forget(QTcpSocket* tcp, const QString& ends)
{
    // A later connection with the same ends keeps its entry.
    const auto entry = m_upgrading.find(ends);
    if (entry != m_upgrading.end() && entry.value() == tcp) m_upgrading.erase(entry);
    --m_held;
    if (m_paused)
        QMetaObject::invokeMethod(this, &ConnectionAcceptor::acceptPending, Qt::QueuedConnection);
}

bool ConnectionAcceptor::takeUpgraded(QWebSocket& socket)
{
    QTcpSocket* const tcp = m_upgrading.take(endsOf(socket));
    if (!tcp) return false;
    tcp->setReadBufferSize(0);  // the frames' bounds apply from now on
    rememberTcpSocket(socket, *tcp);
    // Neither the server nor the QWebSocket deletes it.
    connect(&socket, &QObject::destroyed, tcp, &QObject::deleteLater);
    return true;
}
