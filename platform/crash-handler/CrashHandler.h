// Our libCrashHandler: writes a dump file when the process dies of a fatal
// signal and hands it to a callback.
#pragma once

#include <functional>

#define CRASHHANDLER_API __attribute__((visibility("default")))

// Called in the crashed process with the dump file's path and whether its
// header was written (the frames follow after the call): only
// async-signal-safe calls belong in it.
using DumpCallback = std::function<bool(const char* dumpPath, void* context, bool succeeded)>;

class CRASHHANDLER_API CrashHandler {
public:
    static CrashHandler& GetInstance();

    // Installs the handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP;
    // they run on the alternate signal stack each thread has. On such a signal
    // the first thread that takes one writes the header of the dump file
    // "<dumpPath>/<name>-<pid>.dump" (signal, faulting address; the process id
    // of the process that crashed), calls `callback`, appends the return
    // addresses of its stack (as far as the walk gets: only a fault of the walk
    // ends it) and lets the process die of its signal; other threads that
    // fault meanwhile wait for that. A later call replaces the earlier one.
    bool InitDumpHandler(const char* name, const char* dumpPath, void* context,
                         DumpCallback callback);

private:
    CrashHandler() = default;
};
