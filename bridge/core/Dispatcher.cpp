// The request dispatcher: takes the frames' texts off WebS_Rx_Q in order,
// reads each into its commands (one per base station of a "baseSnList", made
// as it comes to them), checks the envelope, resolves "baseSn" in jsonBase
// mode and hands each command to its destination in the dispatch table.
#include <new>
#include <string>

#include "core/DispatchTable.h"
#include "core/ErrorCodes.h"
#include "core/FaultHooks.h"
#include "core/OverloadDrops.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/TrafficLog.h"
#include "core/WorkerThreads.h"
#include "sdk/VX_SDK.h"

namespace {

constexpr int kIdlePollMs = 100;

bool isAbsent(const json& object, const char* key)
{
    const auto member = object.find(key);
    return member == object.end() || member->is_null();
}

// The tag of the jsonBase errors: the "packetTag" text, "0" without one.
std::string tagOrZero(const json& command)
{
    return isAbsent(command, "packetTag") ? std::string("0")
                                          : command.at("packetTag").get<std::string>();
}

// Compared as JSON values: a "fun" that is not a text is none of them.
bool needsNoBaseSn(const json& fun)
{
    return fun == "heartBeat" || fun == "readConnectBase" || fun == "getSdkVer" || fun == "exit";
}

// jsonBase mode: "baseSn" names the base station. False (and "30003" queued)
// when it is missing or unknown. It runs before "fun" is read as a name, so a
// command whose "fun" is not a text is refused here first when it has no
// known serial.
bool resolveBaseSn(json& command)
{
    const std::string tag = tagOrZero(command);
    if (needsNoBaseSn(command.at("fun"))) return true;
    if (isAbsent(command, "baseSn")) {
        SetJsonErr(kErrUnknownBaseSn, kNoFunId, tag);
        return false;
    }
    const int baseId = BaseSNToBaseID(command.at("baseSn").get<std::string>().c_str());
    if (baseId < 1) {
        SetJsonErr(kErrUnknownBaseSn, kNoFunId, tag);
        return false;
    }
    command["baseId"] = baseId;
    return true;
}

void dispatchParsed(QTVornel* app, const DispatchSettings& settings, const std::string& text,
                    json command)
{
    failAllocationHere(FaultSite::Dispatch);
    logTraffic("[WS_Rx]", text, command);
    if (isAbsent(command, "fun")) {
        SetJsonErr(kErrBadCommand, kNoFunId, "0");
        return;
    }
    if (isAbsent(command, "baseId")) command["baseId"] = 0;
    if (settings.jsonBase && !resolveBaseSn(command)) return;
    const std::string name = command.at("fun").get<std::string>();

    if (const DispatchHandler* handler = findHandler(name)) {
        (*handler)(DispatchRequest{app, settings, command});
        return;
    }
    // An unknown name of the "read"/"writ" group is dropped without an answer.
    if (!inReadWriteGroup(name))
        SetJsonErr(kErrUnknownCommand, kNoFunId, command.at("packetTag").get<std::string>());
}

// Every failure of a pass ends it with "10001"; no memory drops the command.
template <typename Pass>
void guarded(const Pass& pass)
{
    try {
        pass();
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Command);
    } catch (const std::exception&) {
        SetJsonErr(kErrBadCommand, kNoFunId, "0");
    }
}

}  // namespace

void dispatchCommand(QTVornel* app, const DispatchSettings& settings, RxCommand command)
{
    guarded([&] { dispatchParsed(app, settings, command.text, std::move(command.document)); });
}

void dispatchFrame(QTVornel* app, const DispatchSettings& settings, const std::string& text)
{
    guarded([&] {
        takeInCommand(text, [&](RxCommand command) {
            // An "exit" ends the thread: what follows it is not carried out.
            if (ThreadExit.load() > 0) return;
            app->WS_HeartBeat_Cnt.store(settings.watchdogPeriod);
            dispatchCommand(app, settings, std::move(command));
        });
    });
}

void Thread_Rx_Fun(QTVornel* app)
{
    const DispatchSettings settings =
        dispatchSettingsFrom(app->heartBeat.toStdString(), app->jsonBase.toStdString(),
                             app->heartBeatMode.toStdString());
    RxText entry;
    while (ThreadExit.load() < 1) {
        if (!app->takeRx(entry, kIdlePollMs)) continue;
        dispatchFrame(app, settings, entry.text);
        entry = RxText();
    }
}
