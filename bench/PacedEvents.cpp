/*
 * Feeds device reports to the simulated SDK at a fixed pace from a second thread while the calling
 * thread receives them on the listener. The feeder notes when each request went out, and after the
 * join every arrival is matched by its text to its request's time to give the latencies.
 */
#include "PacedEvents.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "BenchPeer.h"
#include "Frames.h"
#include "Measurements.h"
#include "SimControlClient.h"

namespace {

// Writes one request per period, each when its time comes, and notes when it
// went out; error says why the control side refused one.
std::vector<TimePoint> feedPaced(SimControlClient& control, const std::vector<std::string>& lines,
                                 std::chrono::nanoseconds period, std::string& error)
{
    std::vector<TimePoint> sentAt;
    sentAt.reserve(lines.size());
    const TimePoint start = Clock::now();
    try {
        for (size_t i = 0; i < lines.size(); ++i) {
            // Due times count from the start, so a slow reply delays no later schedule: at a 125
            // us period request 8 is due at 1 ms, and an overdue one goes out at once.
            std::this_thread::sleep_until(start + period * i);
            // Noted before the write, so index i stays request i's time, even for one then
            // refused.
            sentAt.push_back(Clock::now());
            control.sendLine(lines[i]);
            control.readReply();
        }
    } catch (const std::exception& e) {
        // An exception leaving the feeder thread would end the process, so it travels as text.
        error = e.what();
    }
    return sentAt;
}

}  // namespace

RunResult measurePacedEvents(BenchPeer& listener, SimControlClient& control, char prefix,
                             const PacedPlan& plan)
{
    // The defaults give 8000 * 2000 / 1000 / 1 = 16000 requests; a fraction is dropped.
    const size_t requests =
        size_t(plan.eventsPerSecond * plan.durationMs / 1000.0 / double(plan.perRequest));
    std::vector<std::string> lines;
    std::unordered_map<std::string, size_t> batchOf;
    for (size_t b = 0; b < requests; ++b) {
        lines.push_back(injectDeviceError(prefix, 0, b, plan.perRequest));
        batchOf.emplace(deviceErrorEvent(prefix, 0, b), b);
    }
    const auto period =
        std::chrono::nanoseconds(long(1e9 * double(plan.perRequest) / plan.eventsPerSecond));
    const auto& received = listener.received();
    const size_t from = received.size();
    const size_t total = requests * plan.perRequest;

    std::string error;
    std::vector<TimePoint> sentAt;
    std::thread feeder([&] { sentAt = feedPaced(control, lines, period, error); });
    listener.waitUntil([&] { return received.size() - from >= total; }, kStallMs);
    // Only after the join may this thread read sentAt and error.
    feeder.join();

    std::vector<double> latencies;
    for (size_t i = from; i < received.size(); ++i) {
        const auto batch = batchOf.find(received[i].text);
        // Batches past the end of sentAt were not sent before the feeder stopped.
        if (batch != batchOf.end() && batch->second < sentAt.size())
            latencies.push_back(microsBetween(sentAt[batch->second], received[i].at));
    }
    RunResult result = checked(
        [=](const std::vector<Received>& all, size_t start) {
            return checkEvents("paced events, listen-only peer", all, start, prefix, 1, requests,
                               plan.perRequest);
        },
        received, from);
    result.latency = summarize(latencies);
    // This is the planned rate, not a measured one.
    result.rate = plan.eventsPerSecond;
    if (!error.empty()) return interrupted(result, std::runtime_error(error));
    return result;
}
