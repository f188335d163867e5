// Parsing of peer texts with the nesting depth bounded before any document is
// built, so that nothing later (a copy, a dump, a destructor) recurses deeper
// than the bound.
#pragma once

#include <stdexcept>
#include <string_view>

#include "core/Protocol.h"

// Thrown for a text nested deeper than allowed.
class TooDeepError : public std::runtime_error {
public:
    TooDeepError() : std::runtime_error("nested too deeply") {}
};

// Whether no array or object of text lies deeper than maxDepth levels (the
// outermost is level 1). Strings are skipped as the JSON lexer reads them, so
// brackets inside them do not count. One pass, no allocation.
bool nestingWithin(std::string_view text, int maxDepth);

// json::parse of a peer text; throws TooDeepError past the command depth
// limit, json::parse_error for a text that is not JSON.
json parseBounded(std::string_view text);
