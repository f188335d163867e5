// The resource-file check against a real compiled skin and its corruptions.
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ResourceFile.h"

namespace {

using Bytes = std::string;

Bytes builtSkin()
{
    QFile file(QStringLiteral(TESSARY_TEST_SKIN));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : Bytes();
}

bool wellFormed(const Bytes& bytes)
{
    return IsWellFormedResourceData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size());
}

uint32_t u32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<unsigned char>(b[at + 3]);
}

void setU32(Bytes& b, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Where things are in a version 3 file: header fields, and nodes of 22 bytes.
size_t tree(const Bytes& b) { return u32(b, 8); }
size_t node(const Bytes& b, size_t index) { return tree(b) + index * 22; }
size_t firstFileNode(const Bytes& b)
{
    for (size_t i = 1; node(b, i) + 22 <= b.size(); ++i)
        if (!(static_cast<unsigned char>(b[node(b, i) + 5]) & 0x02)) return i;
    return 0;
}

}  // namespace

TEST(ResourceFile, ABuiltSkinIsWellFormedAndEveryCorruptionIsRefused)
{
    const Bytes skin = builtSkin();
    ASSERT_FALSE(skin.empty());
    ASSERT_EQ(u32(skin, 4), 3u);
    ASSERT_TRUE(wellFormed(skin));
    ASSERT_NE(firstFileNode(skin), 0u);

    const struct {
        const char* what;
        std::function<void(Bytes&)> corrupt;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shorter than a header", [](Bytes& b) { b.resize(19); }},
        {"magic", [](Bytes& b) { b[0] = 'x'; }},
        {"version 0", [](Bytes& b) { setU32(b, 4, 0); }},
        {"version 4", [](Bytes& b) { setU32(b, 4, 4); }},
        {"tree offset at the end", [](Bytes& b) { setU32(b, 8, static_cast<uint32_t>(b.size())); }},
        {"data offset past the end", [](Bytes& b) { setU32(b, 12, 0xFFFFFFF0u); }},
        {"names offset past the end", [](Bytes& b) { setU32(b, 16, 0x7FFFFFFFu); }},
        {"root's first child past the end", [](Bytes& b) { setU32(b, node(b, 0) + 10, 0xFFFFu); }},
        {"root's child count past the end", [](Bytes& b) { setU32(b, node(b, 0) + 6, 1000); }},
        {"negative first child", [](Bytes& b) { setU32(b, node(b, 0) + 10, 0xFFFFFFFFu); }},
        {"a folder that holds the root", [](Bytes& b) { setU32(b, node(b, 1) + 10, 0); }},
        {"a name past the end", [](Bytes& b) { setU32(b, node(b, 1), 0x00FFFFFFu); }},
        {"a data offset past the end",
         [](Bytes& b) { setU32(b, node(b, firstFileNode(b)) + 10, 0x00FFFFFFu); }},
        {"a data length past the end",
         [](Bytes& b) {
             setU32(b, u32(b, 12) + u32(b, node(b, firstFileNode(b)) + 10), 1u << 30);
         }},
    };
    for (const auto& c : cases) {
        Bytes bytes = skin;
        c.corrupt(bytes);
        EXPECT_FALSE(wellFormed(bytes)) << c.what;
    }
    // Cut anywhere, the tree or a data block no longer fits.
    for (size_t size = 0; size < skin.size(); ++size)
        EXPECT_FALSE(wellFormed(skin.substr(0, size))) << "cut to " << size;
    EXPECT_FALSE(IsWellFormedResourceData(nullptr, 100));
}
