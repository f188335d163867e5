// The benchmark's arithmetic: usage per 1,000 texts comes from one run and
// is divided by that run's texts, not by the texts of every run.
#include <gtest/gtest.h>

#include "RunFigures.h"

namespace {

// A run of `texts` matched texts at `rate` whose side used cpu seconds and
// switches while it ran (sampled through withUsage as the benchmark does).
RunResult usedRun(double rate, size_t texts, double cpu, double switches)
{
    double cpuSoFar = 0, switchesSoFar = 0;
    bool done = false;
    const UsageSampler sample = [&] {
        CpuUse use;
        use.known = true;
        use.cpuSeconds = cpuSoFar + (done ? cpu : 0);
        use.switches = switchesSoFar + (done ? switches : 0);
        return use;
    };
    return withUsage(sample, [&] {
        RunResult r;
        r.rate = rate;
        r.check.expected = texts;
        r.check.matched = texts;
        done = true;
        return r;
    });
}

}  // namespace

TEST(RunFigures, PerThousandIsTheMedianRunsUsageOverThatRunsTexts)
{
    struct Case {
        const char* what;
        std::vector<RunResult> runs;  // the warm-up first
        double cpuPerThousand;
        double switchesPerThousand;
        size_t checked;  // texts of every run, as the checks add them up
    };
    const Case cases[] = {
        {"one measured run", {usedRun(1, 1000, 9, 900), usedRun(5, 2000, 0.4, 60)}, 0.2, 30, 3000},
        {"the median of three, runs of equal size",
         {usedRun(1, 30000, 3, 3000), usedRun(10, 30000, 0.3, 90), usedRun(30, 30000, 0.6, 30),
          usedRun(20, 30000, 0.15, 12)},
         0.005,
         0.4,
         120000},
        {"runs of different sizes",
         {usedRun(1, 100, 1, 1), usedRun(2, 500, 1, 50), usedRun(3, 4000, 2, 8),
          usedRun(4, 100000, 9, 9)},
         0.5,
         2,
         104600},
    };
    for (const Case& c : cases) {
        size_t next = 0;
        const RunResult merged =
            medianRun(int(c.runs.size()) - 1, [&](int) { return c.runs[next++]; });
        EXPECT_EQ(merged.check.matched, c.checked) << c.what;
        ASSERT_TRUE(perThousand(merged, false).has_value()) << c.what;
        EXPECT_DOUBLE_EQ(*perThousand(merged, false), c.cpuPerThousand) << c.what;
        EXPECT_DOUBLE_EQ(*perThousand(merged, true), c.switchesPerThousand) << c.what;
    }
}

TEST(RunFigures, NoFigureWithoutUsageOrTexts)
{
    EXPECT_FALSE(perThousand(RunResult(), false).has_value());
    EXPECT_FALSE(perThousand(usedRun(1, 0, 1, 1), false).has_value());
    RunResult skipped = usedRun(1, 10, 1, 1);
    skipped.notRun = "not run";
    EXPECT_FALSE(perThousand(skipped, true).has_value());
}
