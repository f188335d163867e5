#include "ResourceCheck.h"

#include <cstdint>
#include <vector>

#include "ResourceBytes.h"

namespace {

constexpr uint32_t kMagic = 0x71726573;  // "qres"
constexpr uint16_t kZlib = 0x01;
constexpr uint16_t kDirectory = 0x02;
constexpr uint16_t kZstd = 0x04;
// The most one byte of a zlib stream inflates to (deflate's limit) and one
// byte of a zstd frame (a 4-byte block repeating one byte 128 KiB times).
constexpr uint64_t kZlibRatio = 1032;
constexpr uint64_t kZstdRatio = 32768;
constexpr uint64_t kZstdMagic = 0xFD2FB528;

struct Layout {
    uint32_t tree, names, payloads;
    uint64_t nodeSize, nodeCount;
};

bool readHeader(const ResourceBytes& bytes, Layout& layout)
{
    uint32_t magic = 0, version = 0;
    if (!bytes.fits(0, 20) || !bytes.u32(0, magic) || magic != kMagic) return false;
    if (!bytes.u32(4, version) || version < 1 || version > 3) return false;
    if (version >= 3 && !bytes.fits(0, 24)) return false;
    bytes.u32(8, layout.tree);
    bytes.u32(12, layout.payloads);
    bytes.u32(16, layout.names);
    const size_t size = bytes.size();
    if (layout.tree >= size || layout.payloads >= size || layout.names >= size) return false;
    // A node: name offset, flags, then child count and first child (folders)
    // or locale and data offset (files), and from version 2 a time stamp.
    layout.nodeSize = version >= 2 ? 22 : 14;
    layout.nodeCount = (size - layout.tree) / layout.nodeSize;
    return layout.nodeCount > 0;
}

uint64_t nodeAt(const Layout& layout, uint64_t node)
{
    return layout.tree + node * layout.nodeSize;
}

// One element of a path: not empty, not "." or "..", without '/'.
bool nameIsPlain(const ResourceBytes& bytes, const Layout& layout, uint64_t node)
{
    uint32_t offset = 0;
    uint16_t length = 0;
    if (!bytes.u32(nodeAt(layout, node), offset)) return false;
    const uint64_t name = uint64_t{layout.names} + offset;
    // Length, hash, then the UTF-16 characters.
    if (!bytes.u16(name, length) || length == 0 || !bytes.fits(name, 6 + uint64_t{length} * 2))
        return false;
    bool dotsOnly = length <= 2;
    for (uint64_t i = 0; i < length; ++i) {
        uint16_t unit = 0;
        bytes.u16(name + 6 + 2 * i, unit);
        if (unit == '/') return false;
        dotsOnly = dotsOnly && unit == '.';
    }
    return !dotsOnly;
}

// A zstd frame's header: magic, descriptor, window, dictionary id, then the
// content size when the frame declares one.
bool zstdSizeFits(const ResourceBytes& bytes, uint64_t frame, uint32_t length)
{
    static const unsigned kDictionaryIdWidths[] = {0, 1, 2, 4};
    uint64_t magic = 0;
    uint8_t descriptor = 0;
    if (!bytes.littleEndian(frame, 4, magic) || magic != kZstdMagic ||
        !bytes.byte(frame + 4, descriptor) || length < 5)
        return false;
    const bool singleSegment = descriptor & 0x20;
    const unsigned sizeWidths[] = {singleSegment ? 1u : 0u, 2, 4, 8};
    const unsigned width = sizeWidths[descriptor >> 6];
    if (width == 0) return true;  // no size: Qt gives nothing of it
    const uint64_t field =
        frame + 5 + (singleSegment ? 0 : 1) + kDictionaryIdWidths[descriptor & 3];
    uint64_t declared = 0;
    if (field + width > frame + length || !bytes.littleEndian(field, width, declared)) return false;
    if (width == 2) declared += 256;
    return declared <= kZstdRatio * length;
}

// Qt sets aside what a compressed entry declares before it uncompresses it.
bool declaredSizeFits(const ResourceBytes& bytes, uint64_t entry, uint32_t length, uint16_t flags)
{
    const uint16_t compression = flags & (kZlib | kZstd);
    if (compression == kZstd) return zstdSizeFits(bytes, entry, length);
    if (compression != kZlib) return true;  // both flags: Qt reads it uncompressed
    // The uncompressed size, then the zlib stream.
    uint32_t declared = 0;
    return length >= 4 && bytes.u32(entry, declared) && declared <= kZlibRatio * (length - 4);
}

bool dataFits(const ResourceBytes& bytes, const Layout& layout, uint64_t node, uint16_t flags)
{
    uint32_t offset = 0, length = 0;
    if (!bytes.u32(nodeAt(layout, node) + 10, offset)) return false;
    const uint64_t entry = uint64_t{layout.payloads} + offset;
    return bytes.u32(entry, length) && bytes.fits(entry, 4 + uint64_t{length}) &&
           declaredSizeFits(bytes, entry + 4, length, flags);
}

// Checks the children of `folder`, marks them reached and queues the folders
// among them.
bool checkChildren(const ResourceBytes& bytes, const Layout& layout, uint64_t folder,
                   std::vector<bool>& reached, std::vector<uint64_t>& folders)
{
    uint32_t count = 0, first = 0;
    if (!bytes.u32(nodeAt(layout, folder) + 6, count) ||
        !bytes.u32(nodeAt(layout, folder) + 10, first))
        return false;
    if (first > layout.nodeCount || count > layout.nodeCount - first) return false;
    for (uint64_t child = first; child < uint64_t{first} + count; ++child) {
        uint16_t flags = 0;
        if (reached[child] || !nameIsPlain(bytes, layout, child) ||
            !bytes.u16(nodeAt(layout, child) + 4, flags))
            return false;
        reached[child] = true;
        if (flags & kDirectory)
            folders.push_back(child);
        else if (!dataFits(bytes, layout, child, flags))
            return false;
    }
    return true;
}

}  // namespace

bool IsWellFormedResourceData(const unsigned char* data, size_t size)
{
    const ResourceBytes bytes(data, size);
    Layout layout{};
    uint16_t rootFlags = 0;
    if (!readHeader(bytes, layout) || !bytes.u16(nodeAt(layout, 0) + 4, rootFlags) ||
        !(rootFlags & kDirectory))
        return false;

    // Each node is checked once; a node reached twice (a cycle, a shared
    // child) is malformed, which also bounds the work by the file's size.
    std::vector<bool> reached(layout.nodeCount, false);
    std::vector<uint64_t> folders{0};
    reached[0] = true;
    while (!folders.empty()) {
        const uint64_t folder = folders.back();
        folders.pop_back();
        if (!checkChildren(bytes, layout, folder, reached, folders)) return false;
    }
    return true;
}
