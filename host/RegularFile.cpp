#include "RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t kChunk = 64 * 1024;

// What an open that failed means: no regular file there, or one that cannot
// be opened (no permission).
FileRead openFailure(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) ? FileRead::Unreadable
                                                                             : FileRead::NoFile;
}

bool readAll(int fd, size_t limit, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    for (;;) {
        const size_t used = bytes.size();
        if (used > limit) return false;
        bytes.resize(used + kChunk);
        const ssize_t n = ::read(fd, bytes.data() + used, kChunk);
        if (n < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        bytes.resize(used + (n > 0 ? static_cast<size_t>(n) : 0));
        if (n <= 0) return n == 0 && bytes.size() <= limit;
    }
}

}  // namespace

FileRead ReadRegularFile(const QString& path, size_t limit, std::vector<unsigned char>& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return openFailure(name);
    struct stat status {};
    FileRead result = FileRead::NoFile;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        result = readAll(fd, limit, bytes) ? FileRead::Read : FileRead::Unreadable;
    ::close(fd);
    return result;
}
