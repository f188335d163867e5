// The control requests (PROTOCOL.md).
#include <string>

#include "AppControl.h"
#include "Framework.h"

namespace appfw {

namespace {

using json = nlohmann::json;

// Upper bound on how long a control request waits for the main thread.
constexpr int kMainThreadWaitMs = 10000;

// Message bytes of a publish request. "dataHex" wins over "data" and can carry bytes that are not
// valid UTF-8: "01ff" gives the two bytes 01 and ff. With neither field the payload is empty.
std::string payload(const json& request)
{
    if (request.contains("dataHex")) {
        const std::string hex = request.at("dataHex").get<std::string>();
        if (hex.size() % 2 != 0) throw std::invalid_argument("dataHex has an odd length");
        std::string bytes;
        for (size_t i = 0; i < hex.size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return bytes;
    }
    return request.value("data", std::string());
}

// Carries out one request and gives the reply without "ok". A missing field, a wrong type or an
// unknown op throws, and Handle turns that into an error reply.
json handle(const json& request)
{
    const std::string op = request.at("op").get<std::string>();
    json reply = json::object();
    if (op == "ping") {
    } else if (op == "calls") {
        uint64_t next = 0;
        // A caller polls by sending the last reply's "next" as the new "since"; without "since"
        // the record is read from index 0.
        reply["calls"] = recordSince(request.value("since", uint64_t{0}), next);
        reply["next"] = next;
    } else if (op == "clearCalls") {
        clearRecord();
    } else if (op == "publish") {
        const int type = request.at("type").get<int>();
        const int id = request.value("id", 0);
        const std::string bytes = payload(request);
        if (request.value("onMain", false)) {
            // The task holds its own copies of id, type and bytes, so it stays valid even if it
            // runs after the wait has timed out.
            if (!runOnMainAndWait([=] { publish(id, type, bytes); }, kMainThreadWaitMs))
                throw std::runtime_error("the main thread did not run the message");
        } else {
            publish(id, type, bytes);
        }
    } else if (op == "sync") {
        // The empty task does no work; that it ran shows that the main thread is processing its
        // queue.
        if (!runOnMainAndWait([] {}, kMainThreadWaitMs))
            throw std::runtime_error("the main thread did not answer");
    } else if (op == "quit") {
        requestQuit();
    } else if (op == "clock") {
        // "manual" is applied before "advanceMs", so one request with nowMs 1000 and advanceMs 500
        // sets the time first and then moves it on.
        if (request.contains("manual"))
            setManualClock(request.at("manual").get<bool>(), request.value("nowMs", int64_t{0}));
        if (request.contains("advanceMs"))
            advanceManualClock(request.at("advanceMs").get<int64_t>());
    } else {
        throw std::invalid_argument("unknown op: " + op);
    }
    return reply;
}

}  // namespace

}  // namespace appfw

namespace Application::Control {

nlohmann::json Handle(const nlohmann::json& request)
{
    nlohmann::json reply;
    try {
        reply = appfw::handle(request);
        reply["ok"] = true;
    } catch (const std::exception& e) {
        // Replaces whatever the reply held, so a failure never carries partial results.
        reply = {{"ok", false}, {"error", e.what()}};
    }
    return reply;
}

}  // namespace Application::Control

const char* appfw_control(const char* request)
{
    // One string per thread keeps the returned pointer valid while other threads make their own
    // calls.
    thread_local std::string reply;
    // Parsing without exceptions yields a discarded value for bad input; a null request is parsed
    // as empty text and gets the same "not JSON" answer.
    nlohmann::json parsed = nlohmann::json::parse(request ? request : "", nullptr, false);
    nlohmann::json answer = parsed.is_discarded()
                                ? nlohmann::json{{"ok", false}, {"error", "not JSON"}}
                                : Application::Control::Handle(parsed);
    // No indentation keeps the reply on one line. Invalid UTF-8 is replaced, where the default
    // handler would throw.
    reply = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply.c_str();
}
