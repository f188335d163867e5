/*
 * Turns text and JSON numbers into integers, with a different answer to bad input in each
 * function. leadingInt takes what it can and clamps, wholeInteger and parseKeySn return nothing,
 * and jsonInt throws for a wrong type but wraps large values to 32 bits. Choose by what the caller
 * needs on failure.
 */
#include "util/Numbers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

int leadingInt(const std::string& text)
{
    errno = 0;
    // strtoll itself stops at the 64-bit limits, so the clamps below also cover longer numbers:
    // "12ab" gives 12 and "99999999999" gives INT_MAX.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::optional<long long> wholeInteger(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The end must be that of the whole string: "12x" stops at index 2 of 3 and is refused, as is
    // a text with an embedded NUL. Leading white space still passes.
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::optional<unsigned long long> parseKeySn(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    unsigned long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, as the product could wrap. With value 1844674407370955161 the
        // digit 5 still fits and gives ULLONG_MAX, while 6 is refused.
        if (value > (ULLONG_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    // Catches "0" as well as "000".
    if (value == 0) return std::nullopt;
    return value;
}

int jsonInt(const nlohmann::json& value)
{
    // Must come first, since is_number_integer() is also true for unsigned values. The cast keeps
    // the low 32 bits: 4294967297 gives 1.
    if (value.is_number_unsigned()) return static_cast<int>(value.get<uint64_t>());
    if (value.is_number_integer()) return static_cast<int>(value.get<int64_t>());
    if (!value.is_number_float()) throw std::invalid_argument("not a JSON number");
    const double number = std::trunc(value.get<double>());
    if (!std::isfinite(number)) throw std::domain_error("JSON number is not finite");
    // Saturate beyond 64 bits so that the cut below is defined.
    constexpr double kTwo63 = 9223372036854775808.0;
    // Saturating happens at 64 bits, before the cut to int: 1e20 becomes the largest uint64_t,
    // whose low 32 bits read as -1. Exactly -2^63 still fits int64_t, hence the strict comparison
    // below.
    if (number >= 2 * kTwo63) return static_cast<int>(std::numeric_limits<uint64_t>::max());
    if (number >= kTwo63) return static_cast<int>(static_cast<uint64_t>(number));
    if (number < -kTwo63) return static_cast<int>(std::numeric_limits<int64_t>::min());
    return static_cast<int>(static_cast<int64_t>(number));
}
