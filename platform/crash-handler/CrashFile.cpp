/*
 * Opens and writes files through plain system calls, without allocating memory or using stdio, so
 * that a signal handler can call it.
 */
#include "CrashFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace CrashFile {

int Open(const char* path, bool append)
{
    // Non-blocking: a FIFO without a reader fails at once instead of waiting.
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(path, flags, 0600);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        // A short write goes on with the rest: 60 of 100 bytes written leaves 40. A result of 0
        // counts as failure, or the loop might never end.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace CrashFile
