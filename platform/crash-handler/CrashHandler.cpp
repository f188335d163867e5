#include "CrashHandler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <AppControl.h>

#include "CrashFile.h"
#include "SafeText.h"
#include "SignalStack.h"

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kMaxFrames = 64;

using Line = SafeText<256>;
// The dump file: "<folder>/<name>-", the process id, ".dump".
constexpr size_t kMaxDumpFile = 4096;
constexpr size_t kPidAndSuffix = 32;
using DumpFile = SafeText<kMaxDumpFile>;

// Everything the signal handler needs, prepared at installation.
struct Installed {
    // The dump file's path up to the process id, which is taken at the crash.
    char dumpPrefix[kMaxDumpFile - kPidAndSuffix];
    DumpCallback callback;
    // Handed back to the callback as given, so what it points to must stay valid as long as a
    // signal can arrive.
    void* context = nullptr;
};

std::atomic<Installed*> g_installed{nullptr};

// The first thread that takes a fatal signal writes the report; the others
// wait for it until the process dies.
std::atomic<bool> g_claimed{false};
std::atomic<pthread_t> g_writer{};
// Set while the writer walks its stack: a fault there ends the walk.
std::atomic<bool> g_walking{false};
sigjmp_buf g_walkExit;

// Fixed strings, because strsignal() may not be called from a signal handler.
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    default:
        return "signal";
    }
}

void fatalSignalSet(sigset_t* set)
{
    sigemptyset(set);
    for (int signal : kFatalSignals) sigaddset(set, signal);
}

bool writeHeader(int fd, int signal, const siginfo_t* info)
{
    return Line()
        .text("TessaryPlugin crash dump\nsignal: ")
        .decimal(signal)
        .text(" ")
        .text(signalName(signal))
        .text("\naddress: ")
        .hex(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr))
        .text("\nframes:\n")
        .writeTo(fd);
}

struct Walk {
    int fd;
    size_t count;
};

// One line per frame as soon as it is found: a fault further up keeps it.
_Unwind_Reason_Code onFrame(_Unwind_Context* context, void* raw)
{
    auto* walk = static_cast<Walk*>(raw);
    const uintptr_t ip = _Unwind_GetIP(context);
    if (ip == 0 || walk->fd < 0) return _URC_END_OF_STACK;
    if (!Line().hex(ip).text("\n").writeTo(walk->fd)) return _URC_END_OF_STACK;
    return ++walk->count < kMaxFrames ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// Walks the crashed thread's stack with the fatal signals let through, so that
// a bad frame ends the walk (the handler jumps back here) instead of the
// process; a signal someone sends meanwhile stays pending (leavePending).
void writeFrames(int fd)
{
    Walk walk{fd, 0};
    sigset_t fatal;
    fatalSignalSet(&fatal);
    if (sigsetjmp(g_walkExit, 1) == 0) {
        g_walking.store(true);
        pthread_sigmask(SIG_UNBLOCK, &fatal, nullptr);
        _Unwind_Backtrace(onFrame, &walk);
    }
    // After the jump the mask saved by sigsetjmp is back; after a full walk
    // it is blocked here.
    pthread_sigmask(SIG_BLOCK, &fatal, nullptr);
    g_walking.store(false);
}

// Dying of the original signal lets the parent process and the system see the real cause.
void dieOf(int signal)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Pending until the handler returns (the signal is blocked in it); a fault
    // also comes back when the faulting instruction runs again.
    ::raise(signal);
}

// Whether a process or a thread sent the signal (kill, pthread_kill,
// sigqueue), rather than the kernel for a fault.
bool wasSent(const siginfo_t* info) { return info != nullptr && info->si_code <= 0; }

// Keeps the signal pending and blocked where the handler returns to, so it
// ends nothing until the process dies of its own signal.
void leavePending(int signal, void* context)
{
    sigaddset(&static_cast<ucontext_t*>(context)->uc_sigmask, signal);
    ::raise(signal);
}

[[noreturn]] void waitForWriter()
{
    // The fatal signals stay blocked here; the writer's signal ends the process.
    for (;;) ::pause();
}

// A fatal signal of the writer while it walks its stack: a fault ends the
// walk, one sent to it waits.
void onSignalInWalk(int signal, siginfo_t* info, void* context)
{
    if (!wasSent(info)) siglongjmp(g_walkExit, 1);
    leavePending(signal, context);
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    const pthread_t self = pthread_self();
    if (g_claimed.exchange(true)) {
        if (pthread_equal(g_writer.load(), self)) {
            if (g_walking.load()) return onSignalInWalk(signal, info, context);
            dieOf(signal);
            return;
        }
        waitForWriter();
    }
    g_writer.store(self);
    const int savedErrno = errno;
    Installed* installed = g_installed.load();
    // Named now: a forked child's dump and report carry its own process id.
    DumpFile dumpFile;
    const char* path =
        dumpFile.text(installed->dumpPrefix).decimal(::getpid()).text(".dump").c_str();
    // The header and the report first: nothing that can fault again comes
    // before them.
    const int fd = CrashFile::Open(path, false);
    const bool succeeded = fd >= 0 && writeHeader(fd, signal, info);
    if (installed->callback) installed->callback(path, installed->context, succeeded);
    if (fd >= 0) {
        writeFrames(fd);
        ::close(fd);
    }
    errno = savedErrno;
    dieOf(signal);
}

_Unwind_Reason_Code countFrame(_Unwind_Context*, void* count)
{
    ++*static_cast<int*>(count);
    return _URC_NO_REASON;
}

// The file name part: the program name with path separators replaced.
QByteArray fileStem(const char* name)
{
    QByteArray stem = QByteArray(name ? name : "").replace('/', '_');
    return stem.isEmpty() ? QByteArrayLiteral("TessaryPlugin") : stem;
}

}  // namespace

CrashHandler& CrashHandler::GetInstance()
{
    static CrashHandler* instance = new CrashHandler();
    return *instance;
}

bool CrashHandler::InitDumpHandler(const char* name, const char* dumpPath, void* context,
                                   DumpCallback callback)
{
    auto text = [](const char* value) {
        return value ? nlohmann::json(value) : nlohmann::json(nullptr);
    };
    Application::Control::Record("InitDumpHandler", {text(name), text(dumpPath)});
    const QString folder = QFile::decodeName(dumpPath ? dumpPath : "");
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    const QByteArray prefix = QFile::encodeName(folder) + '/' + fileStem(name) + '-';

    auto* installed = new Installed();
    if (static_cast<size_t>(prefix.size()) >= sizeof(installed->dumpPrefix) ||
        !SignalStack::EnsureForThisThread()) {
        delete installed;
        return false;
    }
    std::memcpy(installed->dumpPrefix, prefix.constData(), static_cast<size_t>(prefix.size()) + 1);
    installed->callback = std::move(callback);
    installed->context = context;
    // The earlier set-up (if any) is kept: a handler may still be reading it.
    g_installed.store(installed);

    // The unwinder sets itself up on first use: not in a crashed process.
    int frames = 0;
    _Unwind_Backtrace(countFrame, &frames);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // All of them blocked while the handler runs: a second fault of the writer
    // ends the process rather than the report.
    fatalSignalSet(&action.sa_mask);
    for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
    return true;
}
