// The control socket of the simulated platform libraries, over a real socket.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include <ControlSocket.h>

namespace {

int connectTo(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

void sendText(int fd, const std::string& text)
{
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Reads until `lines` newlines have arrived.
std::string readLines(int fd, int lines)
{
    std::string text;
    char c;
    while (lines > 0 && ::read(fd, &c, 1) == 1) {
        text += c;
        if (c == '\n') --lines;
    }
    return text;
}

}  // namespace

TEST(ControlSocket, AnswersEachLineAndOutlivesAPeerThatLeftBeforeItsReply)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("control.sock")).toStdString();

    // "wait" is answered only once the peer that asked has gone.
    std::mutex mutex;
    std::condition_variable changed;
    bool peerGone = false;
    controlsocket::Server server;
    ASSERT_TRUE(server.start(path, [&](const std::string& line) {
        if (line == "wait") {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return peerGone; });
        }
        return "re:" + line;
    }));

    int first = connectTo(path);
    ASSERT_GE(first, 0);
    sendText(first, "a\nb");
    sendText(first, "\n");
    EXPECT_EQ(readLines(first, 2), "re:a\nre:b\n");

    int leaving = connectTo(path);
    ASSERT_GE(leaving, 0);
    sendText(leaving, "wait\n");
    ::close(leaving);
    {
        std::lock_guard<std::mutex> lock(mutex);
        peerGone = true;
    }
    changed.notify_all();

    // The reply to the peer that left went nowhere; this process and the
    // server are still there.
    sendText(first, "c\n");
    EXPECT_EQ(readLines(first, 1), "re:c\n");
    ::close(first);
    server.stop();
    EXPECT_LT(connectTo(path), 0);
}
