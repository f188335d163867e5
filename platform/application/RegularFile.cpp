/*
 * Opens and reads the user's files, refusing whatever is not a regular file. readUserFile and
 * openUserFileForAppend both go through openRegular, which checks the path with regularOrMissing
 * and then the opened descriptor with fstat. Failures come back as a text in `reason`.
 */
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "UserFile.h"

namespace appfw {

namespace {

const char kNotRegular[] = "not a regular file";

// Opens `path` without waiting, and only a regular file: the type is looked at
// before (nothing else is opened) and after (it may have changed meanwhile).
int openRegular(const QString& path, int flags, QString& reason, bool& missing)
{
    missing = false;
    if (!regularOrMissing(path, reason)) return -1;
    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the path since the check; it
    // is taken off again once the type is confirmed.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        // A missing file passes the check above and is found out only here. With O_CREAT, ENOENT
        // points to a missing folder instead.
        missing = errno == ENOENT;
        reason = systemReason(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        reason = QLatin1String(kNotRegular);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

QString systemReason(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

bool regularOrMissing(const QString& path, QString& reason)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // A link whose target is gone counts as missing too, since stat follows links.
        if (errno == ENOENT) return true;
        reason = systemReason(errno);
        return false;
    }
    if (S_ISREG(status.st_mode)) return true;
    reason = QLatin1String(kNotRegular);
    return false;
}

FileRead readUserFile(const QString& path, QByteArray& out, QString& reason)
{
    out.clear();
    bool missing = false;
    const int fd = openRegular(path, O_RDONLY, reason, missing);
    if (fd < 0) return missing ? FileRead::Missing : FileRead::Refused;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = systemReason(errno);
            ::close(fd);
            // Drops the part already read, so a caller never takes half a file for a whole one.
            out.clear();
            return FileRead::Refused;
        }
        out.append(buffer, static_cast<int>(n));
    }
    ::close(fd);
    return FileRead::Read;
}

int openUserFileForAppend(const QString& path, QString& reason)
{
    bool missing = false;
    return openRegular(path, O_WRONLY | O_APPEND | O_CREAT, reason, missing);
}

}  // namespace appfw
