// The control socket: JSON lines over a Unix stream socket, one reply per
// request, served by one thread of its own.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AppControl.h"
#include "Framework.h"

namespace appfw {

namespace {

// A request line longer than this closes the connection.
constexpr size_t kMaxLine = 16u << 20;

class ControlServer {
public:
    bool start(const std::string& path)
    {
        if (m_thread.joinable()) return true;
        if (path.size() >= sizeof(sockaddr_un::sun_path)) return false;
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (m_listen < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ::unlink(path.c_str());
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(m_listen, 8) != 0 ||
            ::pipe(m_wake) != 0) {
            ::close(m_listen);
            m_listen = -1;
            return false;
        }
        m_path = path;
        m_thread = std::thread(&ControlServer::run, this);
        return true;
    }

    void stop()
    {
        if (!m_thread.joinable()) return;
        char byte = 0;
        if (::write(m_wake[1], &byte, 1) < 0) { /* the thread still ends on close */
        }
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
        for (auto& client : m_clients) ::close(client.first);
        m_clients.clear();
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        ::unlink(m_path.c_str());
        m_listen = -1;
    }

private:
    void run()
    {
        for (;;) {
            std::vector<pollfd> fds;
            fds.push_back({m_wake[0], POLLIN, 0});
            fds.push_back({m_listen, POLLIN, 0});
            for (auto& client : m_clients) fds.push_back({client.first, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[0].revents != 0) return;
            if (fds[1].revents & POLLIN) {
                int client = ::accept(m_listen, nullptr, nullptr);
                if (client >= 0) m_clients[client] = std::string();
            }
            for (size_t i = 2; i < fds.size(); ++i)
                if (fds[i].revents != 0) serve(fds[i].fd);
        }
    }

    void serve(int fd)
    {
        char buffer[65536];
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        std::string& pending = m_clients[fd];
        if (n <= 0 || pending.size() + static_cast<size_t>(n) > kMaxLine) {
            ::close(fd);
            m_clients.erase(fd);
            return;
        }
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string reply = std::string(appfw_control(pending.substr(0, end).c_str())) + "\n";
            pending.erase(0, end + 1);
            writeAll(fd, reply);
        }
    }

    static void writeAll(int fd, const std::string& text)
    {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::string m_path;
    std::map<int, std::string> m_clients;
    std::thread m_thread;
};

ControlServer& server()
{
    static ControlServer* instance = new ControlServer();
    return *instance;
}

std::atomic<bool> g_stopping{false};

std::mutex& serverMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

}  // namespace

void startControlServer()
{
    const char* path = std::getenv("TESSARY_APP_CONTROL");
    if (path == nullptr || *path == '\0') return;
    std::lock_guard<std::mutex> lock(serverMutex());
    server().start(path);
}

bool stopping() { return g_stopping; }

void stopControlServer()
{
    g_stopping = true;
    std::lock_guard<std::mutex> lock(serverMutex());
    server().stop();
}

}  // namespace appfw
