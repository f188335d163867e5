// A control socket for tests: a Unix stream socket (mode 0600) served by one
// thread of its own; each request line gets the handler's reply line, in order.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace controlsocket {

// One request line (without its newline) in, one reply line out.
using LineHandler = std::function<std::string(const std::string& line)>;

class Server {
public:
    // Listens at `path`, replacing what is there; true when already serving.
    bool start(const std::string& path, LineHandler handler);
    // Ends the serving thread and removes the socket; a handler may call it.
    void stop();

private:
    void run();
    void serve(int fd);

    std::mutex m_mutex;  // start and stop
    LineHandler m_handler;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::string m_path;
    std::map<int, std::string> m_clients;  // served thread only
    std::thread m_thread;
};

}  // namespace controlsocket
