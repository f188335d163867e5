#include "Stats.h"

#include <algorithm>
#include <cmath>

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty()) return 0;
    // Five samples at 0.50 give rank ceil(2.5) = 3, so index 2. Fraction 0 gives rank 0, which is
    // taken as the smallest sample.
    const double rank = std::ceil(fraction * static_cast<double>(samples.size()));
    const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    std::nth_element(samples.begin(), samples.begin() + index, samples.end());
    return samples[index];
}

LatencySummary summarize(const std::vector<double>& microseconds)
{
    LatencySummary summary;
    summary.samples = microseconds.size();
    summary.p50 = percentile(microseconds, 0.50);
    summary.p99 = percentile(microseconds, 0.99);
    summary.max = percentile(microseconds, 1.0);
    return summary;
}

double perSecond(size_t count, double elapsedMicros)
{
    return elapsedMicros > 0 ? static_cast<double>(count) * 1e6 / elapsedMicros : 0;
}
