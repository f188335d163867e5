// Reading a user's file whole, once, without waiting on it.
#pragma once

#include <QString>

#include <cstddef>
#include <vector>

enum class FileRead {
    Read,        // all of it is in the bytes
    NoFile,      // missing, or not a regular file (a folder, a FIFO, a device)
    Unreadable,  // a regular file that could not be read, or longer than the limit
};

// Reads the regular file `path` into `bytes`, up to `limit` bytes. It is
// opened non-blocking, so a FIFO or a device is refused before any read.
FileRead ReadRegularFile(const QString& path, size_t limit, std::vector<unsigned char>& bytes);
