/*
 * Works out where the framework's files lie and which folder the executable is in. paths() derives
 * every location from one data folder on its first call and returns that same object afterwards,
 * so a later change of the environment has no effect. It builds names only and creates no folder.
 */
#include "FrameworkPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <cstdlib>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#else
#include <unistd.h>
#endif

namespace appfw {

namespace {

QString dataDir()
{
    QByteArray fromEnvironment = qgetenv("TESSARY_DATA_DIR");
    // An empty variable counts as unset. Cleaning turns "/tmp/data/" into "/tmp/data", so the
    // names appended with a leading slash do not get a double one.
    if (!fromEnvironment.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(fromEnvironment));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/TessaryData");
}

}  // namespace

const FrameworkPaths& paths()
{
    static const FrameworkPaths instance = [] {
        FrameworkPaths p;
        p.dataDir = dataDir();
        p.settingsFile = p.dataDir + QStringLiteral("/TessaryPlugin.ini");
        p.configFile = p.dataDir + QStringLiteral("/config.ini");
        p.testModeFile = p.dataDir + QStringLiteral("/testmode.ini");
        p.logFile = p.dataDir + QStringLiteral("/Logs/TessaryPlugin.log");
        p.dumpDir = p.dataDir + QStringLiteral("/Dumps");
        return p;
    }();
    return instance;
}

QString executableDir()
{
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
        // Before the Qt application object exists, ask the system.
#ifdef __APPLE__
    char path[PATH_MAX];
    uint32_t size = sizeof(path);
    // A nonzero result means that the path does not fit the buffer; the caller then gets an empty
    // string.
    if (_NSGetExecutablePath(path, &size) != 0) return QString();
    return QFileInfo(QString::fromUtf8(path)).canonicalPath();
#else
    // The entry is a symbolic link, and the canonical path resolves it to the real executable's
    // folder.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#endif
}

}  // namespace appfw
