/*
 * Reads integers from text with three degrees of strictness: leadingInt takes what number it finds
 * and clamps it, wholeInteger refuses text that strtoll does not consume to its end, and
 * parseKeySn accepts decimal digits alone.
 */
#include "core/Numbers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int leadingInt(const std::string& text)
{
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::optional<long long> wholeInteger(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::optional<unsigned long long> parseKeySn(const std::string& text)
{
    if (text.empty() || text.size() > 20) return std::nullopt;
    unsigned long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so the value cannot wrap: with 1844674407370955161 held,
        // digit 5 still fits and digit 6 is refused.
        if (value > (ULLONG_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value == 0) return std::nullopt;
    return value;
}
