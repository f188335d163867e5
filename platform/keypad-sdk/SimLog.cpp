#include "SimLog.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <deque>
#include <mutex>
#include <string>

#include <log4cplus/configurator.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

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

struct RecentTraffic {
    std::mutex mutex;
    std::deque<std::string> lines;
    uint64_t firstIndex = 0;
};

RecentTraffic& recentTraffic()
{
    // Never destroyed: threads may still log while the process exits.
    static RecentTraffic* recent = new RecentTraffic();
    return *recent;
}

void keep(const std::string& line)
{
    RecentTraffic& recent = recentTraffic();
    std::lock_guard<std::mutex> lock(recent.mutex);
    recent.lines.push_back(line);
    if (recent.lines.size() > kKeptTrafficLines) {
        recent.lines.pop_front();
        ++recent.firstIndex;
    }
}

}  // namespace

void logTraffic(const char* text)
{
    const std::string line = text ? text : "";
    keep(line);
    LOG4CPLUS_INFO(logger("WS"), LOG4CPLUS_STRING_TO_TSTRING(line));
}

TrafficLines trafficSince(uint64_t since)
{
    RecentTraffic& recent = recentTraffic();
    std::lock_guard<std::mutex> lock(recent.mutex);
    TrafficLines result;
    uint64_t index = recent.firstIndex;
    for (const std::string& line : recent.lines) {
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
