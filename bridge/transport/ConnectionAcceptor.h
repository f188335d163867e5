// The server role's accepting: TCP connections are taken here and handed to
// the QWebSocketServer for their upgrade, so that each stays known by its two
// ends until the QWebSocket made of it is accepted, which is then given its
// TCP socket at once (no search among the server's sockets). The TCP sockets
// held are counted: while they fill the descriptors the bridge may use, new
// connections wait in the system's queue.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

class ConnectionAcceptor : public QObject {
    Q_OBJECT

public:
    // A child of server, as are its TCP server and the TCP sockets.
    explicit ConnectionAcceptor(QWebSocketServer& server);

    // Raises the descriptor limit to what the bound on sockets needs, then
    // listens.
    bool listen(const QHostAddress& address, quint16 port);
    void close();
    bool isListening() const;
    QString errorString() const;

    // Links a QWebSocket the server has just upgraded to its TCP socket (see
    // tcpSocketOf); false when that socket is not known.
    bool takeUpgraded(QWebSocket& socket);

    // TCP sockets held at most (accepted and not yet destroyed), by the
    // bound and the descriptor limit.
    int socketBudget() const;

private:
    bool hasRoom() const;
    void acceptPending();
    void accept(QTcpSocket* tcp);
    void forget(QTcpSocket* tcp, const QString& ends);

    QWebSocketServer& m_server;
    QTcpServer* m_tcpServer;
    // Sockets in their upgrade, by their two ends.
    QHash<QString, QTcpSocket*> m_upgrading;
    int m_held = 0;
    // Descriptors the sockets may use.
    int m_descriptors = 0;
    bool m_paused = false;
    QTimer m_roomCheck;
};
