#include "Benchmark.h"

#include <QDir>

#include <functional>

#include "BenchPeer.h"
#include "BridgeProcess.h"
#include "CallWatcher.h"
#include "EchoServer.h"
#include "Frames.h"
#include "SimControlClient.h"
#include "TrafficLogger.h"

using json = nlohmann::json;

namespace {
constexpr int kStartMs = 10000;
constexpr int kGreetingMs = 1000;
constexpr int kExitGraceMs = 3000;
const char* const kSdkCall = "GetDevCRC";

void prefixCheck(RunResult& result, const std::string& prefix)
{
    result.check.name = prefix + ": " + result.check.name;
}

void skip(RunResult& result, const std::string& why) { result.notRun = why; }

std::vector<RunResult*> bridgeRuns(BridgeFigures& f)
{
    return {&f.pingPong,     &f.pipelined,   &f.eventBurst, &f.eventIdle,
            &f.commandToSdk, &f.keypadBurst, &f.keypadIdle, &f.rush.run};
}

void skipAll(BaselineFigures& f, const std::string& why)
{
    f.notRun = why;
    for (RunResult* run : {&f.pingPong, &f.pipelined, &f.idle}) skip(*run, "baseline not run");
}

void skipAll(BridgeFigures& f, const std::string& why)
{
    f.notRun = why;
    for (RunResult* run : bridgeRuns(f)) skip(*run, "the bridge did not run");
}

// Connects as soon as the bridge listens, and lets its greeting pass.
bool connectPeer(BenchPeer& peer, BridgeProcess& bridge, std::string& why)
{
    for (int waited = 0; waited < kStartMs; waited += 50) {
        if (peer.open(bridge.port(), 1000, why)) {
            peer.waitUntil([&] { return !peer.received().empty(); }, kGreetingMs);
            return true;
        }
        if (!bridge.running()) break;
        peer.pause(50);
    }
    why = "no WebSocket connection to TVornel on port " + std::to_string(bridge.port()) + " (" +
          why + "); its last output:\n" + bridge.outputTail(8);
    return false;
}

void measureCommands(BenchPeer& peer, const Sizes& sizes, BridgeFigures& f)
{
    const std::string frame = commandFrame('p', 0);
    std::string why;
    const bool answers = probe(
        peer,
        [&] {
            peer.send(frame);
            peer.flush();
        },
        frame, "no answer to a heartBeat command", why);
    if (!answers) {
        skip(f.pingPong, why);
        skip(f.pipelined, why);
        return;
    }
    f.pingPong = measurePingPong(peer, 'd', sizes.pingPong);
    f.pipelined = medianRun(sizes.repeats, [&](int i) {
        return measurePipelined(peer, char('e' + i), sizes.pipelined);
    });
}

void measureEvents(BenchPeer& peer, SimControlClient& control, const Sizes& sizes, BridgeFigures& f)
{
    std::string why;
    const bool reports = probe(
        peer, [&] { control.request(json::parse(injectDeviceError('P', 0, 0, 1))); },
        deviceErrorEvent('P', 0, 0), "no event for an injected device report (type 500)", why);
    if (!reports) {
        skip(f.eventBurst, why);
        skip(f.eventIdle, why);
        return;
    }
    f.eventBurst = medianRun(sizes.repeats, [&](int i) {
        return measureEventBurst(peer, control, char('L' + i), sizes.events, sizes.eventLanes,
                                 sizes.eventBatch);
    });
    f.eventIdle = measureIdleEvents(peer, control, sizes.idle);
}

void measureKeypads(BenchPeer& peer, SimControlClient& control, const Sizes& sizes,
                    BridgeFigures& f)
{
    std::string why;
    if (!setUpKeypads(control, sizes.keypads, why)) {
        for (RunResult* run : {&f.keypadBurst, &f.keypadIdle, &f.rush.run}) skip(*run, why);
        return;
    }
    f.keypadBurst = medianRun(sizes.repeats, [&](int i) {
        return measureKeypadAnswers(peer, control, char('A' + i), sizes.keypads);
    });
    f.keypadIdle = measureKeypadAnswersAtIdle(peer, control, sizes.keypads, sizes.idle);
    f.rush = measureRushWindow(peer, control, sizes.keypads);
}

void measureSdkCalls(BenchPeer& peer, BridgeProcess& bridge, const Sizes& sizes, BridgeFigures& f)
{
    CallWatcher watcher;
    std::string why;
    if (!watcher.start(bridge.controlPath(), why)) {
        skip(f.commandToSdk, why);
        return;
    }
    const size_t from = peer.received().size();
    watcher.arm(kSdkCall);
    peer.send(crcCommand(0));
    peer.flush();
    TimePoint seen;
    if (!watcher.waitFound(kStallMs, seen)) {
        why = "readBaseStationCRC made no GetDevCRC call within 3 s";
        peer.pause(100);
        if (peer.received().size() > from) why += "; got instead: " + peer.received()[from].text;
        skip(f.commandToSdk, why);
        return;
    }
    f.commandToSdk = measureCommandToSdk(peer, watcher, sizes.idle);
    f.pollRoundTrip = watcher.pollRoundTrip();
}

// Texts the runs were due that have not arrived by now (the bridge keeps
// no count of its queues, so this is what it still owes).
void countLeft(const BenchPeer& peer, BridgeFigures& f)
{
    for (const RunResult* run : {&f.pingPong, &f.pipelined, &f.eventBurst, &f.eventIdle,
                                 &f.keypadBurst, &f.keypadIdle, &f.rush.run}) {
        for (const Recheck& recheck : run->rechecks) {
            const RunCheck check = recheck(peer.received(), 0);
            f.left += long(check.lost);
            f.leftChecked += check.expected;
            f.leftKnown = true;
        }
    }
}

// Texts per throughput run (pipelined frames and events alike), round trips,
// single samples, the quiet wait and the measured repetitions.
Sizes sized(size_t texts, size_t roundTrips, IdlePlan idle, int quietMs, int repeats)
{
    Sizes s;
    s.keypads.answers = texts * 2 / 3;
    s.pipelined = texts;
    s.pingPong = roundTrips;
    s.events = texts;
    s.idle = idle;
    s.quietMs = quietMs;
    s.repeats = repeats;
    return s;
}

}  // namespace

Sizes fullSizes() { return sized(30000, 5000, {400, 2, 8, 6000}, 1500, 3); }

Sizes quickSizes() { return sized(10000, 1000, {60, 1, 4, 800}, 1200, 1); }

BaselineFigures measureBaseline(bool logEachMessage, const Sizes& sizes, const QString& binDir,
                                const std::string& logDir)
{
    BaselineFigures f;
    f.name = logEachMessage ? "echo+log" : "bare echo";
    std::string why;
    const std::string properties =
        QDir(binDir).filePath(QStringLiteral("log.properties")).toStdString();
    EchoServer server(logEachMessage);
    BenchPeer peer;
    if (logEachMessage && !setUpTrafficLog(properties, logDir, why)) {
        skipAll(f, why);
        return f;
    }
    if (!server.startListening(why) || !peer.open(server.port(), 5000, why)) {
        skipAll(f, "echo server: " + why);
        return f;
    }
    f.pingPong = measurePingPong(peer, 'a', sizes.pingPong);
    f.pipelined = medianRun(sizes.repeats, [&](int i) {
        return measurePipelined(peer, char('b' + i), sizes.pipelined);
    });
    f.idle = measureIdleOneWay(peer, server, 'z', sizes.idle);
    for (RunResult* run : {&f.pingPong, &f.pipelined, &f.idle}) prefixCheck(*run, f.name);
    return f;
}

BridgeFigures measureBridge(const Sizes& sizes, const QString& binDir)
{
    BridgeFigures f;
    BridgeProcess bridge;
    SimControlClient control;
    BenchPeer peer;
    std::string why;
    if (!bridge.start(binDir, why) || !bridge.waitReady(kStartMs, why) ||
        !control.connectTo(bridge.controlPath(), why) || !connectPeer(peer, bridge, why)) {
        skipAll(f, why);
        return f;
    }
    f.atStart = memoryOf(bridge.pid());
    measureCommands(peer, sizes, f);
    measureEvents(peer, control, sizes, f);
    measureKeypads(peer, control, sizes, f);
    measureSdkCalls(peer, bridge, sizes, f);
    f.afterLoad = memoryOf(bridge.pid());
    peer.pause(sizes.quietMs);
    f.afterQuiet = memoryOf(bridge.pid());
    countLeft(peer, f);
    for (RunResult* run : bridgeRuns(f)) prefixCheck(*run, "bridge");

    peer.send(exitCommand());
    peer.flush();
    f.ended = bridge.stop(kExitGraceMs);
    peer.close();
    return f;
}
