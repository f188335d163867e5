// Clock, latency percentiles and rates of the measured runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

inline double microsBetween(TimePoint from, TimePoint to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

struct LatencySummary {
    size_t samples = 0;
    double p50 = 0;  // microseconds
    double p99 = 0;
    double max = 0;
};

// Nearest-rank percentile of the samples; fraction in [0, 1].
double percentile(std::vector<double> samples, double fraction);

LatencySummary summarize(const std::vector<double>& microseconds);

// count / elapsed, in events per second; 0 when no time elapsed.
double perSecond(size_t count, double elapsedMicros);
