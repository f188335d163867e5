/*
 * Checks the guard that keeps deeply nested JSON away from the recursive work of building a
 * document. One function scans the raw text and counts open brackets, and the bounded parse uses a
 * depth limit to refuse a text before parsing it. A text within the limit that is malformed still
 * fails with the parser's own error.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/BoundedJson.h"
#include "core/PeerLimits.h"

namespace {

// Opens all levels before closing them, so nested(3) is "[[[]]]", three deep.
std::string nested(int depth, const std::string& open = "[", const std::string& close = "]")
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace

// The scan judges depth alone, so texts that are not valid JSON have a result too. An object and
// an array each count as one level: {"a":[{"b":1}]} is three deep.
TEST(NestingWithin, CountsArraysAndObjectsOutsideStringsOnly)
{
    struct Case {
        std::string text;
        int limit;
        bool within;
    };
    const Case cases[] = {
        {"", 0, true},
        {"7", 0, true},
        {"[]", 0, false},
        {"[]", 1, true},
        {R"({"a":[{"b":1}]})", 3, true},
        {R"({"a":[{"b":1}]})", 2, false},
        {"[[],[],[]]", 2, true},  // siblings do not add up
        {R"(["[[[[", "{{{{"])", 1, true},
        {R"(["\"[[[", "\\", []])", 1, false},  // an escaped quote does not end the string
        {R"(["\\"] [[)", 2, true},             // an escaped backslash does
        {"]]]][[", 2, true},                   // stray closers do not lower the count
        {nested(64), 64, true},
        {nested(65), 64, false},
    };
    for (const Case& c : cases) EXPECT_EQ(nestingWithin(c.text, c.limit), c.within) << c.text;
}

TEST(ParseBounded, RefusesPastTheCommandDepthBeforeParsing)
{
    const int limit = peerlimits::kMaxCommandDepth;
    EXPECT_NO_THROW(parseBounded(nested(limit)));
    std::string objects = "1";
    // Starts at 1 because the enclosing "p" object below adds the last level, which brings the
    // text exactly to the limit.
    for (int i = 1; i < limit; ++i) objects = R"({"a":)" + objects + "}";
    EXPECT_EQ(parseBounded(R"({"p":)" + objects + "}").at("p").at("a").at("a").size(), 1u);
    EXPECT_THROW(parseBounded(nested(limit + 1)), TooDeepError);
    // far beyond what the stack could take, whatever follows
    const std::string deep = R"({"fun":"heartBeat","packetTag":)" + nested(100000) + "}";
    EXPECT_THROW(parseBounded(deep), TooDeepError);
    // The brackets are never closed, so a parser would report a syntax error here. Getting
    // TooDeepError instead shows that the depth is judged first.
    EXPECT_THROW(parseBounded(std::string(100000, '[')), TooDeepError);
    EXPECT_THROW(parseBounded("{"), json::parse_error);
}
