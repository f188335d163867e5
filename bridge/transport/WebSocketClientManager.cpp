#include "transport/WebSocketClientManager.h"

#include <new>

#include <QDebug>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>
#include <QWebSocket>

#include "core/OverloadDrops.h"
#include "transport/CloseHandshake.h"
#include "transport/PeerSocketLimits.h"
#include "transport/PeerSocketOptions.h"

namespace {

QString sourceName() { return QFileInfo(__FILE__).fileName(); }

}  // namespace

WebSocketClientManager::WebSocketClientManager(QObject* parent)
    : QObject(parent),
      m_backlog({[this](QWebSocket*) {
                     if (markDropped()) dropSlowPeer(*m_socket, serverName());
                 },
                 [this](QWebSocket*, qint64 receiving) {
                     if (markDropped()) dropIncomingPeer(*m_socket, serverName(), receiving);
                 }},
                this)
{
    m_outlet = {this, [this](const QString& message) { return sendToLivePeer(message); }};
}

WebSocketClientManager::~WebSocketClientManager()
{
    // The socket was created without a parent, so nothing else deletes it. deleteLater leaves the
    // deletion to the event loop, after any socket signal still being handled.
    if (m_socket) {
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

bool WebSocketClientManager::running() const { return m_running; }

QString WebSocketClientManager::url() const { return m_url; }

void WebSocketClientManager::setUrl(const QString& url) { m_url = url; }

bool WebSocketClientManager::isConnected() const { return m_connected.load(); }

// Guards the slots that use m_socket. m_running becomes true only after the socket exists, and the
// socket is kept until destruction, so passing this check also means that m_socket is not null.
// The caller passes its own line number so that the log names the refused call.
bool WebSocketClientManager::checkRunning(int line, const char* slot) const
{
    if (m_running) return true;
    qDebug().noquote() << sourceName() << line << "Failed to" << slot << ", it's not running...";
    return false;
}

// ---------------------------------------------------------------- control

void WebSocketClientManager::slot_start()
{
    if (m_running) {
        qDebug().noquote() << sourceName() << __LINE__ << "Failed to"
                           << "slot_start"
                           << "it's already running...";
        return;
    }
    if (!m_socket) {
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr);
        connect(m_socket, &QWebSocket::connected, this, &WebSocketClientManager::slot_connected);
        connect(m_socket, &QWebSocket::disconnected, this,
                &WebSocketClientManager::slot_disconnected);
        connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                &WebSocketClientManager::slot_error);
        connect(m_socket, &QWebSocket::textFrameReceived, this,
                &WebSocketClientManager::slot_textFrameReceived);
        connect(m_socket, &QWebSocket::textMessageReceived, this,
                &WebSocketClientManager::slot_textMessageReceived);
        connect(m_socket, &QWebSocket::binaryMessageReceived, this,
                &WebSocketClientManager::slot_binaryDataReceived);
        // A closing connection takes nothing more.
        connect(m_socket, &QWebSocket::stateChanged, this,
                [this](QAbstractSocket::SocketState state) {
                    if (state == QAbstractSocket::ClosingState) m_connected = false;
                });
        limitIncoming(*m_socket);
        closehandshake::watchCloses(*m_socket, *m_socket);
    }
    m_running = true;
}

void WebSocketClientManager::slot_stop()
{
    if (!checkRunning(__LINE__, "slot_stop")) return;
    m_running = false;
    closehandshake::closePeer(*m_socket, QWebSocketProtocol::CloseCodeNormal, QString());
}

void WebSocketClientManager::slot_connectedTo(QString url)
{
    if (!checkRunning(__LINE__, "slot_connectedTo")) return;
    // Returns before the connection is made; the outcome arrives later in slot_connected or
    // slot_error.
    m_socket->open(QUrl(url, QUrl::TolerantMode));
}

void WebSocketClientManager::slot_sendTextMessage(QString message)
{
    if (!checkRunning(__LINE__, "slot_sendTextMessage")) return;
    m_socket->sendTextMessage(message);
    m_backlog.queued(m_socket);
    emit signal_sendTextMessageResult(true);
}

void WebSocketClientManager::slot_sendBinaryMessage(QByteArray data)
{
    if (!checkRunning(__LINE__, "slot_sendBinaryMessage")) return;
    m_socket->sendBinaryMessage(data);
    m_backlog.queued(m_socket);
    emit signal_sendBinaryMessageResult(true);
}

QString WebSocketClientManager::serverName() const { return m_socket->requestUrl().toString(); }

// Events wait on the send queue (bounded) until the next connection.
bool WebSocketClientManager::markDropped()
{
    if (!m_socket || !m_connected.load()) return false;
    m_connected = false;
    m_backlog.markClosing(m_socket);
    return true;
}

void WebSocketClientManager::dropFloodingServer()
{
    if (markDropped()) dropFloodingPeer(*m_socket, serverName());
}

int WebSocketClientManager::sendToLivePeer(const QString& message)
{
    if (!m_running || !m_connected.load()) return 0;
    slot_sendTextMessage(message);
    return 1;
}

void WebSocketClientManager::slot_sendDataInThread(QString message)
{
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            try {
                slot_sendTextMessage(message);
            } catch (const std::bad_alloc&) {
                noteOutOfMemory(Dropped::Event);
            }
        },
        Qt::QueuedConnection);
}

void WebSocketClientManager::slot_connectedToThread(QString url)
{
    QMetaObject::invokeMethod(
        this, [this, url] { slot_connectedTo(url); }, Qt::QueuedConnection);
}

void WebSocketClientManager::slot_stopInThread()
{
    QMetaObject::invokeMethod(this, &WebSocketClientManager::slot_stop, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- socket events

void WebSocketClientManager::slot_connected()
{
    m_connected = true;
    m_backlog.watch(m_socket, tcpSocketOf(*m_socket, *m_socket));
    sendWithoutDelay(*m_socket, *m_socket);
    receiveInSmallReads(*m_socket, *m_socket);
    qDebug().noquote() << sourceName() << __LINE__ << "connected";
    emit signal_connected();
}

void WebSocketClientManager::slot_disconnected()
{
    m_connected = false;
    m_backlog.forget(m_socket);
    qDebug().noquote() << sourceName() << __LINE__ << "disconnected";
    emit signal_disconnected();
}

void WebSocketClientManager::slot_error(QAbstractSocket::SocketError error)
{
    qDebug().noquote() << sourceName() << __LINE__ << static_cast<int>(error)
                       << m_socket->errorString();
    emit signal_error(m_socket->errorString());
}

void WebSocketClientManager::slot_textFrameReceived(QString frame, bool isLastFrame)
{
    emit signal_textFrameReceived(frame, isLastFrame);
}

// A dropped connection is heard no more.
void WebSocketClientManager::slot_textMessageReceived(QString message)
{
    if (!m_connected.load()) return;
    emit signal_textMessageReceived(message);
}

void WebSocketClientManager::slot_binaryDataReceived(QByteArray data)
{
    emit signal_binaryDataReceived(data);
}
