/*
 * Connects two WebSocket clients to a server in the same process and reads the low-delay option
 * from the TCP sockets beneath them. sendWithoutDelay is then applied to one accepted socket and
 * one client, and the other connection must stay unchanged each time.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

#include "transport/PeerSocketOptions.h"

namespace {

int lowDelayOf(QTcpSocket* tcp)
{
    return tcp->socketOption(QAbstractSocket::LowDelayOption).toInt();
}

// The low-delay option of every TCP socket under owner, by peer port.
std::vector<std::pair<quint16, int>> optionsUnder(const QObject& owner)
{
    std::vector<std::pair<quint16, int>> options;
    // findChildren searches the whole object tree, so it finds TCP sockets nested below the
    // WebSocket objects, which don't expose them.
    for (QTcpSocket* tcp : owner.findChildren<QTcpSocket*>())
        options.emplace_back(tcp->peerPort(), lowDelayOf(tcp));
    return options;
}

}  // namespace

// Two clients of one server: the option reaches the TCP socket of the one
// accepted socket it is set for, and of a client socket.
TEST(PeerSocketOptions, LowDelayReachesTheTcpSocketOfThatConnectionOnly)
{
    // QCoreApplication keeps a reference to argc and uses argv, so both must outlive it.
    static int argc = 1;
    static char name[] = "unit_tests";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    std::vector<QWebSocket*> accepted;
    QObject::connect(&server, &QWebSocketServer::newConnection,
                     [&] { accepted.push_back(server.nextPendingConnection()); });
    QWebSocket first, second;
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort()));
    first.open(url);
    second.open(url);
    QEventLoop loop;
    QTimer poll;
    // Connecting needs a running event loop. The poll ends it once both sides are ready, and the
    // five-second timer ends it otherwise, leaving the assertions below to report the failure.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (accepted.size() == 2 && first.state() == QAbstractSocket::ConnectedState &&
            second.state() == QAbstractSocket::ConnectedState)
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(accepted.size(), 2u);
    ASSERT_EQ(first.state(), QAbstractSocket::ConnectedState);

    for (const auto& [port, option] : optionsUnder(server)) EXPECT_EQ(option, 0) << port;
    sendWithoutDelay(*accepted[0], server);
    const auto options = optionsUnder(server);
    ASSERT_EQ(options.size(), 2u);
    // Sockets are matched by peer port because neither the child order nor the order of acceptance
    // says which client is which.
    for (const auto& [port, option] : options)
        EXPECT_EQ(option, port == accepted[0]->peerPort() ? 1 : 0) << port;

    sendWithoutDelay(first, first);
    EXPECT_EQ(optionsUnder(first),
              (std::vector<std::pair<quint16, int>>{{server.serverPort(), 1}}));
    EXPECT_EQ(optionsUnder(second),
              (std::vector<std::pair<quint16, int>>{{server.serverPort(), 0}}));
    // Deleted while the server, their parent, still exists; each one leaves its parent's child
    // list, so none is destroyed twice.
    for (QWebSocket* socket : accepted) delete socket;
}
