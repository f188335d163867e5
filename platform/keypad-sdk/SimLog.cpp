#include "SimLog.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <log4cplus/configurator.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>
#include <log4cplus/spi/loggingevent.h>

namespace vxsim {

namespace {

// The folder this library was loaded from, which is the executable's folder.
std::string libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&logTraffic), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void configure()
{
    log4cplus::initialize();
    const std::string folder = libraryFolder();
    const std::string properties = folder + "/log.properties";
    if (fileExists(properties)) {
        log4cplus::PropertyConfigurator::doConfigure(LOG4CPLUS_STRING_TO_TSTRING(properties));
        return;
    }
    log4cplus::SharedAppenderPtr appender(new log4cplus::FileAppender(
        LOG4CPLUS_STRING_TO_TSTRING(folder + "/WS_Log.log"), std::ios_base::app));
    appender->setName(LOG4CPLUS_TEXT("TEST1"));
    appender->setLayout(std::unique_ptr<log4cplus::Layout>(
        new log4cplus::PatternLayout(LOG4CPLUS_TEXT("%D{%Y-%m-%d %H:%M:%S.%q} %m%n"))));
    log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("WS")).addAppender(appender);
}

log4cplus::Logger& logger(const char* name)
{
    static std::once_flag once;
    std::call_once(once, configure);
    static log4cplus::Logger* traffic =
        new log4cplus::Logger(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("WS")));
    static log4cplus::Logger* sdk =
        new log4cplus::Logger(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("SDK")));
    return std::string(name) == "WS" ? *traffic : *sdk;
}

// The lines the control side can read back; the oldest go first.
constexpr size_t kKeptTrafficLines = 1000;

using Event = log4cplus::spi::InternalLoggingEvent;

// Lines queued for the writer at most; beyond, a caller waits for room, so
// that callers faster than the file cannot pile up lines without end.
constexpr size_t kMaxQueuedLines = 64 * 1024;

// The traffic log's lines on their way to the file. Whichever thread logs
// while nobody writes becomes the writer and writes every line queued, its
// own and those that others add meanwhile, before it returns; the others
// only queue theirs. So lines reach the file in the order they were queued,
// nobody waits for another's write (short of the bound), and once the last
// logging call has returned every line is written.
struct Traffic {
    std::mutex mutex;
    std::condition_variable room;
    std::vector<Event> queued;
    bool writing = false;
    std::deque<std::string> recent;
    uint64_t firstIndex = 0;
};

Traffic& traffic()
{
    // Never destroyed: threads may still log while the process exits.
    static Traffic* instance = new Traffic();
    return *instance;
}

void keepLocked(Traffic& t, const std::string& line)
{
    t.recent.push_back(line);
    if (t.recent.size() > kKeptTrafficLines) {
        t.recent.pop_front();
        ++t.firstIndex;
    }
}

// Writes until nothing is queued, then gives up the writer's part.
void writeQueued(Traffic& t, const log4cplus::Logger& log)
{
    std::vector<Event> batch;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(t.mutex);
            batch.clear();
            if (t.queued.empty()) {
                t.writing = false;
                return;
            }
            batch.swap(t.queued);
        }
        t.room.notify_all();
        for (const Event& event : batch) {
            try {
                log.forcedLog(event);
            } catch (...) {
                // A line that cannot be written is lost, never the writer.
            }
        }
    }
}

}  // namespace

void logTraffic(const char* text)
{
    const std::string line = text ? text : "";
    const log4cplus::Logger& log = logger("WS");
    std::optional<Event> event;
    if (log.isEnabledFor(log4cplus::INFO_LOG_LEVEL)) {
        // Stamped here, with this thread's name and context, as the logging
        // macro would.
        event.emplace(log.getName(), log4cplus::INFO_LOG_LEVEL, LOG4CPLUS_STRING_TO_TSTRING(line),
                      __FILE__, __LINE__, LOG4CPLUS_MACRO_FUNCTION());
        event->gatherThreadSpecificData();
    }
    Traffic& t = traffic();
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        t.room.wait(lock, [&t] { return !t.writing || t.queued.size() < kMaxQueuedLines; });
        keepLocked(t, line);
        if (event) t.queued.push_back(std::move(*event));
        if (t.writing || t.queued.empty()) return;
        t.writing = true;
    }
    writeQueued(t, log);
}

TrafficLines trafficSince(uint64_t since)
{
    Traffic& t = traffic();
    std::lock_guard<std::mutex> lock(t.mutex);
    TrafficLines result;
    uint64_t index = t.firstIndex;
    for (const std::string& line : t.recent) {
        if (index >= since) result.lines.push_back(line);
        ++index;
    }
    result.next = index;
    return result;
}

void logInfo(const char* text)
{
    LOG4CPLUS_INFO(logger("SDK"), LOG4CPLUS_STRING_TO_TSTRING(std::string(text ? text : "")));
}

}  // namespace vxsim
