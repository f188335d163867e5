/*
 * Checks how answer values are turned into the numbers a command carries: a text becomes a double,
 * and the double is scaled by 10 to the power of its decimal places and cut to 16 bits. The first
 * test picks the edges by hand, the second runs through each value that one or two places can
 * write, and the third pins the small option tables. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "commands/answer/AnswerValues.h"

using namespace answer;

// The ceiling depends on the places: 65535 with none, 65530 with one and 65500 with two, which are
// the largest whole units that still fit. So "655.99" with two places would be 65599 and is cut to
// 65500. Negative values and texts without a number give 0.
TEST(AnswerValues, NumberLimitsAreScaledToTheirLastPlace)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        int digits;
        uint16_t scaled;
    } cases[] = {
        {"1.25", 1, 12},     {"1e9", 1, 65530},   {"-5", 2, 0},         {"3.999", 2, 399},
        {"65535", 0, 65535}, {"65536", 0, 65535}, {"6553.9", 1, 65530}, {"655.99", 2, 65500},
        {"0.29", 2, 29},     {"0.7", 1, 7},       {"abc", 0, 0},        {"12abc", 0, 12},
        {" 7", 0, 7},        {"0x10", 0, 16},     {"inf", 2, 65500},    {"-inf", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledLimit(atofValue(c.text), c.digits), c.scaled) << c.text << " " << c.digits;
    // Texts just below an integer are truncated: only rounding noise snaps up.
    EXPECT_EQ(scaledLimit(atofValue("2.9999999999"), 0), 2);
    // Scaled by 10 this is 19.999999999, too far below 20 to be rounding noise.
    EXPECT_EQ(scaledLimit(atofValue("1.9999999999"), 1), 19);
    EXPECT_EQ(scaledLimit(atofValue("0.28999999999"), 2), 28);
    EXPECT_EQ(scaledLimit(inf, 0), 65535);
    EXPECT_TRUE(std::isnan(atofValue("nan")));
    // NaN has no order, so it cannot be clamped to either end and is refused, unlike infinity.
    EXPECT_THROW(scaledLimit(atofValue("nan"), 0), std::out_of_range);
    EXPECT_THROW(scaledLimit(1, 3), std::out_of_range);
}

TEST(AnswerValues, EveryLimitWrittenWithItsOwnPlacesKeepsItsDigits)
{
    // "0.29" with two places is 29, although 0.29 * 100 is a little below 29.
    for (int digits = 1; digits <= 2; ++digits) {
        const int factor = digits == 1 ? 10 : 100;
        const int largest = digits == 1 ? 65530 : 65500;
        for (int units = 0; units <= largest; ++units) {
            char text[32];
            // The fraction is padded with zeros to its full width: 5 units with two places must
            // read "0.05", since "0.5" would be 50.
            std::snprintf(text, sizeof(text), "%d.%0*d", units / factor, digits, units % factor);
            ASSERT_EQ(scaledLimit(atofValue(text), digits), units) << text;
        }
    }
}

TEST(AnswerValues, OptionCodesAndModes)
{
    EXPECT_EQ(answerOptionCode(0), 0);
    EXPECT_EQ(answerOptionCode(1), 1);
    EXPECT_EQ(answerOptionCode(2), 2);
    EXPECT_EQ(answerOptionCode(3), 20);
    EXPECT_THROW(answerOptionCode(4), std::out_of_range);
    EXPECT_EQ(mulQuestionsOptionsMode(1), 10);
    EXPECT_EQ(mulQuestionsOptionsMode(0), 9);
}
