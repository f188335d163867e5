// Writing the files of a crashed process: async-signal-safe, never blocking.
#pragma once

#include <cstddef>

#define CRASHFILE_API __attribute__((visibility("default")))

namespace CrashFile {

// Opens `path` for writing (appending, or else truncating it; created with mode
// 0600 when missing) without waiting on it: a path that is not a regular file
// (a FIFO, a device, a folder) is refused. The descriptor, or -1.
CRASHFILE_API int Open(const char* path, bool append);

// Writes all `size` bytes, going on after interruptions; false when it cannot.
CRASHFILE_API bool WriteAll(int fd, const char* bytes, size_t size);

}  // namespace CrashFile
