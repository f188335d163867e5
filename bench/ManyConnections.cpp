#include "ManyConnections.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "BenchPeer.h"
#include "Measurements.h"
#include "ProcessMemory.h"
#include "Stats.h"

namespace {

constexpr int kAnswerMs = 5000;
// What the bridge still does for the connections just closed.
constexpr int kSettleMs = 2000;

enum class Outcome { Open, Refused, Failed };

void raiseOwnDescriptorLimit(size_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
    limit.rlim_cur = std::min<rlim_t>(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    timeval timeout{kAnswerMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The bridge's answer to the upgrade, up to the first byte of its first frame.
Outcome firstFrame(int fd, quint16 port)
{
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                "Sec-WebSocket-Version: 13\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
        return Outcome::Failed;
    std::string answer;
    char chunk[1024];
    for (;;) {
        const size_t end = answer.find("\r\n\r\n");
        if (end != std::string::npos && answer.size() > end + 4) {
            if (answer.compare(0, 12, "HTTP/1.1 101") != 0) return Outcome::Failed;
            const auto opcode = static_cast<unsigned char>(answer[end + 4]) & 0x0f;
            return opcode == 0x1   ? Outcome::Open
                   : opcode == 0x8 ? Outcome::Refused
                                   : Outcome::Failed;
        }
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return Outcome::Failed;
        answer.append(chunk, size_t(got));
    }
}

}  // namespace

ConnectionRun measureConnections(BenchPeer& peer, quint16 port, int64_t pid, size_t count, char run,
                                 size_t roundTrips)
{
    ConnectionRun result;
    result.connections = count;
    raiseOwnDescriptorLimit(count + 256);
    const MemoryUse before = memoryOf(pid);
    std::vector<int> held;
    std::vector<double> took;
    for (size_t i = 0; i < count; ++i) {
        const TimePoint start = Clock::now();
        const int fd = connectTo(port);
        const Outcome outcome = fd < 0 ? Outcome::Failed : firstFrame(fd, port);
        took.push_back(microsBetween(start, Clock::now()));
        if (outcome == Outcome::Open) {
            ++result.open;
            held.push_back(fd);
            continue;
        }
        ++(outcome == Outcome::Refused ? result.refused : result.failed);
        if (fd >= 0) ::close(fd);
    }
    const size_t tenth = std::max<size_t>(1, count / 10);
    result.microsPerConnection =
        std::accumulate(took.end() - long(tenth), took.end(), 0.0) / double(tenth);
    const MemoryUse with = memoryOf(pid);
    if (before.known && with.known && result.open > 0)
        result.kibPerConnection =
            double(with.residentKiB - before.residentKiB) / double(result.open);
    result.roundTrips = measurePingPong(peer, run, roundTrips);
    for (int fd : held) ::close(fd);
    peer.pause(kSettleMs);
    return result;
}
