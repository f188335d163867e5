// The crash-report hook: crash dumps of the process go on to the report helper.
#pragma once

#include <string>

// Installs the dump callback for the program `name`.
void InstallCrashReport(const std::string& name);

// What the dump callback does in the crashed process.
void OnCrashDump(const std::string& name, const char* dumpPath, bool succeeded);
