// What the fuzz targets share: a quiet process (no debug output, no traffic
// log file growing by the million lines), the in-process simulated SDK, and
// the check every queued event must pass.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QtGlobal>

#include <log4cplus/logger.h>

#include "SimControl.h"
#include "core/Protocol.h"
#include "core/SharedRecords.h"
#include "sdk/VX_SDK.h"

namespace fuzzsupport {

inline void quietDebugOutput(QtMsgType, const QMessageLogContext&, const QString&) {}

// The SDK set up once, its base station silent: only what an input makes
// the bridge do is checked.
inline void setUpProcess()
{
    qInstallMessageHandler(quietDebugOutput);
    // The first line configures the SDK's loggers; then they are switched off.
    LogTxt_WS("fuzzing: the traffic log is off from here on");
    log4cplus::Logger::getRoot().setLogLevel(log4cplus::OFF_LOG_LEVEL);
    log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("WS")).setLogLevel(log4cplus::OFF_LOG_LEVEL);
    log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("SDK")).setLogLevel(log4cplus::OFF_LOG_LEVEL);
    QTVX_SDK_Init();
    vxsim_control(R"({"op":"answering","on":false})");
}

[[noreturn]] inline void fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s: %.2000s\n", what, text.c_str());
    std::abort();
}

// Every event the bridge queues is one JSON text written the way the bridge
// writes them: compact, keys in ascending order, valid UTF-8. Takes them off.
inline void checkQueuedEvents()
{
    std::deque<TxText> batch;
    takeAllTx(batch, 0);
    for (const TxText& queued : batch) {
        const std::string& text = queued.text;
        const json event = json::parse(text, nullptr, false);
        if (event.is_discarded()) fail("queued event is not JSON", text);
        if (!event.is_object() && !event.is_null()) fail("queued event is not an object", text);
        if (event.dump(-1, ' ', false, json::error_handler_t::strict) != text)
            fail("queued event is not in the bridge's compact form", text);
    }
    // The SDK's record of calls would grow by every input.
    vxsim_control(R"({"op":"clearCalls"})");
}

}  // namespace fuzzsupport
