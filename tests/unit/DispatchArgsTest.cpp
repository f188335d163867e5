#include <gtest/gtest.h>

#include "commands/common/RequestReader.h"
#include "commands/inline/InlineCommands.h"

using cmd::echoedTag;
using cmd::readBaseIdByte;
using cmd::readTag;

TEST(RequestReader, PacketTagMustBeAText)
{
    EXPECT_EQ(readTag(json{{"packetTag", "t1"}}), "t1");
    EXPECT_EQ(readTag(json{{"packetTag", ""}}), "");
    for (const json& bad : {json{{"packetTag", 5}}, json{{"packetTag", nullptr}}, json::object()})
        EXPECT_ANY_THROW(readTag(bad)) << bad.dump();
}

// Fractions are dropped first, then the low byte is kept: 257 gives 1 and -1 gives 255. The
// results for 1e300 and -1e300 match the low bytes of the largest and smallest 64-bit integers,
// 255 and 0.
TEST(RequestReader, BaseIdIsANumberCutToItsLowEightBits)
{
    const std::pair<json, int> cases[] = {
        {1, 1},
        {255, 255},
        {257, 1},
        {-1, 255},
        {3.9, 3},
        {18446744073709551615ULL, 255},
        {-9223372036854775807LL - 1, 0},
        {1e300, 255},
        {-1e300, 0},
        {2.9, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readBaseIdByte(json{{"baseId", c.first}}), c.second) << c.first;
    for (const json& bad : {json("1"), json(true), json(nullptr), json::array({1}), json::object()})
        EXPECT_ANY_THROW(readBaseIdByte(json{{"baseId", bad}})) << bad.dump();
    EXPECT_ANY_THROW(readBaseIdByte(json::object()));
}

TEST(RequestReader, ParametersAreTextsOfParams)
{
    const json command = {{"params", {{"value", "abc"}, {"n", 3}}}};
    EXPECT_EQ(cmd::Params(command).text("value"), "abc");
    EXPECT_ANY_THROW(cmd::Params(command).text("n"));
    EXPECT_ANY_THROW(cmd::Params(command).text("missing"));
    const json listed = {{"params", json::array({"value"})}};
    EXPECT_ANY_THROW(cmd::Params(listed).text("value"));
    const json none = json::object();
    EXPECT_ANY_THROW(cmd::Params(none).text("value"));
}

TEST(RequestReader, IntegerParametersAreCutToTheSdkWidth)
{
    struct Case {
        const char* text;
        int as8;
        int as16;
    };
    // Text is read up to the first character that is no digit, and "abc" counts as 0. 70000 leaves
    // 112 in 8 bits and 4464 in 16.
    const Case cases[] = {
        {"300", 44, 300}, {"abc", 0, 0},        {" 7x", 7, 7},   {"-1", 255, 65535},
        {"65537", 1, 1},  {"70000", 112, 4464}, {"+12", 12, 12},
    };
    for (const Case& c : cases) {
        const json command = {{"params", {{"value", c.text}}}};
        EXPECT_EQ(cmd::Params(command).byte("value"), c.as8) << c.text;
        EXPECT_EQ(cmd::Params(command).word("value"), c.as16) << c.text;
    }
}

// Unlike readTag(), this accepts any JSON type and gives null when the tag is missing.
TEST(RequestReader, EchoedTagKeepsItsJsonType)
{
    EXPECT_EQ(echoedTag(json{{"packetTag", 5}}), json(5));
    EXPECT_EQ(echoedTag(json{{"packetTag", "5"}}), json("5"));
    EXPECT_EQ(echoedTag(json{{"packetTag", {{"a", 1}}}}), json({{"a", 1}}));
    EXPECT_TRUE(echoedTag(json::object()).is_null());
}

// 255 is the largest length one byte can hold. Longer texts give no value instead of a cut one.
TEST(RequestReader, TextLengthRefusesWhatDoesNotFit)
{
    using cmd::Length;
    EXPECT_EQ(cmd::textLength(0, Length::WithoutNul), uint8_t(0));
    EXPECT_EQ(cmd::textLength(255, Length::WithoutNul), uint8_t(255));
    EXPECT_FALSE(cmd::textLength(256, Length::WithoutNul).has_value());
    EXPECT_FALSE(cmd::textLength(300, Length::WithoutNul).has_value());  // never 44
}

TEST(KeypadFirmwareArgument, ModeCharacterThenPath)
{
    // Only the exact text "1" gives the leading 2. Other texts, null and empty containers fall
    // back to 1.
    const std::pair<json, std::string> cases[] = {
        {json(nullptr), "1/fw.bin"},  {json("1"), "2/fw.bin"},  {json("0"), "1/fw.bin"},
        {json(""), "1/fw.bin"},       {json("x"), "1/fw.bin"},  {json::array(), "1/fw.bin"},
        {json::object(), "1/fw.bin"}, {json(" 1"), "1/fw.bin"},
    };
    for (const auto& c : cases) {
        const json command = {{"params", {{"filePath", "/fw.bin"}, {"updateMode", c.first}}}};
        EXPECT_EQ(inlinecmd::keypadFirmwareArgument(command), c.second) << c.first.dump();
    }
    // A missing mode acts like null, and the path is appended without a separator.
    EXPECT_EQ(inlinecmd::keypadFirmwareArgument(json{{"params", {{"filePath", "p"}}}}), "1p");
    // Numbers, booleans and filled containers throw, even where they hold a 1.
    for (const json& bad : {json(1), json::array({"1"}), json({{"a", "1"}}), json(true)}) {
        const json command = {{"params", {{"filePath", "/fw.bin"}, {"updateMode", bad}}}};
        EXPECT_ANY_THROW(inlinecmd::keypadFirmwareArgument(command)) << bad.dump();
    }
}
