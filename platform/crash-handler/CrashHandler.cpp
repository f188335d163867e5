/*
 * Writes a short text dump when a fatal signal arrives, then lets that signal end the process.
 * InitDumpHandler() prepares the path, callback and alternate stack in normal running, because a
 * signal handler must not allocate or use most library calls. onFatalSignal() works from that
 * prepared state: the first signal writes the dump and tells the callback, and dieOf() restores
 * the default action and raises the signal again.
 */
#include "CrashHandler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <boost/stacktrace/safe_dump_to.hpp>

#include <AppControl.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kMaxFrames = 64;
// Has to hold the text buffer of a little over 4 KB, the frame array and whatever the callback
// uses.
constexpr size_t kAltStackSize = 256 * 1024;

// Everything the signal handler needs, prepared at installation.
struct Installed {
    // A plain array, so the handler can pass the path on without allocating.
    char dumpFile[4096];
    DumpCallback callback;
    // Handed back to the callback as given, so what it points to must stay valid as long as a
    // signal can arrive.
    void* context = nullptr;
};

Installed* g_installed = nullptr;
// Set by the first fatal signal and not reset, so at most one dump is written per process.
std::atomic<bool> g_handling{false};

// A small text writer on a fixed buffer: no allocation, no locale, no stdio.
class Line {
public:
    // Null adds nothing, and text that does not fit is cut.
    Line& text(const char* s)
    {
        while (s && *s && m_size < sizeof(m_buffer)) m_buffer[m_size++] = *s++;
        return *this;
    }
    Line& decimal(long value)
    {
        char digits[24];
        size_t n = 0;
        // Negated as unsigned, because the smallest long has no positive counterpart.
        unsigned long magnitude =
            value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        // Digits come out last first: 407 is stored as 7, 0, 4 and copied from the end. The loop
        // runs at least once, so 0 gives "0".
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) digits[n++] = '-';
        while (n > 0 && m_size < sizeof(m_buffer)) m_buffer[m_size++] = digits[--n];
        return *this;
    }
    Line& hex(uintptr_t value)
    {
        static const char kDigits[] = "0123456789abcdef";
        text("0x");
        // Goes from the highest four bits down and keeps leading zeros, so each address has the
        // same width: with 64 bits, 0x1f becomes 0x000000000000001f.
        for (int shift = static_cast<int>(sizeof(value) * 8) - 4; shift >= 0; shift -= 4)
            if (m_size < sizeof(m_buffer)) m_buffer[m_size++] = kDigits[(value >> shift) & 0xf];
        return *this;
    }
    // Repeats after a short or interrupted write; false means that part of the text is missing.
    bool writeTo(int fd) const
    {
        size_t done = 0;
        while (done < m_size) {
            ssize_t n = ::write(fd, m_buffer + done, m_size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    char m_buffer[4096 + 128];
    size_t m_size = 0;
};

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

bool writeDump(const char* path, int signal, const siginfo_t* info)
{
    // A dump left under the same name is overwritten.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = Line()
                  .text("TessaryPlugin crash dump\nsignal: ")
                  .decimal(signal)
                  .text(" ")
                  .text(signalName(signal))
                  .text("\naddress: ")
                  .hex(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr))
                  .text("\nframes:\n")
                  .writeTo(fd);
    void* frames[kMaxFrames];
    // Takes the size in bytes and returns a number of frames that includes the closing null one,
    // which the loop skips. Raw addresses are written, since finding symbol names could allocate.
    const size_t count = boost::stacktrace::safe_dump_to(frames, sizeof(frames));
    for (size_t i = 0; i < count && i < kMaxFrames && ok; ++i)
        if (frames[i] != nullptr)
            ok = Line().hex(reinterpret_cast<uintptr_t>(frames[i])).text("\n").writeTo(fd);
    // close() comes first in the condition, so the descriptor is closed even after a failed write.
    return ::close(fd) == 0 && ok;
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

// Runs on the alternate stack where the thread has one. The callback is called in here too, so it
// must keep to calls allowed in signal handlers. A different fatal signal raised meanwhile finds
// g_handling set and ends the process without a second dump.
void onFatalSignal(int signal, siginfo_t* info, void*)
{
    // Only the first crashing thread writes a dump; the others just die.
    if (g_handling.exchange(true) || g_installed == nullptr) {
        dieOf(signal);
        return;
    }
    const int savedErrno = errno;
    const bool succeeded = writeDump(g_installed->dumpFile, signal, info);
    if (g_installed->callback)
        g_installed->callback(g_installed->dumpFile, g_installed->context, succeeded);
    errno = savedErrno;
    dieOf(signal);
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

// Each failure returns before a signal action is changed, so the process then keeps the handlers
// it had.
bool CrashHandler::InitDumpHandler(const char* name, const char* dumpPath, void* context,
                                   DumpCallback callback)
{
    auto text = [](const char* value) {
        return value ? nlohmann::json(value) : nlohmann::json(nullptr);
    };
    Application::Control::Record("InitDumpHandler", {text(name), text(dumpPath)});
    const QString folder = QFile::decodeName(dumpPath ? dumpPath : "");
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    // Folder "/tmp/d", name "a/b" and process 42 give "/tmp/d/a_b-42.dump"; the process id keeps
    // apart processes that share a folder.
    const QByteArray file = QFile::encodeName(folder) + '/' + fileStem(name) + '-' +
                            QByteArray::number(static_cast<qint64>(::getpid())) + ".dump";

    auto* installed = new Installed();
    // The closing NUL must fit as well, so the path may have at most 4095 bytes.
    if (static_cast<size_t>(file.size()) >= sizeof(installed->dumpFile)) {
        delete installed;
        return false;
    }
    std::memcpy(installed->dumpFile, file.constData(), static_cast<size_t>(file.size()) + 1);
    installed->callback = std::move(callback);
    installed->context = context;

    stack_t alternate{};
    // Without a stack of its own the handler could not run after a stack overflow. sigaltstack()
    // applies to the calling thread only. The memory is not freed on success, since the system
    // goes on using it.
    alternate.ss_sp = std::malloc(kAltStackSize);
    alternate.ss_size = kAltStackSize;
    if (alternate.ss_sp == nullptr || ::sigaltstack(&alternate, nullptr) != 0) {
        std::free(alternate.ss_sp);
        delete installed;
        return false;
    }
    // The earlier set-up (if any) is kept: a handler may still be reading it.
    g_installed = installed;

    // The handlers are set only after g_installed, so a signal arriving in between already finds
    // the prepared state.
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO supplies the fault address for the dump, and SA_ONSTACK selects the alternate
    // stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
    return true;
}
