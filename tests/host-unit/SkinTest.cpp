// Reading skin-change messages and forming SVG variants.
#include <gtest/gtest.h>

#include <string>

#include "Skin.h"

namespace {

// Feeds hand-built messages to the skin-change parser and paths to the function that names SVG
// variants. A message holds two fields, each a 32-bit length, low byte first, followed by that
// many bytes. The lengths are built separately from the texts, so a case can state one that does
// not match its data.
std::string le32(uint32_t n)
{
    return std::string{static_cast<char>(n & 0xff), static_cast<char>(n >> 8 & 0xff),
                       static_cast<char>(n >> 16 & 0xff), static_cast<char>(n >> 24 & 0xff)};
}

}  // namespace

TEST(Skin, ChangeMessageFieldsThatDoNotFitStayEmpty)
{
    struct Case {
        std::string payload;
        std::string oldPath, newPath;
    };
    // A length that does not fit empties its field, and reading goes on right behind the length.
    // With 100 as old length only 7 bytes remain, so the old path is empty, and the next four
    // bytes are read as the new length 3. Zero bytes inside a path are kept.
    const Case cases[] = {
        {le32(3) + "old" + le32(3) + "new", "old", "new"},
        {le32(0) + le32(3) + "new", "", "new"},
        {le32(3) + "old" + le32(0), "old", ""},
        {le32(3) + "old", "old", ""},
        {le32(3) + "old" + le32(4) + "new", "old", ""},    // new length beyond the end
        {le32(3) + "old" + "\x01\x00", "old", ""},         // new length cut short
        {le32(100) + le32(3) + "new", "", "new"},          // old length beyond the end
        {le32(0xFFFFFFFFu) + le32(3) + "new", "", "new"},  // would wrap a pointer
        {le32(0xFFFFFFFCu) + le32(0xFFFFFFFFu) + "x", "", ""},
        {std::string("\x01\x00\x00", 3), "", ""},
        {"", "", ""},
        {le32(5) + std::string("a\0b\0c", 5) + le32(1) + "n", std::string("a\0b\0c", 5), "n"},
    };
    for (const Case& c : cases) {
        const SkinChange change =
            ParseSkinChange(c.payload.data(), static_cast<int>(c.payload.size()));
        EXPECT_EQ(change.oldPath, c.oldPath) << testing::PrintToString(c.payload);
        EXPECT_EQ(change.newPath, c.newPath) << testing::PrintToString(c.payload);
    }
    // Null data with a positive length and a negative length both give empty fields.
    EXPECT_EQ(ParseSkinChange(nullptr, 12).newPath, "");
    EXPECT_EQ(ParseSkinChange("abcd", -1).oldPath, "");
}

TEST(Skin, SvgVariantGoesBeforeTheLastFourCharacters)
{
    // The first path has 12 characters, so the insertion is at position 8. Exactly four characters
    // put it in front; fewer give an empty result.
    EXPECT_EQ(SvgVariant("/a/skin1.rcc"), "/a/skin1SVG.rcc");
    EXPECT_EQ(SvgVariant("skin"), "SVGskin");
    EXPECT_EQ(SvgVariant("abc"), "");
    EXPECT_EQ(SvgVariant(""), "");
}
