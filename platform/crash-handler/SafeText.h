// A text built in a fixed buffer for a crashed process: no allocation, no
// locale, no stdio, so a signal handler may use it. What does not fit is cut.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CrashFile.h"

template <size_t Capacity>
class SafeText {
public:
    SafeText& text(const char* s)
    {
        while (s && *s && m_size < Capacity) m_buffer[m_size++] = *s++;
        return *this;
    }
    SafeText& decimal(long value)
    {
        char digits[24];
        size_t n = 0;
        unsigned long magnitude =
            value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) digits[n++] = '-';
        while (n > 0) put(digits[--n]);
        return *this;
    }
    SafeText& hex(uintptr_t value)
    {
        static const char kDigits[] = "0123456789abcdef";
        text("0x");
        for (int shift = static_cast<int>(sizeof(value) * 8) - 4; shift >= 0; shift -= 4)
            put(kDigits[(value >> shift) & 0xf]);
        return *this;
    }
    // The text, NUL-terminated.
    const char* c_str()
    {
        m_buffer[m_size] = '\0';
        return m_buffer;
    }
    bool writeTo(int fd) const { return CrashFile::WriteAll(fd, m_buffer, m_size); }

private:
    void put(char c)
    {
        if (m_size < Capacity) m_buffer[m_size++] = c;
    }

    char m_buffer[Capacity + 1];
    size_t m_size = 0;
};
