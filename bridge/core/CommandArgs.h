// Reading the values of a command the way the dispatcher's own commands read
// them. Every reader throws (a std::exception) when the value is missing or of
// the wrong JSON type; the dispatcher turns that into the error "10001".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Numbers.h"
#include "core/Protocol.h"

// "packetTag", which must be a JSON string.
std::string readTag(const json& command);

// "baseId", which must be a JSON number; its low 8 bits address the base (a
// fraction is cut off, a value beyond 64 bits saturates first).
uint8_t readBaseId(const json& command);

// The member `key` of "params", which must be a JSON string.
std::string readParamText(const json& command, const char* key);

// The member `key` of "params" read as the decimal integer at its start (no
// digits gives 0) and cut to the width T of the SDK argument, unchecked.
template <typename T>
T readParamInt(const json& command, const char* key)
{
    return static_cast<T>(leadingInt(readParamText(command, key)));
}

// "packetTag" as it came, of whatever JSON type; null when absent.
json echoedTag(const json& command);

// A text length as the SDK's 8-bit length argument; nothing when it does not
// fit (the text is refused instead of passing a wrapped length).
std::optional<uint8_t> lengthByte(size_t length);
