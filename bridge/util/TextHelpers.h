// Text helpers shared by the whole bridge: record splitting and the GBK
// conversions between the protocol's UTF-8 and the SDK's GBK.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Appends the fields of text split at every separator; empty fields are kept.
void Stringsplit(const std::string& text, char separator, std::vector<std::string>& fields);

// GBK bytes to UTF-8; an empty text on any failure.
std::string gbkToUtf8(const std::string& text);

// UTF-8 (up to the first NUL) to GBK bytes; an empty text without a GBK codec.
std::string utf8ToGbk(const std::string& text);

// Bytes as a console line may show them: the first maxShown at most, each
// printable ASCII character as it is and every other byte (the backslash too)
// as \xNN, then "..." when some were left out, then " (size bytes)".
std::string shownBytes(const char* data, size_t size, size_t maxShown);

size_t WriteCallback(void* data, size_t size, size_t count, std::string* out);
