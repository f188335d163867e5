/*
 * Configures log4cplus from a properties file with two file names replaced, then writes lines at
 * INFO level through one shared logger. setUpTrafficLog comes before the first logTrafficLine, so
 * that the appenders exist.
 */
#include "TrafficLogger.h"

#include <fstream>

#include <log4cplus/configurator.h>
#include <log4cplus/helpers/property.h>
#include <log4cplus/initializer.h>
#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace {

log4cplus::Logger& trafficLogger()
{
    // Allocated once and not deleted, so the logger is still usable while other statics are
    // destroyed at exit.
    static log4cplus::Logger* logger =
        new log4cplus::Logger(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("WS")));
    return *logger;
}

}  // namespace

bool setUpTrafficLog(const std::string& propertiesFile, const std::string& logDir, std::string& why)
{
    if (!std::ifstream(propertiesFile)) {
        why = propertiesFile + " not found";
        return false;
    }
    // Must exist before other log4cplus calls. Its destructor would shut log4cplus down, so it too
    // is left alive.
    static log4cplus::Initializer* initializer = new log4cplus::Initializer();
    (void)initializer;
    log4cplus::helpers::Properties properties(LOG4CPLUS_STRING_TO_TSTRING(propertiesFile));
    // Both names are replaced before configure(), which opens the appenders' files.
    properties.setProperty(LOG4CPLUS_TEXT("log4cplus.appender.TEST1.File"),
                           LOG4CPLUS_STRING_TO_TSTRING(logDir + "/WS_Log.log"));
    properties.setProperty(LOG4CPLUS_TEXT("log4cplus.appender.TEST2.File"),
                           LOG4CPLUS_STRING_TO_TSTRING(logDir + "/app.log"));
    log4cplus::PropertyConfigurator configurator(properties);
    configurator.configure();
    trafficLogger();
    return true;
}

void logTrafficLine(const std::string& prefix, const std::string& text)
{
    LOG4CPLUS_INFO(trafficLogger(), LOG4CPLUS_STRING_TO_TSTRING(prefix + text));
}
