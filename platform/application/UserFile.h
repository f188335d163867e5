// The user's files in the data folder: opened only when they are regular
// files (a FIFO or a device is never opened, so never waited on), replaced only
// by a whole copy that reached the disk, and what goes wrong said on standard
// error.
#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace appfw {

// The system's text for an errno value.
QString systemReason(int number);

// True when `path` (its links followed) is a regular file or is missing;
// otherwise `reason` says why not.
bool regularOrMissing(const QString& path, QString& reason);

enum class FileRead { Read, Missing, Refused };

// Reads `path` whole into `out` (empty unless Read). Refused: it is no regular
// file or cannot be read, and `reason` says why.
FileRead readUserFile(const QString& path, QByteArray& out, QString& reason);

// Opens `path` for appending, creating it when missing; -1 with `reason` when
// it is no regular file or cannot be opened.
int openUserFileForAppend(const QString& path, QString& reason);

// Writes all of `bytes` to `file` and flushes them to the disk (fsync); false
// with `reason` when any step fails.
bool writeToDisk(QFileDevice& file, const QByteArray& bytes, QString& reason);

// Replaces `path` (its links followed) by `bytes` through a temporary next to
// it that is renamed over it only once whole on the disk. False with `reason`:
// the old file is as it was.
bool replaceUserFile(const QString& path, const QByteArray& bytes, QString& reason);

// Says "TessaryPlugin: cannot <action> <path> (<reason>): <outcome>" on
// standard error, unless it is the last line said for that action on that path.
void sayFileProblem(const char* action, const QString& path, const QString& reason,
                    const char* outcome);

// The action on `path` worked: its next problem is said again.
void fileWorked(const char* action, const QString& path);

}  // namespace appfw
