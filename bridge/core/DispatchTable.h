// The dispatcher's table of command names: each name leads to an inline
// command or to a QTVornel member. Names beginning with "read" or "writ" are
// looked up in the first group only, every other name in the second.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/CommandIntake.h"
#include "core/Protocol.h"

class QTVornel;

// Settings the dispatcher reads once when its thread starts.
struct DispatchSettings {
    int watchdogPeriod = 10;         // what every command taken sets WS_HeartBeat_Cnt to
    bool jsonBase = false;           // "baseSn" names the base station
    bool suppressHeartBeat = false;  // the peer's "heartBeat" gets no answer
};

// From the texts of the heartBeat, jsonBase and heartBeatMode settings.
DispatchSettings dispatchSettingsFrom(const std::string& heartBeat, const std::string& jsonBase,
                                      const std::string& heartBeatMode);

// One command on its way to its destination.
struct DispatchRequest {
    QTVornel* app;
    const DispatchSettings& settings;
    const json& command;  // as the dispatcher left it: "baseId" present
};

using DispatchHandler = std::function<void(const DispatchRequest&)>;

// True for names of the first group: those beginning with "read" or "writ".
bool inReadWriteGroup(const std::string& name);

// The destination of a name, searched in its group only; null when not found.
const DispatchHandler* findHandler(const std::string& name);

// Every name of the table, sorted.
std::vector<std::string> commandNames();

// One pass of the dispatcher over one command of a frame, with the document
// the intake read from its text.
void dispatchCommand(QTVornel* app, const DispatchSettings& settings, RxCommand command);
// One frame's text as the request queue holds it: read into its commands
// (refused as the intake refuses), each dispatched as it is made, each
// setting WS_HeartBeat_Cnt to the watchdog period first.
void dispatchFrame(QTVornel* app, const DispatchSettings& settings, const std::string& text);
