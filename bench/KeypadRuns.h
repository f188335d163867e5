// The keypad paths of the bridge: answers of many simulated keypads through
// the key callback to events at the client, and the rush-answer window.
#pragma once

#include <cstddef>
#include <string>

#include "Measurements.h"

struct KeypadPlan {
    size_t keypads = 1000;  // simulated keypads on base station 1
    size_t answers = 0;     // answers per burst, from the keypads in turn
    size_t batch = 50;      // identical answers per injection request of the burst
    int lanes = 2;          // SDK threads the answers come from
    size_t rushAnswers = 1000;
};

// Puts the keypads on line and starts a choice question for all of them.
bool setUpKeypads(SimControlClient& control, const KeypadPlan& plan, std::string& why);

// The keypads' answers reach the key callback as fast as the SDK's lanes
// deliver them; answers per second from the first injection to the last
// event received.
RunResult measureKeypadAnswers(BenchPeer& peer, SimControlClient& control, char prefix,
                               const KeypadPlan& plan);

// The simulated keypads answer through the SDK's control side (one request
// per answer, from the keypads in turn), which finds each keypad by its
// serial: answers per second from the first request to the last event.
RunResult measureSimAnswers(BenchPeer& peer, SimControlClient& control, char prefix,
                            const KeypadPlan& plan);

// One simulated keypad's answer per idle gap; latency from the answer
// request to the event.
RunResult measureKeypadAnswersAtIdle(BenchPeer& peer, SimControlClient& control,
                                     const KeypadPlan& plan, const IdlePlan& idle);

struct RushWindow {
    RunResult run;         // the ranked batch: every answer once, in answer-time order
    double windowMs = -1;  // first answer handed to the SDK -> first text of the batch
    double spreadMs = -1;  // first -> last text of the batch at the client
};

// A rush question: the keypads' start resets the ranking, then every keypad
// answers once with its own time; the batch arrives ranked after the window.
RushWindow measureRushWindow(BenchPeer& peer, SimControlClient& control, const KeypadPlan& plan);
