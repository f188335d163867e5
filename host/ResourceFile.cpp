#include "ResourceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <Application.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint16_t kDirectory = 0x02;

// Big-endian reads that fail rather than read past the end.
class Bytes {
public:
    Bytes(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool fits(uint64_t offset, uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }
    bool u16(uint64_t offset, uint16_t& value) const
    {
        if (!fits(offset, 2)) return false;
        value = static_cast<uint16_t>(m_data[offset] << 8 | m_data[offset + 1]);
        return true;
    }
    bool u32(uint64_t offset, uint32_t& value) const
    {
        if (!fits(offset, 4)) return false;
        value = static_cast<uint32_t>(m_data[offset]) << 24 |
                static_cast<uint32_t>(m_data[offset + 1]) << 16 |
                static_cast<uint32_t>(m_data[offset + 2]) << 8 | m_data[offset + 3];
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
};

struct Layout {
    uint32_t tree, names, payloads;
    uint64_t nodeSize, nodeCount;
};

bool readHeader(const Bytes& bytes, const unsigned char* data, size_t size, Layout& layout)
{
    uint32_t version = 0;
    if (!bytes.fits(0, 20) || data[0] != 'q' || data[1] != 'r' || data[2] != 'e' || data[3] != 's')
        return false;
    if (!bytes.u32(4, version) || version < 1 || version > 3) return false;
    if (version >= 3 && !bytes.fits(0, 24)) return false;
    bytes.u32(8, layout.tree);
    bytes.u32(12, layout.payloads);
    bytes.u32(16, layout.names);
    if (layout.tree >= size || layout.payloads >= size || layout.names >= size) return false;
    // A node: name offset, flags, then child count and first child (folders)
    // or locale and data offset (files), and from version 2 a time stamp.
    layout.nodeSize = version >= 2 ? 22 : 14;
    layout.nodeCount = (size - layout.tree) / layout.nodeSize;
    return layout.nodeCount > 0;
}

bool nameFits(const Bytes& bytes, const Layout& layout, uint64_t node)
{
    uint32_t offset = 0;
    uint16_t length = 0;
    if (!bytes.u32(layout.tree + node * layout.nodeSize, offset)) return false;
    const uint64_t name = uint64_t{layout.names} + offset;
    // Length, hash, then the UTF-16 characters.
    return bytes.u16(name, length) && bytes.fits(name, 6 + uint64_t{length} * 2);
}

bool dataFits(const Bytes& bytes, const Layout& layout, uint64_t node)
{
    uint32_t offset = 0, length = 0;
    if (!bytes.u32(layout.tree + node * layout.nodeSize + 10, offset)) return false;
    const uint64_t payload = uint64_t{layout.payloads} + offset;
    return bytes.u32(payload, length) && bytes.fits(payload, 4 + uint64_t{length});
}

}  // namespace

bool IsWellFormedResourceData(const unsigned char* data, size_t size)
{
    const Bytes bytes(data, size);
    Layout layout{};
    if (data == nullptr || !readHeader(bytes, data, size, layout)) return false;

    // Each node is checked once; a node reached twice (a cycle, a shared
    // child) is malformed, which also bounds the work by the file's size.
    std::vector<bool> reached(layout.nodeCount, false);
    std::vector<uint64_t> folders{0};
    reached[0] = true;
    while (!folders.empty()) {
        const uint64_t folder = layout.tree + folders.back() * layout.nodeSize;
        folders.pop_back();
        uint32_t count = 0, first = 0;
        if (!bytes.u32(folder + 6, count) || !bytes.u32(folder + 10, first)) return false;
        if (first > layout.nodeCount || count > layout.nodeCount - first) return false;
        for (uint64_t child = first; child < uint64_t{first} + count; ++child) {
            uint16_t flags = 0;
            if (reached[child] || !nameFits(bytes, layout, child) ||
                !bytes.u16(layout.tree + child * layout.nodeSize + 4, flags))
                return false;
            reached[child] = true;
            if (flags & kDirectory)
                folders.push_back(child);
            else if (!dataFits(bytes, layout, child))
                return false;
        }
    }
    return true;
}

bool RegisterResourceFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    QFile file(path);
    bool wellFormed = false;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        wellFormed =
            IsWellFormedResourceData(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                     static_cast<size_t>(bytes.size()));
    }
    if (!wellFormed) {
        Application::App().GetLogger()->Log(200, "%s is not a resource file: ignored",
                                            QFile::encodeName(path).constData());
        return false;
    }
    return QResource::registerResource(path);
}
