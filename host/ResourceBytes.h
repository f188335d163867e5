// Reads of integers from a block of bytes that fail rather than read past its
// end.
#pragma once

#include <cstddef>
#include <cstdint>

class ResourceBytes {
public:
    ResourceBytes(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    size_t size() const { return m_size; }
    bool fits(uint64_t offset, uint64_t length) const
    {
        return m_data != nullptr && offset <= m_size && length <= m_size - offset;
    }
    bool byte(uint64_t offset, uint8_t& value) const
    {
        if (!fits(offset, 1)) return false;
        value = m_data[offset];
        return true;
    }
    bool u16(uint64_t offset, uint16_t& value) const
    {
        uint64_t wide = 0;
        if (!bigEndian(offset, 2, wide)) return false;
        value = static_cast<uint16_t>(wide);
        return true;
    }
    bool u32(uint64_t offset, uint32_t& value) const
    {
        uint64_t wide = 0;
        if (!bigEndian(offset, 4, wide)) return false;
        value = static_cast<uint32_t>(wide);
        return true;
    }
    // `width` bytes (at most 8), least significant first.
    bool littleEndian(uint64_t offset, unsigned width, uint64_t& value) const
    {
        if (width > 8 || !fits(offset, width)) return false;
        value = 0;
        for (unsigned i = width; i > 0; --i) value = value << 8 | m_data[offset + i - 1];
        return true;
    }

private:
    bool bigEndian(uint64_t offset, unsigned width, uint64_t& value) const
    {
        if (!fits(offset, width)) return false;
        value = 0;
        for (unsigned i = 0; i < width; ++i) value = value << 8 | m_data[offset + i];
        return true;
    }

    const unsigned char* m_data;
    size_t m_size;
};
