#include <gtest/gtest.h>

#include <sys/resource.h>

#include "transport/DescriptorLimit.h"

// The soft limit is raised towards what is wanted, up to the hard limit,
// and never lowered.
TEST(DescriptorLimit, RaisesTheSoftLimitUpToTheHardOneAndNeverLowersIt)
{
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    if (original.rlim_max != RLIM_INFINITY && original.rlim_max < 300) { GTEST_SKIP(); }
    const int hard = original.rlim_max == RLIM_INFINITY ? 1 << 20 : int(original.rlim_max);
    rlimit low = original;
    low.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

    struct Case {
        int wanted;
        int inForce;
    };
    const Case cases[] = {{200, 200}, {150, 200}, {300, 300}};
    for (const Case& c : cases) EXPECT_EQ(raiseDescriptorLimit(c.wanted), c.inForce) << c.wanted;
    if (original.rlim_max != RLIM_INFINITY) { EXPECT_EQ(raiseDescriptorLimit(hard + 1), hard); }

    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);
}
