#include "RunFigures.h"

#include <algorithm>

namespace {

void addCheck(RunCheck& sum, const RunCheck& more)
{
    sum.expected += more.expected;
    sum.matched += more.matched;
    sum.lost += more.lost;
    sum.reordered += more.reordered;
    sum.duplicated += more.duplicated;
    sum.corrupted += more.corrupted;
    sum.extra += more.extra;
}

}  // namespace

RunResult medianRun(int times, const std::function<RunResult(int)>& once)
{
    std::vector<RunResult> runs;
    for (int i = 0; i <= times; ++i) runs.push_back(once(i));
    std::vector<const RunResult*> byRate;
    for (size_t i = 1; i < runs.size(); ++i) byRate.push_back(&runs[i]);
    std::sort(byRate.begin(), byRate.end(),
              [](const RunResult* a, const RunResult* b) { return a->rate < b->rate; });
    RunResult merged = *byRate[byRate.size() / 2];
    merged.rateMin = byRate.front()->rate;
    merged.rateMax = byRate.back()->rate;
    merged.check = RunCheck();
    merged.check.name = runs.front().check.name;
    merged.rechecks.clear();
    for (const RunResult& run : runs) {
        addCheck(merged.check, run.check);
        merged.rechecks.insert(merged.rechecks.end(), run.rechecks.begin(), run.rechecks.end());
        merged.failed = merged.failed || run.failed;
        if (merged.notRun.empty()) merged.notRun = run.notRun;
    }
    return merged;
}

RunResult withUsage(const UsageSampler& sample, const std::function<RunResult()>& run)
{
    const CpuUse before = sample();
    RunResult result = run();
    result.usage = sample() - before;
    result.usageTexts = result.check.matched;
    result.load = loadAverage();
    return result;
}

std::optional<double> perThousand(const RunResult& r, bool switches)
{
    if (!r.ran() || !r.usage.known || r.usageTexts == 0) return std::nullopt;
    const double used = switches ? r.usage.switches : r.usage.cpuSeconds;
    return used * 1000.0 / double(r.usageTexts);
}
