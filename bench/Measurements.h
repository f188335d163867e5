// The measured runs. Each runs on the main thread with the benchmark's client
// and returns its figures with the check of what came back.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "RunFigures.h"

class BenchPeer;
class CallWatcher;
class EchoServer;
class SimControlClient;

// Single samples separated by idle gaps of random length, within a budget.
struct IdlePlan {
    size_t samples = 0;
    int gapMinMs = 1;
    int gapMaxMs = 5;
    int budgetMs = 1000;
};

// Runs sample(i) after an idle gap each, until the plan's samples are done,
// its budget is spent or a sample fails; returns the number of samples tried.
size_t runIdle(BenchPeer& peer, const IdlePlan& plan, const std::function<bool(size_t)>& sample);

// A result whose check is the run's texts due, looked for after from.
RunResult checked(Recheck due, const std::vector<Received>& received, size_t from);

// The result, marked as cut short by the failure e.
RunResult interrupted(RunResult result, const std::exception& e);

// Hands the lines to the SDK's control side from a thread while the main
// thread receives, until `due` texts arrived after index from (or the stall).
// Returns when the first line went out; fed is when the last one did, error
// says why the control side refused one.
TimePoint pipelineWhileReceiving(BenchPeer& peer, SimControlClient& control,
                                 const std::vector<std::string>& lines, size_t from, size_t due,
                                 std::string& error, TimePoint& fed);

// One control request of an idle run and the text it must bring.
struct IdleRequest {
    std::string line;
    std::string expect;
};

struct IdleSamples {
    size_t tried = 0;
    std::vector<double> latencies;  // from writing the line to the text's arrival
    std::string failure;            // why the control side stopped the run early
};

// One control request per idle gap (see runIdle), each waiting for its text.
IdleSamples sampleAtIdle(BenchPeer& peer, SimControlClient& control, const IdlePlan& plan,
                         const std::function<IdleRequest(size_t)>& request);

// How long a run waits for the next text before it counts the rest as lost.
constexpr int kStallMs = 3000;

// N frames sent without waiting; frames per second from the first send to the
// last answer.
RunResult measurePipelined(BenchPeer& peer, char run, size_t count);

// N frames with at most window of them unanswered; frames per second from
// the first send to the last answer.
RunResult measureWindowed(BenchPeer& peer, char run, size_t count, size_t window);

// One frame at a time, each sent when the previous answer arrived: round
// trips per second and round-trip latency.
RunResult measurePingPong(BenchPeer& peer, char run, size_t count);

// Baseline only: one frame per idle gap, latency from send to the echo
// server's receipt (one hop of the transport).
RunResult measureIdleOneWay(BenchPeer& peer, EchoServer& server, char run, const IdlePlan& plan);

// The simulated SDK injects device reports as fast as its lanes deliver them;
// events per second from the first injection to the last event received.
// prefix tells bursts apart.
RunResult measureEventBurst(BenchPeer& peer, SimControlClient& control, char prefix, size_t events,
                            int lanes, size_t batch);

// Baseline only: the logging echo server pushes the texts an event burst of
// the same sizes brings (see pushRequest); texts per second from the request
// to the last text received.
RunResult measureServerPush(BenchPeer& peer, char prefix, size_t events, int lanes, size_t batch);

// One report per idle gap; latency from the injection request to the event.
RunResult measureIdleEvents(BenchPeer& peer, SimControlClient& control, const IdlePlan& plan);

// One SDK-calling command per idle gap; latency from the frame sent to the
// SDK request seen by the simulated SDK (see CallWatcher for the method).
RunResult measureCommandToSdk(BenchPeer& peer, CallWatcher& watcher, const IdlePlan& plan);

// Does act() and waits for the expected text; false with what came instead.
bool probe(BenchPeer& peer, const std::function<void()>& act, const std::string& expect,
           const std::string& what, std::string& why);
