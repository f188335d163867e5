// Where the framework keeps its files: one data folder, named by the
// environment variable TESSARY_DATA_DIR, else "TessaryData" in the user's
// generic data folder.
#pragma once

#include <QString>

namespace appfw {

struct FrameworkPaths {
    QString dataDir;
    QString settingsFile;  // start-up settings, application values, skin files
    QString configFile;    // the application INI
    QString testModeFile;  // the test-mode INI
    QString logFile;
    QString dumpDir;
};

const FrameworkPaths& paths();

// The folder of the running executable.
QString executableDir();

}  // namespace appfw
