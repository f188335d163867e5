// Our libCrashHandler: writes a dump file when the process dies of a fatal
// signal and hands it to a callback.
#pragma once

#include <functional>

#define CRASHHANDLER_API __attribute__((visibility("default")))

// Called in the crashed process with the dump file's path and whether writing
// it succeeded: only async-signal-safe calls belong in it.
using DumpCallback = std::function<bool(const char* dumpPath, void* context, bool succeeded)>;

class CRASHHANDLER_API CrashHandler {
public:
    static CrashHandler& GetInstance();

    // Installs the handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP
    // on an alternate stack of the calling thread. On such a signal the dump
    // file "<dumpPath>/<name>-<pid>.dump" is written (signal, faulting address,
    // the return addresses of the crashed thread), `callback` is called, and the
    // process dies of the original signal. A later call replaces the earlier one.
    bool InitDumpHandler(const char* name, const char* dumpPath, void* context,
                         DumpCallback callback);

private:
    CrashHandler() = default;
};
