#include "SimControlClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

using json = nlohmann::json;

SimControlClient::~SimControlClient() { close(); }

bool SimControlClient::connectTo(const std::string& path, std::string& why)
{
    close();
    sockaddr_un address{};
    // The path needs room for its closing NUL: with the 108 bytes of sun_path on Linux, 107
    // characters fit and 108 are refused.
    if (path.size() >= sizeof(address.sun_path)) {
        why = "control socket path too long";
        return false;
    }
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return true;
    // The reason is built before close(), which may change errno.
    why = std::string("control socket: ") + std::strerror(errno);
    close();
    return false;
}

void SimControlClient::close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
}

void SimControlClient::sendLine(const std::string& line)
{
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from the first byte not yet
        // sent.
        ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("control socket write failed");
        done += static_cast<size_t>(n);
    }
}

// Takes the oldest complete line without its newline and leaves the rest for the next call: "a\nb"
// gives "a" and keeps "b". Without a newline both line and buffer stay as they are.
bool SimControlClient::takeLine(std::string& line)
{
    const size_t end = m_buffer.find('\n');
    if (end == std::string::npos) return false;
    line = m_buffer.substr(0, end);
    m_buffer.erase(0, end + 1);
    return true;
}

void SimControlClient::readSome()
{
    char chunk[65536];
    ssize_t n;
    do {
        n = ::read(m_fd, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    // A read of 0 bytes means the other end has closed; throwing here ends the loops that wait for
    // a line.
    if (n <= 0) throw std::runtime_error("control socket closed");
    m_buffer.append(chunk, static_cast<size_t>(n));
}

json SimControlClient::readReply()
{
    std::string line;
    while (!takeLine(line)) readSome();
    json reply = json::parse(line);
    if (!reply.value("ok", false))
        throw std::runtime_error("control request failed: " + reply.value("error", line));
    return reply;
}

json SimControlClient::request(const json& request)
{
    sendLine(request.dump());
    return readReply();
}

std::chrono::steady_clock::time_point
SimControlClient::pipeline(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    const auto firstWrite = std::chrono::steady_clock::now();
    size_t written = 0;
    size_t replies = 0;
    std::string line;
    while (replies < lines.size()) {
        pollfd fd{m_fd, short(POLLIN | (written < out.size() ? POLLOUT : 0)), 0};
        if (::poll(&fd, 1, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("control socket poll failed");
        }
        if (fd.revents & POLLOUT) {
            // Small pieces, so that a write never waits on replies left unread.
            const size_t piece = std::min<size_t>(out.size() - written, 4096);
            ssize_t n = ::write(m_fd, out.data() + written, piece);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                throw std::runtime_error("control socket write failed");
            if (n > 0) written += static_cast<size_t>(n);
        }
        if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
            readSome();
            while (takeLine(line)) {
                json reply = json::parse(line);
                if (!reply.value("ok", false))
                    throw std::runtime_error("control request failed: " + line);
                ++replies;
            }
        }
    }
    return firstWrite;
}
