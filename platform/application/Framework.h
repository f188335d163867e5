// What the framework's parts share inside the library.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Application.h"

namespace appfw {

// True on the thread that called MakeProxyApplication.
bool isMainThread();

// The record of calls, from index `since`; `next` is the index after the last.
nlohmann::json recordSince(uint64_t since, uint64_t& next);
void clearRecord();

// Calls every handler of `type`, on this thread.
void publish(int id, int type, const std::string& payload);

// Posts `task` to the main thread and waits until it ran (false: it did not run
// within `timeoutMs`).
bool runOnMainAndWait(Application::Task task, int timeoutMs);

// Asks the application to quit: the quit callback runs on the main thread.
void requestQuit();

// The clock under test control: manual time, or back to the real clock.
void setManualClock(bool manual, int64_t nowMs);
void advanceManualClock(int64_t ms);

// The control socket named by TESSARY_APP_CONTROL.
void startControlServer();
void stopControlServer();
// True once the control server has been asked to stop.
bool stopping();

// One line on standard error for each framework folder that cannot be written,
// naming what is lost.
void reportUnwritableDataFolder();

// Releases the log file.
void closeLog();

// Text for the record: UTF-8 as given, null as JSON null.
nlohmann::json text(const char* value);

}  // namespace appfw
