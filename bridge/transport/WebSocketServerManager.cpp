#include "transport/WebSocketServerManager.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include <QDebug>
#include <QFileInfo>
#include <QMetaObject>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>

#include "core/OverloadDrops.h"
#include "core/PeerLimits.h"
#include "transport/CloseHandshake.h"
#include "transport/ConnectionAcceptor.h"
#include "transport/PeerSocketLimits.h"
#include "transport/PeerSocketOptions.h"

namespace {

void reportRefused(int line, const char* slot, const char* reason)
{
    qDebug().noquote() << QFileInfo(__FILE__).fileName() << line << "Failed to" << slot << reason;
}

}  // namespace

WebSocketServerManager::WebSocketServerManager(QString serverName,
                                               QWebSocketServer::SslMode sslMode, QObject* parent)
    : QObject(parent),
      m_serverName(std::move(serverName)),
      m_sslMode(sslMode),
      m_backlog({[this](QWebSocket* socket) { dropSlow(socket); },
                 [this](QWebSocket* socket, qint64 receiving) { dropIncoming(socket, receiving); }},
                this)
{
    m_outlet = {this, [this](const QString& message) { return sendToLivePeers(message); }};
}

WebSocketServerManager::~WebSocketServerManager()
{
    // The server has no parent, so it is released here, through the event loop.
    if (m_server) {
        m_server->deleteLater();
        m_server = nullptr;
    }
}

QString WebSocketServerManager::clientKey(const QString& ip, int port)
{
    return QString("%1-%2").arg(ip).arg(port);
}

bool WebSocketServerManager::running() const { return m_running; }

// Reads an atomic copy of the table's size, because m_clients itself may only be touched on the
// thread that changes it.
int WebSocketServerManager::GetWebSocket_N() { return m_clientCount.load(); }

int WebSocketServerManager::livePeers() const { return m_backlog.livePeers(); }

bool WebSocketServerManager::isListening() const { return m_acceptor && m_acceptor->isListening(); }

QString WebSocketServerManager::errorString() const
{
    return m_acceptor ? m_acceptor->errorString() : QString();
}

void WebSocketServerManager::setOriginPolicy(OriginPolicy policy)
{
    m_originPolicy = std::move(policy);
}

// Qt reads the verdict as soon as this signal returns, so it has to be set here, within the call;
// a queued connection would answer too late. An authenticator starts out as allowed, which is why
// a refusal must be written explicitly.
void WebSocketServerManager::checkOrigin(QWebSocketCorsAuthenticator* authenticator)
{
    const bool accepted = m_originPolicy.accepts(authenticator->origin());
    authenticator->setAllowed(accepted);
    if (!accepted)
        qDebug().noquote() << "Refused a connection from origin" << authenticator->origin();
}

// ---------------------------------------------------------------- control

void WebSocketServerManager::slot_start(QHostAddress hostAddress, int port)
{
    if (m_running) {
        reportRefused(__LINE__, "slot_start", "it's already running...");
        return;
    }
    if (!m_server) {
        m_server = new QWebSocketServer(m_serverName, m_sslMode, nullptr);
        connect(m_server, &QWebSocketServer::newConnection, this,
                &WebSocketServerManager::slot_newConnection);
        connect(m_server, &QWebSocketServer::closed, this, &WebSocketServerManager::slot_closed);
        connect(m_server, &QWebSocketServer::serverError, this,
                &WebSocketServerManager::slot_serverError);
        connect(m_server, &QWebSocketServer::originAuthenticationRequired, this,
                &WebSocketServerManager::checkOrigin);
        m_acceptor = new ConnectionAcceptor(*m_server);
    }
    m_hostAddress = hostAddress;
    m_port = port;
    m_acceptor->listen(m_hostAddress, static_cast<quint16>(port));
    m_running = true;
}

void WebSocketServerManager::slot_stop()
{
    if (!m_running) {
        reportRefused(__LINE__, "slot_stop", ", it's not running...");
        return;
    }
    m_running = false;
    m_acceptor->close();
    m_server->close();
}

void WebSocketServerManager::slot_stopInThread()
{
    QMetaObject::invokeMethod(this, &WebSocketServerManager::slot_stop, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- sending

QWebSocket* WebSocketServerManager::clientAt(const QString& ip, int port) const
{
    // An unknown, departed or dropped client gives null, and the addressed sends then do nothing.
    return m_clients.value(clientKey(ip, port), nullptr);
}

template <typename Message>
void WebSocketServerManager::sendTo(QWebSocket* socket, const Message& message)
{
    if constexpr (std::is_same_v<Message, QString>)
        socket->sendTextMessage(message);
    else
        socket->sendBinaryMessage(message);
    m_backlog.queued(socket);
}

void WebSocketServerManager::slot_sendData(QString ip, int port, QString message)
{
    if (QWebSocket* socket = clientAt(ip, port)) sendTo(socket, message);
}

void WebSocketServerManager::slot_sendData(QString ip, int port, QByteArray data)
{
    if (QWebSocket* socket = clientAt(ip, port)) sendTo(socket, data);
}

// A broadcast walks a copy: a client that is dropped leaves m_clients.
template <typename Message>
int WebSocketServerManager::sendToLivePeers(const Message& message)
{
    int taken = 0;
    const QList<QWebSocket*> sockets = m_clients.values();
    for (QWebSocket* socket : sockets) {
        if (!isLive(socket)) continue;
        sendTo(socket, message);
        ++taken;
    }
    return taken;
}

void WebSocketServerManager::slot_sendData(QString message) { sendToLivePeers(message); }

void WebSocketServerManager::slot_sendData(QByteArray data) { sendToLivePeers(data); }

void WebSocketServerManager::slot_sendDataInThread(QString message)
{
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            try {
                slot_sendData(message);
            } catch (const std::bad_alloc&) {
                noteOutOfMemory(Dropped::Event);
            }
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- clients

void WebSocketServerManager::updateCount() { m_clientCount.store(m_clients.size()); }

QWebSocket* WebSocketServerManager::senderSocket() const
{
    // sender() is valid only while a slot runs because of a signal, so the handlers ask for it
    // first and give up on null, as after a plain call.
    return qobject_cast<QWebSocket*>(sender());
}

WebSocketServerManager::Peer WebSocketServerManager::peerOf(QWebSocket* socket) const
{
    // Looked up first: the socket's address is made into a text only when
    // the peer is not known, not for every message.
    const auto known = m_peers.constFind(socket);
    if (known != m_peers.cend()) return *known;
    return Peer{socket->peerAddress().toString(), socket->peerPort()};
}

void WebSocketServerManager::slot_newConnection()
{
    QWebSocket* socket = m_server->nextPendingConnection();
    if (!socket) return;
    m_acceptor->takeUpgraded(*socket);
    limitIncoming(*socket);
    sendWithoutDelay(*socket, *m_server);
    receiveInSmallReads(*socket, *m_server);
    closehandshake::watchCloses(*socket, *m_server);
    const Peer peer{socket->peerAddress().toString(), socket->peerPort()};
    if (m_peers.size() >= peerlimits::kMaxConnections) {
        refuse(socket, peer);
        return;
    }
    connect(socket, &QWebSocket::disconnected, this, &WebSocketServerManager::slot_disconnected);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &WebSocketServerManager::slot_error);
    connect(socket, &QWebSocket::textMessageReceived, this,
            &WebSocketServerManager::slot_textMessageReceived);
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            &WebSocketServerManager::slot_binaryReceived);
    m_peers.insert(socket, peer);
    m_clients.insert(clientKey(peer.ip, peer.port), socket);
    m_backlog.watch(socket, tcpSocketOf(*socket, *m_server));
    updateCount();
    qDebug().noquote() << QFileInfo(__FILE__).fileName() << __LINE__ << peer.ip << peer.port;
    emit signal_conncted(peer.ip, peer.port);
}

// A connection past the bound is never a client: it only hears why.
void WebSocketServerManager::refuse(QWebSocket* socket, const Peer& peer)
{
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    refuseConnection(*socket, clientKey(peer.ip, peer.port), m_peers.size());
}

// Removes the entry of this very socket (a later connection from the same
// address and port keeps its own).
void WebSocketServerManager::removeClientEntries(QWebSocket* socket)
{
    const auto known = m_peers.constFind(socket);
    if (known != m_peers.cend()) {
        const auto entry = m_clients.find(clientKey(known->ip, known->port));
        if (entry != m_clients.end() && entry.value() == socket) m_clients.erase(entry);
    }
    updateCount();
}

void WebSocketServerManager::forgetClient(QWebSocket* socket)
{
    m_backlog.forget(socket);
    removeClientEntries(socket);
    m_peers.remove(socket);
    socket->deleteLater();
}

// A dropped client is forgotten for good once its connection ends.
void WebSocketServerManager::markDropped(QWebSocket* socket)
{
    removeClientEntries(socket);
    m_backlog.markClosing(socket);
}

bool WebSocketServerManager::isLive(QWebSocket* socket) const { return m_backlog.isLive(socket); }

void WebSocketServerManager::dropSlow(QWebSocket* socket)
{
    const Peer peer = peerOf(socket);
    markDropped(socket);
    dropSlowPeer(*socket, clientKey(peer.ip, peer.port));
}

void WebSocketServerManager::dropIncoming(QWebSocket* socket, qint64 receiving)
{
    const Peer peer = peerOf(socket);
    markDropped(socket);
    dropIncomingPeer(*socket, clientKey(peer.ip, peer.port), receiving);
}

void WebSocketServerManager::dropFloodingClient(const QString& key)
{
    QWebSocket* socket = m_clients.value(key, nullptr);
    if (!socket || !isLive(socket)) return;
    markDropped(socket);
    dropFloodingPeer(*socket, key);
}

void WebSocketServerManager::slot_disconnected()
{
    qDebug().noquote() << "slot_disconnected";
    QWebSocket* socket = senderSocket();
    if (!socket) return;
    qDebug().noquote() << "slot_disconnected" << socket->peerAddress().toString();
    const Peer peer = peerOf(socket);
    // Comes before forgetClient, so a directly connected handler still finds the client in the
    // count, unless it was dropped or the server closed earlier.
    emit signal_disconncted(peer.ip, peer.port);
    forgetClient(socket);
}

void WebSocketServerManager::slot_error(QAbstractSocket::SocketError)
{
    QWebSocket* socket = senderSocket();
    if (!socket) return;
    const Peer peer = peerOf(socket);
    // Only reports; the client stays in the tables until its disconnected signal.
    emit signal_error(peer.ip, peer.port, socket->errorString());
}

void WebSocketServerManager::slot_textFrameReceived(QString frame, bool isLastFrame)
{
    QWebSocket* socket = senderSocket();
    if (!socket) return;
    qDebug().noquote() << frame << (isLastFrame ? "true" : "false");
    const Peer peer = peerOf(socket);
    emit signal_textFrameReceived(peer.ip, peer.port, frame, isLastFrame);
}

void WebSocketServerManager::slot_textMessageReceived(QString message)
{
    QWebSocket* socket = senderSocket();
    if (!socket || !isLive(socket)) return;
    const Peer peer = peerOf(socket);
    emit signal_textMessageReceived(peer.ip, peer.port, message);
}

void WebSocketServerManager::slot_binaryReceived(QByteArray data)
{
    QWebSocket* socket = senderSocket();
    if (!socket) return;
    const Peer peer = peerOf(socket);
    emit signal_binaryDataReceived(peer.ip, peer.port, data);
}

// ---------------------------------------------------------------- server events

void WebSocketServerManager::slot_closed()
{
    const QList<QWebSocket*> sockets = m_clients.values();
    m_clients.clear();
    updateCount();
    for (QWebSocket* socket : sockets) m_backlog.markClosing(socket);
    for (QWebSocket* socket : sockets)
        closehandshake::closePeer(*socket, QWebSocketProtocol::CloseCodeNormal, QString());
    emit signal_close();
}

void WebSocketServerManager::slot_serverError(QWebSocketProtocol::CloseCode closeCode)
{
    // A server error has no peer to name: it is only logged.
    qDebug().noquote() << QFileInfo(__FILE__).fileName() << __LINE__ << "slot_serverError"
                       << static_cast<int>(closeCode) << errorString();
}
