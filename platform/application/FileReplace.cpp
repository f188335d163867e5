#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

#include "UserFile.h"

namespace appfw {

bool writeToDisk(QFileDevice& file, const QByteArray& bytes, QString& reason)
{
    // QFileDevice buffers: a write can fail only at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        reason = file.errorString();
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        reason = systemReason(errno);
        return false;
    }
    return true;
}

bool replaceUserFile(const QString& path, const QByteArray& bytes, QString& reason)
{
    if (!regularOrMissing(path, reason)) return false;
    const QFileInfo old(path);
    if (old.exists() && !old.isWritable()) {
        reason = systemReason(EACCES);
        return false;
    }
    QDir().mkpath(old.path());
    // QSaveFile follows links, keeps the old file's permissions and renames a
    // temporary over it; its commit does not see a failed flush, so every step
    // is checked before it.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        reason = out.errorString();
        return false;
    }
    if (!writeToDisk(out, bytes, reason)) {
        out.cancelWriting();
        out.commit();  // removes the temporary
        return false;
    }
    if (!out.commit()) {
        reason = out.errorString();
        return false;
    }
    return true;
}

}  // namespace appfw
