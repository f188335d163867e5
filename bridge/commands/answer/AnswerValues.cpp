#include "commands/answer/AnswerValues.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace answer {

namespace {
struct LimitScale {
    double ceiling;
    double factor;
};
// Index: "digits". The product stays within 16 bits.
constexpr LimitScale kLimitScales[] = {{65535, 1}, {6553, 10}, {655, 100}};

constexpr int kAnswerOptionCodes[] = {0, 1, 2, 20};

// A product within rounding noise of an integer is that integer, so that a
// limit like 0.29 with two places gives 29 and not 28. The noise of one
// decimal text times 10 or 100 is a few units in the last place; a wider
// window would round up texts that really lie below the integer
// ("1.9999999999" with one place is 19).
double snapToInteger(double value)
{
    constexpr double kNoise = 4 * std::numeric_limits<double>::epsilon();
    const double nearest = std::round(value);
    return std::fabs(value - nearest) <= kNoise * std::fmax(1.0, nearest) ? nearest : value;
}
}  // namespace

int mulQuestionsOptionsMode(int questionType) { return questionType == 1 ? 10 : 9; }

int answerOptionCode(int aswOption)
{
    if (aswOption < 0 || aswOption > 3) throw std::out_of_range("answer option");
    return kAnswerOptionCodes[aswOption];
}

uint16_t scaledLimit(double limit, int digits)
{
    if (digits < 0 || digits > 2 || std::isnan(limit)) throw std::out_of_range("number limit");
    const LimitScale& scale = kLimitScales[digits];
    const double clamped = std::fmin(std::fmax(limit, 0.0), scale.ceiling);
    return static_cast<uint16_t>(std::trunc(snapToInteger(clamped * scale.factor)));
}

double atofValue(const char* text) { return std::strtod(text, nullptr); }

}  // namespace answer
