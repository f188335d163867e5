#include <gtest/gtest.h>

#include "util/TextHelpers.h"

TEST(Stringsplit, KeepsEmptyFields)
{
    struct Case {
        std::string text;
        char separator;
        std::vector<std::string> fields;
    };
    // A text with n separators gives n + 1 fields, so "," gives two empty ones. The empty text is
    // the exception: it gives no field at all.
    const std::vector<Case> cases = {
        {"", ',', {}},
        {"abc", ',', {"abc"}},
        {"a,,b", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}},
        {"a,", ',', {"a", ""}},
        {",", ',', {"", ""}},
        {"1,2;3", ';', {"1,2", "3"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields;
        Stringsplit(c.text, c.separator, fields);
        EXPECT_EQ(fields, c.fields) << "text: " << c.text;
    }
}

TEST(Stringsplit, AppendsWithoutClearing)
{
    std::vector<std::string> fields = {"old"};
    Stringsplit("x;y", ';', fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"old", "x", "y"}));
}

TEST(Gbk, RoundTripsChineseText)
{
    const std::string utf8 = "\xe4\xb8\xad\xe6\x96\x87";  // two Chinese characters
    const std::string gbk = utf8ToGbk(utf8);
    EXPECT_EQ(gbk, "\xd6\xd0\xce\xc4");
    EXPECT_EQ(gbkToUtf8(gbk), utf8);
}

TEST(Gbk, AsciiPassesUnchanged)
{
    EXPECT_EQ(utf8ToGbk("Room 101"), "Room 101");
    EXPECT_EQ(gbkToUtf8("Room 101"), "Room 101");
}

TEST(Gbk, FailuresGiveEmptyText)
{
    // The valid "ab" is lost as well, so an empty result can mean either a failure or empty input.
    EXPECT_EQ(gbkToUtf8("ab\xd6"), "");  // lone lead byte
    EXPECT_EQ(gbkToUtf8(""), "");
}

TEST(ShownBytes, EscapesEveryByteATerminalCouldTakeAndCutsLongOnes)
{
    struct Case {
        std::string bytes;
        size_t maxShown;
        std::string shown;
    };
    const Case cases[] = {
        {"", 8, " (0 bytes)"},
        {"{\"fun\":1}", 64, "{\"fun\":1} (9 bytes)"},
        {std::string("\x1b[2J\x00\r\n\x7f", 8), 64, "\\x1b[2J\\x00\\x0d\\x0a\\x7f (8 bytes)"},
        {"a\\b", 64, "a\\x5cb (3 bytes)"},
        {"\xc2\x9b\xe4\xb8\xad", 64, "\\xc2\\x9b\\xe4\\xb8\\xad (5 bytes)"},
        {"abcdef", 4, "abcd... (6 bytes)"},
        {"abcd", 4, "abcd (4 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownBytes(c.bytes.data(), c.bytes.size(), c.maxShown), c.shown) << c.bytes;
}
