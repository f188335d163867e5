// The levelled logger: one line per call, to the log file in the data folder
// and to standard error.
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <unistd.h>

#include "AppControl.h"
#include "Framework.h"
#include "FrameworkPaths.h"
#include "LoggerImpl.h"
#include "UserFile.h"

namespace appfw {

namespace {

// The mutex guards both fields. `opened` with a null `file` means that opening failed, and lines
// then go to standard error only.
struct LogFile {
    std::mutex mutex;
    FILE* file = nullptr;
    bool opened = false;  // tried to open since the last closeLog
};

LogFile& logFile()
{
    // Never deleted, so a thread or a static destructor that logs late in the exit still finds a
    // usable mutex.
    static LogFile* instance = new LogFile();
    return *instance;
}

std::string timestamp()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[40];
    size_t n = std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    // Milliseconds are cut, not rounded, and padded to three digits: 7512 microseconds give
    // ".007".
    std::snprintf(text + n, sizeof(text) - n, ".%03d", static_cast<int>(now.tv_usec / 1000));
    return text;
}

std::string format(const char* format, va_list arguments)
{
    va_list copy;
    // Measuring uses up an argument list, so the first pass works on a copy and leaves `arguments`
    // for the second.
    va_copy(copy, arguments);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0) return std::string();
    // One byte more for the NUL that vsnprintf writes; the resize below drops it again.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, arguments);
    text.resize(static_cast<size_t>(size));
    return text;
}

// The log file, opened once: one that cannot be opened is said, not tried at
// every line.
FILE* openLogFile()
{
    const QString path = paths().logFile;
    QDir().mkpath(QFileInfo(path).path());
    QString reason;
    const int fd = openUserFileForAppend(path, reason);
    FILE* file = fd < 0 ? nullptr : fdopen(fd, "a");
    if (file != nullptr) return file;
    if (fd >= 0) {
        // Read before close(), which may change errno. The descriptor is still ours to close here,
        // as fdopen takes it over only when it succeeds.
        reason = systemReason(errno);
        ::close(fd);
    }
    sayFileProblem("write", path, reason, "no log file will be kept");
    return nullptr;
}

}  // namespace

void FileLogger::Log(int level, const char* fmt, ...)
{
    if (fmt == nullptr) return;
    va_list arguments;
    va_start(arguments, fmt);
    std::string message = format(fmt, arguments);
    va_end(arguments);
    Application::Control::Record("Log", {level, message});

    std::string line = timestamp() + " [" + std::to_string(level) + "] " + message + "\n";
    LogFile& log = logFile();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (!log.opened) {
        // Set before the attempt and whatever its result, so a failure is not repeated at the next
        // line.
        log.opened = true;
        log.file = openLogFile();
    }
    if (log.file != nullptr) {
        std::fputs(line.c_str(), log.file);
        // Flushed at each line, so that what was logged is out of the process's buffer if it
        // crashes.
        std::fflush(log.file);
    }
    std::fputs(line.c_str(), stderr);
}

void closeLog()
{
    LogFile& log = logFile();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (log.file != nullptr) std::fclose(log.file);
    log.file = nullptr;
    // Lets a later Log open the file again; it is opened for appending, so earlier lines stay.
    log.opened = false;
}

}  // namespace appfw
