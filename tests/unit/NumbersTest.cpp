/*
 * Pins how three text-to-number readers treat odd input: leadingInt takes the number at the front
 * and falls back to 0, while wholeInteger and parseKeySn give no value unless the whole text fits.
 */
#include <gtest/gtest.h>

#include <climits>

#include "util/Numbers.h"

TEST(LeadingInt, ReadsLikeAtoiAndSaturates)
{
    const std::pair<std::string, int> cases[] = {
        {"300", 300},
        {"  42abc", 42},
        {"-7", -7},
        {"+9", 9},
        {"abc", 0},
        {"", 0},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingInt(c.first), c.second) << c.first;
    // 300 is 256 + 44, so the cast to eight bits keeps 44.
    EXPECT_EQ(static_cast<uint8_t>(leadingInt("300")), 44);
}

TEST(WholeInteger, AcceptsOnlyAWholeNumber)
{
    EXPECT_EQ(wholeInteger("25"), 25);
    EXPECT_EQ(wholeInteger("-3"), -3);
    EXPECT_FALSE(wholeInteger("25s").has_value());
    EXPECT_FALSE(wholeInteger("").has_value());
    // Too large a number gives no value here, where leadingInt would saturate.
    EXPECT_FALSE(wholeInteger("99999999999999999999").has_value());
}

TEST(ParseKeySn, AcceptsOneKeypadOnly)
{
    EXPECT_EQ(parseKeySn("1000000001"), 1000000001ULL);
    EXPECT_EQ(parseKeySn("0012"), 12ULL);
    EXPECT_EQ(parseKeySn("18446744073709551615"), 18446744073709551615ULL);
    // Leading zeros do not count against the 64 bits.
    EXPECT_EQ(parseKeySn("0000000000000000000000012"), 12ULL);
    EXPECT_EQ(parseKeySn("000018446744073709551615"), 18446744073709551615ULL);
    // Zero is refused however it is written, as is 18446744073709551616, one past the 64-bit
    // maximum accepted above.
    for (const char* bad :
         {"", "0", "000", "12a", "-1", " 1", "18446744073709551616", "123456789012345678901"})
        EXPECT_FALSE(parseKeySn(bad).has_value()) << bad;
}
