// A steady stream of events to a client that only listens: how long an
// event can wait on the way when the client sends nothing back but
// acknowledgements.
#pragma once

#include <cstddef>

#include "RunFigures.h"

class BenchPeer;
class SimControlClient;

struct PacedPlan {
    double eventsPerSecond = 8000;
    size_t perRequest = 1;  // identical device reports per injection request
    int durationMs = 2000;
};

// Injects device reports at the plan's steady rate (one request per
// perRequest / eventsPerSecond seconds) while listener, a second client that
// sends nothing, receives them: latency from the request written to each
// event's arrival at the listener (p50, p99, max).
RunResult measurePacedEvents(BenchPeer& listener, SimControlClient& control, char prefix,
                             const PacedPlan& plan);
