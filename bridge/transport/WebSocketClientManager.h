// The client role's transport: one Qt WebSocket connection to the server URL,
// its events re-emitted. Lives on the main thread; other threads use only the
// *InThread slots, isConnected() and the hand-over to eventOutlet().
#pragma once

#include <atomic>

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "transport/HandOver.h"
#include "transport/PeerBacklog.h"

class QWebSocket;

class WebSocketClientManager : public QObject {
    Q_OBJECT

public:
    explicit WebSocketClientManager(QObject* parent = nullptr);
    ~WebSocketClientManager() override;

    bool running() const;
    QString url() const;
    void setUrl(const QString& url);
    // Whether the socket is connected to the server and takes events (not
    // closing); safe from any thread.
    bool isConnected() const;
    // Where the send thread hands events over: to the server, while connected.
    const EventOutlet& eventOutlet() const { return m_outlet; }
    // Closes the connection for filling the request queue.
    void dropFloodingServer();

signals:
    void signal_connected();
    void signal_disconnected();
    void signal_sendTextMessageResult(bool result);
    void signal_sendBinaryMessageResult(bool result);
    void signal_error(QString errorString);
    void signal_textFrameReceived(QString frame, bool isLastFrame);
    void signal_textMessageReceived(QString message);
    void signal_binaryDataReceived(QByteArray data);

public slots:
    void slot_start();
    void slot_stop();
    void slot_connectedTo(QString url);
    void slot_sendTextMessage(QString message);
    void slot_sendBinaryMessage(QByteArray data);
    void slot_sendDataInThread(QString message);
    void slot_connectedToThread(QString url);
    void slot_stopInThread();

protected slots:
    void slot_connected();
    void slot_disconnected();
    void slot_error(QAbstractSocket::SocketError error);
    void slot_textFrameReceived(QString frame, bool isLastFrame);
    void slot_textMessageReceived(QString message);
    void slot_binaryDataReceived(QByteArray data);

private:
    // False (after the debug line) when the manager is not running.
    bool checkRunning(int line, const char* slot) const;
    // The server is given nothing more and heard no more; false when it
    // was not connected.
    bool markDropped();
    // The server's URL, as the console names it.
    QString serverName() const;
    // Sends to the server while the connection takes events; how many took it.
    int sendToLivePeer(const QString& message);

    bool m_running = false;
    QString m_url;
    std::atomic<bool> m_connected{false};
    QWebSocket* m_socket = nullptr;
    EventOutlet m_outlet;
    PeerBacklog m_backlog;
};
