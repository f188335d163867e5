#include "transport/CloseHandshake.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <unordered_set>

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include "core/PeerLimits.h"
#include "transport/PeerSocketOptions.h"

namespace closehandshake {

namespace {

// Marks on the connection's TCP socket (a client's QWebSocket makes a new
// one per connection).
const char* const kBridgeCloses = "closeHandshake.bridgeCloses";
const char* const kTakenOver = "closeHandshake.takenOver";
// On the QWebSocket: the object whose descendants hold its TCP socket.
const char* const kOwner = "closeHandshake.tcpOwner";

constexpr int kMaxControlPayload = 125;
// Header, masking key and payload of the longest close frame.
constexpr int kLongestCloseFrame = 2 + 4 + kMaxControlPayload;

bool validCloseCode(unsigned code)
{
    // 1012 to 1014 were registered after the RFC (1013: try again later).
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
           (code >= 3000 && code <= 4999);
}

bool isCloseFrameAt(const QByteArray& bytes, int start, int payload, bool masked)
{
    const auto byte = [&bytes](int i) { return static_cast<unsigned char>(bytes[i]); };
    if (byte(start) != 0x88) return false;  // FIN and the close opcode
    if (byte(start + 1) != ((masked ? 0x80u : 0u) | static_cast<unsigned>(payload))) return false;
    if (payload == 0) return true;
    if (payload == 1) return false;
    const int data = start + 2 + (masked ? 4 : 0);
    const auto plain = [&](int i) {
        return masked ? byte(data + i) ^ byte(start + 2 + i % 4) : byte(data + i);
    };
    return validCloseCode(plain(0) << 8 | plain(1));
}

// Closes Qt makes itself because of what the peer sent.
bool closesForThePeer(QWebSocketProtocol::CloseCode code)
{
    return code == QWebSocketProtocol::CloseCodeTooMuchData ||
           code == QWebSocketProtocol::CloseCodeProtocolError ||
           code == QWebSocketProtocol::CloseCodeWrongDatatype;
}

class Handshake;
std::unordered_set<Handshake*>& underWay()
{
    static std::unordered_set<Handshake*> handshakes;
    return handshakes;
}
QEventLoop* waiting = nullptr;

// Holds the connection on a second descriptor of its own while Qt writes out
// what is left, its close frame last, and closes its descriptor.
class Handshake : public QObject {
public:
    Handshake(QTcpSocket* qtSide, int descriptor) : m_qtSide(qtSide)
    {
        underWay().insert(this);
        if (!m_rest.setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState,
                                        QIODevice::ReadOnly)) {
            ::close(descriptor);
            QTimer::singleShot(0, this, [this] { finish(); });
            return;
        }
        connect(&m_rest, &QTcpSocket::readyRead, this, [this] { discard(); });
        connect(&m_rest, &QTcpSocket::disconnected, this, [this] { finish(); });
        connect(qtSide, &QTcpSocket::disconnected, this, [this] { frameOut(); });
        connect(qtSide, &QObject::destroyed, this, [this] { frameOut(); });
        // A peer that takes nothing never gets the frame: cut it.
        QTimer::singleShot(peerlimits::kSlowPeerGraceMs, this, [this] {
            if (m_qtSide && m_qtSide->state() != QAbstractSocket::UnconnectedState) {
                m_qtSide->abort();
                m_rest.abort();
                finish();
            }
        });
        if (qtSide->state() == QAbstractSocket::UnconnectedState) frameOut();
    }

    ~Handshake() override { leave(); }

private:
    void discard()
    {
        m_tail += m_rest.readAll();
        if (m_tail.size() > kLongestCloseFrame)
            m_tail.remove(0, m_tail.size() - kLongestCloseFrame);
        if (endsWithCloseFrame(m_tail)) answered();
    }

    // The peer's close, or bytes that look like one in the middle of what it
    // sends: our side ends once the frame is out, and what comes after is
    // still read until the peer ends its side, so that it gets no reset.
    void answered()
    {
        m_answered = true;
        if (m_graceStarted) ::shutdown(static_cast<int>(m_rest.socketDescriptor()), SHUT_WR);
    }

    void frameOut()
    {
        if (m_graceStarted) return;
        m_graceStarted = true;
        if (m_answered) answered();
        QTimer::singleShot(kGraceMs, this, [this] { finish(); });
    }

    void finish()
    {
        if (m_finished) return;
        m_finished = true;
        m_rest.readAll();  // unread bytes would turn the close into a reset
        m_rest.close();
        leave();
        deleteLater();
    }

    void leave()
    {
        underWay().erase(this);
        if (waiting && underWay().empty()) waiting->quit();
    }

    QPointer<QTcpSocket> m_qtSide;
    QTcpSocket m_rest;
    QByteArray m_tail;
    bool m_graceStarted = false;
    bool m_answered = false;
    bool m_finished = false;
};

// Runs while Qt closes: its close frame is written, its TCP socket still open.
void takeOver(QWebSocket& socket, QObject& owner)
{
    QTcpSocket* const tcp = tcpSocketOf(socket, owner);
    if (!tcp || tcp->property(kTakenOver).toBool()) return;
    tcp->setProperty(kTakenOver, true);
    if (!tcp->property(kBridgeCloses).toBool() && !closesForThePeer(socket.closeCode())) return;
    if (tcp->state() != QAbstractSocket::ConnectedState || tcp->socketDescriptor() < 0) return;
    // A copy of its own, closed on exec like Qt's.
    const int descriptor = ::fcntl(static_cast<int>(tcp->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (descriptor >= 0) new Handshake(tcp, descriptor);
}

}  // namespace

void watchCloses(QWebSocket& socket, QObject& tcpOwner)
{
    QWebSocket* const target = &socket;
    QPointer<QObject> owner(&tcpOwner);
    target->setProperty(kOwner, QVariant::fromValue(owner.data()));
    QObject::connect(
        target, &QWebSocket::aboutToClose, target,
        [target, owner] {
            if (owner) takeOver(*target, *owner);
        },
        Qt::DirectConnection);
}

void closePeer(QWebSocket& socket, QWebSocketProtocol::CloseCode code, const QString& reason)
{
    QObject* const owner = socket.property(kOwner).value<QObject*>();
    if (QTcpSocket* const tcp = owner ? tcpSocketOf(socket, *owner) : nullptr)
        tcp->setProperty(kBridgeCloses, true);
    socket.close(code, reason);
}

void waitForHandshakes(int maxMs)
{
    // A close may still be on its way (the server's "closed" is queued).
    QCoreApplication::sendPostedEvents();
    if (underWay().empty()) return;
    QEventLoop loop;
    waiting = &loop;
    QTimer::singleShot(maxMs, &loop, &QEventLoop::quit);
    loop.exec();
    waiting = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int handshakesUnderWay() { return static_cast<int>(underWay().size()); }

bool endsWithCloseFrame(const QByteArray& received)
{
    for (int payload = 0; payload <= kMaxControlPayload; ++payload) {
        for (const bool masked : {true, false}) {
            const int start = received.size() - (2 + (masked ? 4 : 0) + payload);
            if (start >= 0 && isCloseFrameAt(received, start, payload, masked)) return true;
        }
    }
    return false;
}

}  // namespace closehandshake
