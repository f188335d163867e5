// Telling the user, at start, that the data folder cannot be written: the
// framework and the crash handler would otherwise lose their files silently.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include "Framework.h"
#include "FrameworkPaths.h"

namespace appfw {

namespace {

bool canWriteIn(const QString& folder)
{
    if (!QDir().mkpath(folder)) return false;
    QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
    return probe.open();
}

void say(const QString& folder, const char* lost)
{
    std::fprintf(stderr, "TessaryPlugin: cannot write in %s: %s\n",
                 QFile::encodeName(folder).constData(), lost);
}

}  // namespace

void reportUnwritableDataFolder()
{
    const FrameworkPaths& p = paths();
    if (!canWriteIn(p.dataDir)) {
        say(p.dataDir, "no log file, no skin index and no crash reports will be kept");
        return;
    }
    // Folders of their own, looked at once they exist.
    const QString logs = QFileInfo(p.logFile).path();
    if (QFileInfo::exists(logs) && !canWriteIn(logs)) say(logs, "no log file will be kept");
    if (QFileInfo::exists(p.dumpDir) && !canWriteIn(p.dumpDir))
        say(p.dumpDir, "no crash reports will be kept");
}

}  // namespace appfw
