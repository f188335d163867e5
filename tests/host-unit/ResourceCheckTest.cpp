// The resource-file check against real compiled skins and their corruptions.
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ResourceCheck.h"

namespace {

using Bytes = std::string;

// A file that cannot be opened gives empty bytes. The check refuses those, so a test that first
// asserts a well-formed file stops there.
Bytes fileBytes(const char* path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : Bytes();
}

Bytes builtSkin() { return fileBytes(TESSARY_TEST_SKIN); }

bool wellFormed(const Bytes& bytes)
{
    return IsWellFormedResourceData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size());
}

// Reads a big-endian number, so the bytes 00 00 00 03 give 3. Each byte goes through unsigned char
// first: where char is signed, 0xFF would otherwise widen to 0xFFFFFFFF and spoil the higher
// bytes. The four bytes from `at` must lie inside `b`.
uint32_t u32(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<unsigned char>(b[at + 3]);
}

void setU32(Bytes& b, size_t at, uint32_t value)
{
    // The shifts run 24, 16, 8, 0, which puts the highest byte first, as u32 reads it.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

void setU16(Bytes& b, size_t at, uint16_t value)
{
    b[at] = static_cast<char>(value >> 8);
    b[at + 1] = static_cast<char>(value);
}

// Where things are in a version 3 file: header fields, and nodes of 22 bytes.
size_t tree(const Bytes& b) { return u32(b, 8); }
// Node 2, for example, starts 44 bytes into the tree. The tests use these offsets within a node: 0
// for the name's offset, 4 for the flags, 6 for a folder's child count, and 10 for a folder's
// first child or a file's data offset.
size_t node(const Bytes& b, size_t index) { return tree(b) + index * 22; }
size_t firstFileNode(const Bytes& b)
{
    // Bit 0x02 in the low byte of the flags marks a folder. The search starts at 1 because node 0
    // is the root, which leaves 0 free to mean that no file was found.
    for (size_t i = 1; node(b, i) + 22 <= b.size(); ++i)
        if (!(static_cast<unsigned char>(b[node(b, i) + 5]) & 0x02)) return i;
    return 0;
}
// The first folder below the root's folder: the root, its folder, then theirs.
constexpr size_t kSubfolder = 2;
// Where a node's entry in the names table starts: length, hash, UTF-16 units.
size_t nameOf(const Bytes& b, size_t index) { return u32(b, 16) + u32(b, node(b, index)); }
// Where a file node's data starts: its length, then its bytes.
size_t dataOf(const Bytes& b, size_t index) { return u32(b, 12) + u32(b, node(b, index) + 10); }

// Gives node `index` the name `name` (no longer than its own).
std::function<void(Bytes&)> renamed(size_t index, const std::u16string& name)
{
    // The name is captured by value, so the returned function can be stored in a table and run
    // later.
    return [index, name](Bytes& b) {
        const size_t at = nameOf(b, index);
        setU16(b, at, static_cast<uint16_t>(name.size()));
        // The units start 6 bytes in, after the 2-byte length and the 4-byte hash. The hash keeps
        // its old value, so names that should be accepted pass only while the check does not
        // compare hashes. A longer name would run over the bytes that follow the entry.
        for (size_t i = 0; i < name.size(); ++i) setU16(b, at + 6 + 2 * i, name[i]);
    };
}

}  // namespace

TEST(ResourceCheck, ABuiltSkinIsWellFormedAndEveryCorruptionIsRefused)
{
    const Bytes skin = builtSkin();
    ASSERT_FALSE(skin.empty());
    // The node helpers assume version 3 and its 22-byte nodes. With another version they would
    // change the wrong bytes.
    ASSERT_EQ(u32(skin, 4), 3u);
    // The unchanged file has to pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(wellFormed(skin));
    const size_t file = firstFileNode(skin);
    ASSERT_NE(file, 0u);

    // Most cases damage a single field of a good file, so a refusal points to one rule. Header
    // offsets are at 8 (tree), 12 (data) and 16 (names). The folder cases redirect a first child
    // to the root, to the folder itself, to its parent or to a node another folder already holds,
    // so the check has to refuse cycles and shared children as well as bad ranges.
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
        {"a folder that holds itself",
         [](Bytes& b) { setU32(b, node(b, kSubfolder) + 10, kSubfolder); }},
        {"a folder that holds its parent's folder",
         [](Bytes& b) { setU32(b, node(b, kSubfolder) + 10, 1); }},
        {"a child of two folders",
         [](Bytes& b) { setU32(b, node(b, kSubfolder) + 10, firstFileNode(b)); }},
        {"a root that is a file", [](Bytes& b) { setU16(b, node(b, 0) + 4, 0); }},
        {"an empty name", renamed(file, u"")},
        {"the name .", renamed(file, u".")},
        {"the name ..", renamed(file, u"..")},
        {"a name with /", renamed(file, u"a/b")},
        {"the name /", renamed(file, u"/")},
        {"a folder named ..", renamed(kSubfolder, u"..")},
        {"a name past the end", [](Bytes& b) { setU32(b, node(b, 1), 0x00FFFFFFu); }},
        {"a data offset past the end",
         [](Bytes& b) { setU32(b, node(b, firstFileNode(b)) + 10, 0x00FFFFFFu); }},
        {"a data length past the end",
         [](Bytes& b) {
             // Follows the file node to its data block and overwrites the length in front of the
             // bytes with 2^30.
             setU32(b, u32(b, 12) + u32(b, node(b, firstFileNode(b)) + 10), 1u << 30);
         }},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so damage does not add up from one to the next.
        Bytes bytes = skin;
        c.corrupt(bytes);
        EXPECT_FALSE(wellFormed(bytes)) << c.what;
    }
    // Cut anywhere, the tree or a data block no longer fits.
    for (size_t size = 0; size < skin.size(); ++size)
        EXPECT_FALSE(wellFormed(skin.substr(0, size))) << "cut to " << size;
    // A null pointer has to be refused even when the length given with it is not zero.
    EXPECT_FALSE(IsWellFormedResourceData(nullptr, 100));
}

// The counterpart of the refused names: only an empty name, exactly "." or "..", or one with a
// slash is turned down above. Dots elsewhere, a backslash or a colon must not be. A stricter rule
// would reject usable files and fail here.
TEST(ResourceCheck, OtherNamesWithDotsOrSignsAreKept)
{
    const Bytes skin = builtSkin();
    const size_t file = firstFileNode(skin);
    ASSERT_NE(file, 0u);
    for (const char16_t* name : {u"a", u"...", u".a", u"a.", u"a\\b", u"a:b"}) {
        Bytes bytes = skin;
        renamed(file, name)(bytes);
        EXPECT_TRUE(wellFormed(bytes)) << QString::fromUtf16(name).toStdString();
    }
}

TEST(ResourceCheck, CompressedEntriesDeclareNoMoreThanTheirBytesCanGive)
{
    const Bytes zlib = fileBytes(TESSARY_TEST_ZLIB), zstd = fileBytes(TESSARY_TEST_ZSTD);
    ASSERT_TRUE(wellFormed(zlib));
    ASSERT_TRUE(wellFormed(zstd));
    // zlib: the entry's length, the size it declares, the stream.
    const size_t zlibEntry = dataOf(zlib, firstFileNode(zlib));
    // The entry's length also counts the 4 bytes of the declared size, so they are taken off to
    // get the stream alone.
    const uint32_t zlibStream = u32(zlib, zlibEntry) - 4;
    // zstd: the entry's length, then a frame: magic, descriptor (one segment,
    // no dictionary, a 4-byte content size), the content size.
    const size_t frame = dataOf(zstd, firstFileNode(zstd)) + 4;
    const uint32_t zstdFrame = u32(zstd, frame - 4);
    // The zstd magic number is stored low byte first. Read by u32, which takes the high byte
    // first, it appears as 0x28B52FFD.
    ASSERT_EQ(u32(zstd, frame), 0x28B52FFDu);
    // 0xA0 is binary 10100000: the top bits 10 mean a 4-byte content size, the next bit a single
    // segment, and the low bits 00 no dictionary. Such a frame has no window byte, so the content
    // size starts at frame + 5.
    ASSERT_EQ(static_cast<unsigned char>(zstd[frame + 4]), 0xA0);
    auto zstdDeclares = [&](uint32_t size) {
        Bytes b = zstd;
        // The content size is little-endian in a zstd frame, so setU32 cannot be used here.
        for (int i = 0; i < 4; ++i) b[frame + 5 + i] = static_cast<char>(size >> (8 * i));
        return b;
    };
    auto zlibDeclares = [&](uint32_t size) {
        Bytes b = zlib;
        setU32(b, zlibEntry + 4, size);
        return b;
    };

    // Deflate gives at most 258 bytes for 2 bits, which is 1032 per byte. A stream of 100 bytes
    // may therefore declare 103200 but not 103201. Only the declared size changes, not the stream,
    // so the check must judge by this limit without unpacking.
    EXPECT_TRUE(wellFormed(zlibDeclares(1032 * zlibStream)));
    EXPECT_FALSE(wellFormed(zlibDeclares(1032 * zlibStream + 1)));
    EXPECT_FALSE(wellFormed(zlibDeclares(0xFFFFFFFFu)));
    Bytes shortZlib = zlib;
    setU32(shortZlib, zlibEntry, 3);  // too short for the declared size
    EXPECT_FALSE(wellFormed(shortZlib));

    // A zstd run-length block takes 4 bytes and gives at most 128 KiB, which is 32768 per byte.
    // The product is a 32-bit number, so the test file's frame has to stay below 131072 bytes or
    // the limit would wrap around.
    EXPECT_TRUE(wellFormed(zstdDeclares(32768 * zstdFrame)));
    EXPECT_FALSE(wellFormed(zstdDeclares(32768 * zstdFrame + 1)));
    EXPECT_FALSE(wellFormed(zstdDeclares(0xFFFFFFFFu)));
    Bytes noFrame = zstd;
    // Clearing the first magic byte means the data no longer starts as a zstd frame, although the
    // node still marks it as compressed.
    noFrame[frame] = 0;
    EXPECT_FALSE(wellFormed(noFrame));
}
