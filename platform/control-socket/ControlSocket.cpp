/*
 * Answers line requests on a Unix socket from one thread. start() prepares the socket and a
 * wake-up pipe, run() polls these and the clients, and serve() gathers each client's bytes until a
 * newline completes a request. stop() makes the loop end, after which run() closes the descriptors
 * and removes the socket file. The clients belong to the serving thread and need no lock.
 */
#include "ControlSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace controlsocket {

namespace {

// A request line longer than this closes the connection.
constexpr size_t kMaxLine = 16u << 20;

// A peer that leaves before its reply must not end the process with SIGPIPE:
// MSG_NOSIGNAL where send has it, SO_NOSIGPIPE on the socket elsewhere (macOS).
#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

void keepSigpipeAway(int fd)
{
#ifdef SO_NOSIGPIPE
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof(on));
#else
    (void)fd;
#endif
}

// send() may take only part of the text, so this loops until all is sent. On an error it gives up
// quietly; serve() notices a lost peer at its next read.
void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::send(fd, text.data() + done, text.size() - done, kSendFlags);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

bool Server::start(const std::string& path, LineHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The path and handler of a second call are ignored while the first thread is still held.
    if (m_thread.joinable()) return true;
    // The NUL must fit too: macOS has 104 bytes here, so the longest path is 103.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) return false;
    m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (m_listen < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    // The mode is set before listen(), so no client can connect under looser permissions. The pipe
    // comes last, so a failure leaves only the socket to close.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(m_listen, 8) != 0 ||
        ::pipe(m_wake) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    // Set before the thread starts, because run() and serve() read them without the lock.
    m_path = path;
    m_handler = std::move(handler);
    m_thread = std::thread(&Server::run, this);
    return true;
}

void Server::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) return;
    // Closing the pipe's write end wakes the thread's poll.
    ::close(m_wake[1]);
    m_wake[1] = -1;
    // From a handler the thread ends once that request is answered.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

void Server::run()
{
    for (;;) {
        // Rebuilt each round, since accepting and serving change the clients. Slot 0 is the pipe,
        // slot 1 the listener and the rest are clients.
        std::vector<pollfd> fds;
        fds.push_back({m_wake[0], POLLIN, 0});
        fds.push_back({m_listen, POLLIN, 0});
        for (auto& client : m_clients) fds.push_back({client.first, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Tested first, so a stop wins over requests that are already waiting. Closing the write
        // end may show as a hang-up rather than as input.
        if (fds[0].revents != 0) break;
        if (fds[1].revents & POLLIN) {
            int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0) {
                keepSigpipeAway(client);
                // The new client is not in this round's list; its data is read from the next poll
                // on.
                m_clients[client] = std::string();
            }
        }
        // Walks the copied list rather than m_clients, because serve() may erase the client it
        // handles.
        for (size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents != 0) serve(fds[i].fd);
    }
    for (auto& client : m_clients) ::close(client.first);
    m_clients.clear();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::unlink(m_path.c_str());
    m_listen = -1;
}

void Server::serve(int fd)
{
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof(buffer));
    std::string& pending = m_clients[fd];
    // Zero means the peer closed and a negative value an error. The length is tested before
    // appending, so the stored text never grows past the limit.
    if (n <= 0 || pending.size() + static_cast<size_t>(n) > kMaxLine) {
        ::close(fd);
        m_clients.erase(fd);
        return;
    }
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    // One read may hold several requests or part of one: "a\nb\nc" answers "a" and "b" and keeps
    // "c" for the next read.
    while ((end = pending.find('\n')) != std::string::npos) {
        std::string reply = m_handler(pending.substr(0, end)) + "\n";
        pending.erase(0, end + 1);
        writeAll(fd, reply);
    }
}

}  // namespace controlsocket
