// Number reading shared by every command family.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The decimal integer at the start of the text, as atoi reads it (leading
// white space and a sign allowed, no digits gives 0), saturated to the int
// range instead of overflowing.
int leadingInt(const std::string& text);

// The whole text as a decimal integer, or nothing when it is not one.
std::optional<long long> wholeInteger(const std::string& text);

// A keypad serial naming one keypad: all decimal digits, not 0, within 64
// bits. Anything else is refused (serial 0 would address every keypad).
std::optional<unsigned long long> parseKeySn(const std::string& text);

// A JSON number as an integer: a fraction is cut off, a value beyond 64 bits
// saturates, and the low 32 bits are returned. Another JSON type, or a number
// that is not finite, throws.
int jsonInt(const nlohmann::json& value);
