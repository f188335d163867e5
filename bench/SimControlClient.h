// Client of the simulated SDK's control socket: JSON lines over a Unix
// stream socket, one reply line per request line, in order.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class SimControlClient {
public:
    SimControlClient() = default;
    ~SimControlClient();
    SimControlClient(const SimControlClient&) = delete;
    SimControlClient& operator=(const SimControlClient&) = delete;

    bool connectTo(const std::string& path, std::string& why);
    bool connected() const { return m_fd >= 0; }
    void close();

    // One request, waiting for its reply; throws when the reply is not "ok".
    nlohmann::json request(const nlohmann::json& request);
    // The two halves of request(), for timing the answer to a request.
    void sendLine(const std::string& line);
    nlohmann::json readReply();
    // Many requests without waiting for each reply; replies are read while
    // the requests are still being written. Throws when one is not "ok".
    // Returns when the first request began to be written.
    std::chrono::steady_clock::time_point pipeline(const std::vector<std::string>& lines);

private:
    bool takeLine(std::string& line);
    void readSome();

    int m_fd = -1;
    std::string m_buffer;
};
