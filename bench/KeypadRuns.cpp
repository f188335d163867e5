/*
 * Measures how keypad answers travel through the bridge: in bursts, singly at idle and as the
 * ranked batch of a rush question. A burst first builds the control lines that make the simulated
 * keypads answer and, beside them, the event texts due in return; it then feeds the lines while
 * the client receives, and checks what arrived after a mark set beforehand. The rush run leaves
 * the choice mode, so setUpKeypads() must be called again before further choice runs.
 */
#include "KeypadRuns.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchPeer.h"
#include "KeypadTexts.h"
#include "SimControlClient.h"

using json = nlohmann::json;
using namespace keypads;

namespace {

// The key report of a choice answer (selector 10), as the simulated keypads send it.
std::string injectAnswer(size_t keypad, const std::string& value, int lane, size_t count)
{
    return json{{"op", "inject"},    {"callback", "key"},
                {"baseId", kBaseId}, {"keySn", keySnOf(keypad)},
                {"time", 0},         {"eventType", kChoices},
                {"eventMode", 0},    {"data", "0," + value + ",0,2.9,0"},
                {"lane", lane},      {"count", count}}
        .dump();
}

std::string timeText(const char* format, float time)
{
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<double>(time));
    return text;
}

}  // namespace

// Keypads go on line before the choice mode starts. An exception from either step ends here as a
// reason in why, so the caller can skip its runs and go on.
bool setUpKeypads(SimControlClient& control, const KeypadPlan& plan, std::string& why)
{
    try {
        putOnLine(control, plan.keypads);
        startMode(control, kChoices, "0");
    } catch (const std::exception& e) {
        why = std::string("the simulated keypads could not be set up: ") + e.what();
        return false;
    }
    return true;
}

namespace {

// Hands the lines to the SDK's control side while the answers come in;
// answers per second from the first line to the last answer received.
RunResult answerBurst(BenchPeer& peer, SimControlClient& control, const std::string& name,
                      const std::vector<std::string>& lines,
                      const std::vector<std::vector<std::string>>& due, size_t copies)
{
    size_t total = 0;
    for (const std::vector<std::string>& lane : due) total += lane.size() * copies;
    const auto& received = peer.received();
    const size_t from = received.size();
    std::string error;
    TimePoint fed;
    const TimePoint start = pipelineWhileReceiving(peer, control, lines, from, total, error, fed);

    RunResult result = checked(textsDue(name, due, "answerChoices", copies), received, from);
    // Only matched texts count towards the rate, so lost or wrong ones cannot raise it; the clock
    // stops at the last text received.
    if (received.size() > from)
        result.rate = perSecond(result.check.matched, microsBetween(start, received.back().at));
    result.feedRate = perSecond(total, microsBetween(start, fed));
    if (!error.empty()) return interrupted(result, std::runtime_error(error));
    return result;
}

}  // namespace

RunResult measureKeypadAnswers(BenchPeer& peer, SimControlClient& control, char prefix,
                               const KeypadPlan& plan)
{
    // Rounded up to whole batches: with a batch of 50, 6666 answers become 134 lines and 6700
    // answers due.
    const size_t batches = (plan.answers + plan.batch - 1) / plan.batch;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> due(static_cast<size_t>(plan.lanes));
    for (size_t b = 0; b < batches; ++b) {
        const int lane = static_cast<int>(b % size_t(plan.lanes));
        const size_t keypad = b % plan.keypads;
        const std::string value = prefix + std::to_string(b);
        lines.push_back(injectAnswer(keypad, value, lane, plan.batch));
        // One text stands for plan.batch equal events, which answerBurst() learns through copies.
        // Each lane has its own list, in feeding order.
        due[size_t(lane)].push_back(answerEvent("answerChoices", keypad, value, "0.0"));
    }
    return answerBurst(peer, control, "keypad answers", lines, due, plan.batch);
}

RunResult measureSimAnswers(BenchPeer& peer, SimControlClient& control, char prefix,
                            const KeypadPlan& plan)
{
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> due(static_cast<size_t>(plan.lanes));
    for (size_t i = 0; i < plan.answers; ++i) {
        const int lane = static_cast<int>(i % size_t(plan.lanes));
        const size_t keypad = i % plan.keypads;
        const std::string value = prefix + std::to_string(i);
        // One line for each answer, hence copies of 1 below. With 100 keypads, 2 lanes and the
        // prefix a, i = 205 gives keypad 5, lane 1 and the value a205.
        lines.push_back(answerRequest(keypad, value, 0.0f, lane));
        due[size_t(lane)].push_back(answerEvent("answerChoices", keypad, value, "0.0"));
    }
    const std::string name = "SDK keypadAnswer, " + std::to_string(plan.keypads) + " keypads";
    return answerBurst(peer, control, name, lines, due, 1);
}

RunResult measureKeypadAnswersAtIdle(BenchPeer& peer, SimControlClient& control,
                                     const KeypadPlan& plan, const IdlePlan& idle)
{
    const size_t from = peer.received().size();
    std::vector<std::vector<std::string>> due(1);
    const IdleSamples samples = sampleAtIdle(peer, control, idle, [&](size_t i) {
        const size_t keypad = i % plan.keypads;
        const std::string value = "I" + std::to_string(i);
        // Filled as the samples are asked for, so after an early stop due holds just the answers
        // requested until then.
        due[0].push_back(answerEvent("answerChoices", keypad, value, "0.0"));
        return IdleRequest{answerRequest(keypad, value, 0.0f, 0), due[0].back()};
    });
    RunResult result =
        checked(textsDue("keypad answer at idle", due, "answerChoices"), peer.received(), from);
    result.latency = summarize(samples.latencies);
    if (!samples.failure.empty()) return interrupted(result, std::runtime_error(samples.failure));
    return result;
}

RushWindow measureRushWindow(BenchPeer& peer, SimControlClient& control, const KeypadPlan& plan)
{
    RushWindow rush;
    // No keypad answers twice, so the number on line caps the answers.
    const size_t count = std::min(plan.rushAnswers, plan.keypads);
    const auto& received = peer.received();
    // The keypad's start of the rush answer resets the ranking; its event
    // shows that the reset is done.
    size_t scan = received.size();
    const std::string started = json{
        {"baseId", kBaseId},
        {"fun", "startRushAnswer"},
        {"infos", {{"keySn", keySnOf(0)}, {"state", "OK"}}},
        {"packetTag", "0"}}.dump();
    try {
        // scan was taken before this request, so the event is found even if it arrives before the
        // wait below begins.
        startMode(control, kRushAnswer, keySnOf(0));
    } catch (const std::exception& e) {
        rush.run.notRun = std::string("no rush answer started: ") + e.what();
        return rush;
    }
    if (peer.waitForText(started, scan, kStallMs) < 0) {
        rush.run.notRun = "no startRushAnswer event for the keypad's start report";
        return rush;
    }

    // Every keypad answers once; the answer times are a shuffle of the arrival order.
    std::vector<size_t> rank(count);
    std::iota(rank.begin(), rank.end(), size_t(0));
    // The fixed seed gives runs with the same count the same shuffle.
    std::shuffle(rank.begin(), rank.end(), std::mt19937(5));
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> due(1, std::vector<std::string>(count));
    for (size_t k = 0; k < count; ++k) {
        // The ranks are all different, so the times lie 0.01 apart and no two answers tie.
        const float time = static_cast<float>(rank[k]) / 100.0f;
        const std::string value = "R" + std::to_string(k);
        lines.push_back(answerRequest(k, value, time, int(k % size_t(plan.lanes))));
        // Lines go out in keypad order, but the events are due in order of answer time. If rank[3]
        // is 250, keypad 3 answers with time 2.5 and its event is due at place 250 with the time
        // text 2.500.
        due[0][rank[k]] = answerEvent("answerRushAnswer", k, value, timeText("%.03f", time));
    }
    const size_t from = received.size();
    std::string error;
    TimePoint fed;
    const TimePoint start = pipelineWhileReceiving(peer, control, lines, from, count, error, fed);

    rush.run = checked(textsDue("rush batch", due, "answerRushAnswer"), received, from);
    if (received.size() > from) {
        // Time from the start of the feeding to the first text back; spreadMs is how long the rest
        // of the batch then takes. Both stay unset when nothing arrives.
        rush.windowMs = microsBetween(start, received[from].at) / 1000.0;
        rush.spreadMs = microsBetween(received[from].at, received.back().at) / 1000.0;
    }
    if (!error.empty()) rush.run = interrupted(rush.run, std::runtime_error(error));
    return rush;
}
