// The figures of one measured run and how repeated runs make one figure.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ProcessUsage.h"
#include "RunCheck.h"
#include "Stats.h"

// Checks the texts a run was due against the texts received from index from on.
using Recheck = std::function<RunCheck(const std::vector<Received>& all, size_t from)>;

struct RunResult {
    std::string notRun;   // why the run did not take place or was cut short
    bool failed = false;  // cut short by a fault (counts as a failed run)
    double rate = 0;      // per second
    double feedRate = 0;  // event burst: rate at which the SDK's control side took the reports
    double rateMin = 0;   // the lowest and highest rate of the repeated runs (medianRun)
    double rateMax = 0;
    double load = -1;       // the system's load average when the run ended (withUsage)
    CpuUse usage;           // of the measured side during the run (withUsage)
    size_t usageTexts = 0;  // texts matched in that same run, which usage is divided by
    LatencySummary latency;
    RunCheck check;
    std::vector<Recheck> rechecks;  // for texts still owed at the end; empty when none are due
    bool ran() const { return notRun.empty(); }
};

// Runs a throughput measurement once to warm up, then times times more: the
// figures of the measured run with the median rate, the checks of all runs
// added up. once(i) gets 0 for the warm-up.
RunResult medianRun(int times, const std::function<RunResult(int)>& once);

// What sample() says the measured side used while run() ran, and the load
// average at its end, added to run's result.
using UsageSampler = std::function<CpuUse()>;
RunResult withUsage(const UsageSampler& sample, const std::function<RunResult()>& run);

// CPU seconds or context switches per 1,000 texts of the run the usage was
// measured over; nothing when no usage or no text of that run is known.
std::optional<double> perThousand(const RunResult& r, bool switches);
