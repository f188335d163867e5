// The server role's transport: one Qt WebSocket server, its clients kept by
// "address-port", their events re-emitted with the peer's address and port.
// Lives on the main thread; other threads use only the *InThread slots,
// GetWebSocket_N(), livePeers() and the hand-over to eventOutlet().
#pragma once

#include <atomic>

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebSocketProtocol>
#include <QWebSocketServer>

#include "transport/HandOver.h"
#include "transport/OriginPolicy.h"
#include "transport/PeerBacklog.h"

class ConnectionAcceptor;
class QWebSocket;
class QWebSocketCorsAuthenticator;

class WebSocketServerManager : public QObject {
    Q_OBJECT

public:
    WebSocketServerManager(QString serverName, QWebSocketServer::SslMode sslMode,
                           QObject* parent = nullptr);
    ~WebSocketServerManager() override;

    bool running() const;
    // Connected clients; safe from any thread.
    int GetWebSocket_N();
    // Clients that take events (not closing); safe from any thread.
    int livePeers() const;
    // Where the send thread hands events over: to every live client.
    const EventOutlet& eventOutlet() const { return m_outlet; }
    // Whether the last slot_start got the server listening, and why not.
    bool isListening() const;
    QString errorString() const;
    // Browser origins accepted from the next handshake on.
    void setOriginPolicy(OriginPolicy policy);
    // The name of a client: "address-port".
    static QString clientKey(const QString& ip, int port);
    // Closes the client of that name for filling the request queue.
    void dropFloodingClient(const QString& key);

signals:
    void signal_conncted(QString ip, int port);
    void signal_disconncted(QString ip, int port);
    void signal_sendTextMessageResult(QString ip, uint port, bool result);
    void signal_sendBinaryMessageResult(QString ip, uint port, bool result);
    void signal_error(QString ip, uint port, QString errorString);
    void signal_textFrameReceived(QString ip, uint port, QString frame, bool isLastFrame);
    void signal_textMessageReceived(QString ip, uint port, QString message);
    void signal_binaryDataReceived(QString ip, int port, QByteArray data);
    void signal_close();

public slots:
    void slot_start(QHostAddress hostAddress = QHostAddress::Any, int port = 10080);
    void slot_stop();
    void slot_sendData(QString ip, int port, QString message);
    void slot_sendData(QString ip, int port, QByteArray data);
    void slot_sendData(QString message);
    void slot_sendData(QByteArray data);
    void slot_sendDataInThread(QString message);
    void slot_stopInThread();

protected slots:
    void slot_newConnection();
    void slot_serverError(QWebSocketProtocol::CloseCode closeCode);
    void slot_closed();
    void slot_disconnected();
    void slot_error(QAbstractSocket::SocketError error);
    void slot_textFrameReceived(QString frame, bool isLastFrame);
    void slot_textMessageReceived(QString message);
    void slot_binaryReceived(QByteArray data);

private:
    struct Peer {
        QString ip;
        quint16 port = 0;
    };

    // The client socket that sent the current signal, or null.
    QWebSocket* senderSocket() const;
    // The peer as it was when it connected (a closed socket forgets it).
    Peer peerOf(QWebSocket* socket) const;
    QWebSocket* clientAt(const QString& ip, int port) const;
    void refuse(QWebSocket* socket, const Peer& peer);
    void removeClientEntries(QWebSocket* socket);
    void forgetClient(QWebSocket* socket);
    // Whether the client takes events and is heard (not closing or dropped).
    bool isLive(QWebSocket* socket) const;
    // The client gets nothing more and no longer counts among the clients.
    void markDropped(QWebSocket* socket);
    // Sends to every live client; how many.
    template <typename Message>
    int sendToLivePeers(const Message& message);
    void dropSlow(QWebSocket* socket);
    void dropIncoming(QWebSocket* socket, qint64 receiving);
    // Sends to one client, then checks what it leaves unsent.
    template <typename Message>
    void sendTo(QWebSocket* socket, const Message& message);
    void checkOrigin(QWebSocketCorsAuthenticator* authenticator);
    void updateCount();

    QString m_serverName;
    QWebSocketServer::SslMode m_sslMode;
    bool m_running = false;
    QWebSocketServer* m_server = nullptr;
    QHash<QString, QWebSocket*> m_clients;
    QHostAddress m_hostAddress;
    int m_port = 0;
    QHash<QWebSocket*, Peer> m_peers;
    OriginPolicy m_originPolicy;
    std::atomic<int> m_clientCount{0};
    // Created with m_server, a child of it.
    ConnectionAcceptor* m_acceptor = nullptr;
    EventOutlet m_outlet;
    PeerBacklog m_backlog;
};
