// Telling the user, at start, that the data folder cannot be written (not
// allowed, or full): the framework and the crash handler would otherwise lose
// their files silently.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "Framework.h"
#include "FrameworkPaths.h"
#include "UserFile.h"

namespace appfw {

namespace {

// An empty file fits on a full disk; a block of data does not.
constexpr int kProbeBytes = 4096;

bool canWriteIn(const QString& folder, QString& reason)
{
    QDir().mkpath(folder);
    QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
    if (!probe.open()) {
        reason = probe.errorString();
        return false;
    }
    return writeToDisk(probe, QByteArray(kProbeBytes, '\0'), reason);
}

// False, and said with what is lost, when `folder` cannot be written.
bool checkFolder(const QString& folder, const char* lost)
{
    QString reason;
    if (canWriteIn(folder, reason)) return true;
    sayFileProblem("write in", folder, reason, lost);
    return false;
}

}  // namespace

void reportUnwritableDataFolder()
{
    const FrameworkPaths& p = paths();
    if (!checkFolder(p.dataDir, "no log file, no skin index and no crash reports will be kept"))
        return;
    // Folders of their own, looked at once they exist.
    const QString logs = QFileInfo(p.logFile).path();
    if (QFileInfo::exists(logs)) checkFolder(logs, "no log file will be kept");
    if (QFileInfo::exists(p.dumpDir)) checkFolder(p.dumpDir, "no crash reports will be kept");
}

}  // namespace appfw
