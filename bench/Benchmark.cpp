/*
 * Runs the benchmark end to end, against an echo server in this process or against a bridge
 * started as a program of its own. The setup steps form a chain, and the first one to fail marks
 * the runs as not run, with its reason. The measuring functions then take turns on one client,
 * whose record of received texts grows over the whole session; the letters passed to them tell the
 * repetitions of a figure apart. Late texts are counted and check names get their prefix only
 * after the last run.
 */
#include "Benchmark.h"

#include <QDir>

#include <functional>

#include "BenchPeer.h"
#include "BridgeProcess.h"
#include "CallWatcher.h"
#include "EchoServer.h"
#include "Frames.h"
#include "SdkTrafficLog.h"
#include "SimControlClient.h"

using json = nlohmann::json;

namespace {
constexpr int kStartMs = 10000;
constexpr int kGreetingMs = 1000;
constexpr int kExitGraceMs = 3000;
const char* const kSdkCall = "GetDevCRC";
// Also the mark by which baselineRuns() knows a baseline without a server push, so f.name has to
// be set before that list is built.
const char* const kBareEcho = "bare echo";

void prefixCheck(RunResult& result, const std::string& prefix)
{
    result.check.name = prefix + ": " + result.check.name;
}

void skip(RunResult& result, const std::string& why) { result.notRun = why; }

// The pointers lead into f and into the elements of its vectors, so the list holds only until one
// of those grows; it is built before the first run or after the last. When the bridge did not
// start, the vectors are empty and just the eleven fixed runs are listed.
std::vector<RunResult*> bridgeRuns(BridgeFigures& f)
{
    std::vector<RunResult*> runs = {&f.pingPong,  &f.pipelined,    &f.windowed,    &f.eventBurst,
                                    &f.eventIdle, &f.commandToSdk, &f.keypadBurst, &f.keypadIdle,
                                    &f.rush.run,  &f.exams,        &f.paced};
    for (RushWindow& rush : f.bigRushes) runs.push_back(&rush.run);
    for (ListedStart& listed : f.listed) runs.push_back(&listed.run);
    for (ScaledRun& answers : f.simAnswers) runs.push_back(&answers.run);
    for (ConnectionRun& held : f.connections) runs.push_back(&held.roundTrips);
    return runs;
}

std::vector<RunResult*> baselineRuns(BaselineFigures& f)
{
    std::vector<RunResult*> runs = {&f.pingPong, &f.pipelined, &f.windowed, &f.idle};
    if (f.name != kBareEcho) runs.push_back(&f.push);
    return runs;
}

void skipAll(BaselineFigures& f, const std::string& why)
{
    f.notRun = why;
    for (RunResult* run : baselineRuns(f)) skip(*run, "baseline not run");
}

void skipAll(BridgeFigures& f, const std::string& why)
{
    f.notRun = why;
    for (RunResult* run : bridgeRuns(f)) skip(*run, "the bridge did not run");
}

// Connects as soon as the bridge listens, and lets its greeting pass.
bool connectPeer(BenchPeer& peer, BridgeProcess& bridge, std::string& why)
{
    // waited adds up the pauses alone: 10000 ms in steps of 50 allow 200 tries, and a try that
    // times out adds up to a second of its own.
    for (int waited = 0; waited < kStartMs; waited += 50) {
        if (peer.open(bridge.port(), 1000, why)) {
            // The result is not used: a silent bridge costs the stall time and the runs still go
            // ahead. A greeting let in later could fall among the texts of the first run.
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

// The runs of commands through a server, whatever it is.
template <typename Figures>
void measureCommandRuns(BenchPeer& peer, const Sizes& sizes, const UsageSampler& usage, char first,
                        Figures& f)
{
    // The letters are spread out from first: with 'd' and three repetitions, ping-pong gets d, the
    // pipelined runs e, f and g, the windowed runs i, j and k. With more than four repetitions the
    // pipelined letters would run into the windowed ones.
    f.pingPong = withUsage(usage, [&] { return measurePingPong(peer, first, sizes.pingPong); });
    f.pipelined = medianRun(sizes.repeats, [&](int i) {
        return withUsage(
            usage, [&] { return measurePipelined(peer, char(first + 1 + i), sizes.pipelined); });
    });
    f.windowed = medianRun(sizes.repeats, [&](int i) {
        return withUsage(usage, [&] {
            return measureWindowed(peer, char(first + 5 + i), sizes.pipelined, sizes.window);
        });
    });
}

void measureCommands(BenchPeer& peer, const Sizes& sizes, const UsageSampler& usage,
                     BridgeFigures& f)
{
    const std::string frame = commandFrame('p', 0);
    std::string why;
    // The expected answer is the frame itself. One probe ahead of the runs finds a bridge that
    // does not answer once, instead of through a stall in every repetition.
    const bool answers = probe(
        peer,
        [&] {
            peer.send(frame);
            peer.flush();
        },
        frame, "no answer to a heartBeat command", why);
    if (!answers) {
        for (RunResult* run : {&f.pingPong, &f.pipelined, &f.windowed}) skip(*run, why);
        return;
    }
    measureCommandRuns(peer, sizes, usage, 'd', f);
}

void measureEvents(BenchPeer& peer, SimControlClient& control, const Sizes& sizes,
                   const UsageSampler& usage, BridgeFigures& f)
{
    std::string why;
    // A single report on lane 0 shows whether the way from the control socket through the bridge
    // to the client works; if not, both event figures are skipped for the same reason.
    const bool reports = probe(
        peer, [&] { control.request(json::parse(injectDeviceError('P', 0, 0, 1))); },
        deviceErrorEvent('P', 0, 0), "no event for an injected device report (type 500)", why);
    if (!reports) {
        skip(f.eventBurst, why);
        skip(f.eventIdle, why);
        return;
    }
    f.eventBurst = medianRun(sizes.repeats, [&](int i) {
        return withUsage(usage, [&] {
            return measureEventBurst(peer, control, char('L' + i), sizes.events, sizes.eventLanes,
                                     sizes.eventBatch);
        });
    });
    f.eventIdle = measureIdleEvents(peer, control, sizes.idle);
}

void measureKeypads(BenchPeer& peer, SimControlClient& control, const Sizes& sizes,
                    const UsageSampler& usage, BridgeFigures& f)
{
    std::string why;
    if (!setUpKeypads(control, sizes.keypads, why)) {
        for (RunResult* run : {&f.keypadBurst, &f.keypadIdle, &f.rush.run}) skip(*run, why);
        return;
    }
    f.keypadBurst = medianRun(sizes.repeats, [&](int i) {
        return withUsage(usage, [&] {
            return measureKeypadAnswers(peer, control, char('A' + i), sizes.keypads);
        });
    });
    f.keypadIdle = measureKeypadAnswersAtIdle(peer, control, sizes.keypads, sizes.idle);
    // Comes after the choice runs because it starts the rush mode, while they need the choice mode
    // that setUpKeypads() has started.
    f.rush = measureRushWindow(peer, control, sizes.keypads);

    for (size_t answers : sizes.bigRushes) {
        KeypadPlan big = sizes.keypads;
        // Both numbers are raised, since measureRushWindow() takes the smaller of the two as its
        // count of answers.
        big.keypads = big.rushAnswers = answers;
        RushWindow rush;
        if (!setUpKeypads(control, big, why))
            skip(rush.run, why);
        else
            rush.run = withUsage(usage, [&] {
                // The whole window is stored from inside the lambda, which keeps windowMs and
                // spreadMs; the outer assignment then replaces only rush.run with what withUsage()
                // returns.
                rush = measureRushWindow(peer, control, big);
                return rush.run;
            });
        rush.run.check.name += ", " + std::to_string(answers) + " answers";
        f.bigRushes.push_back(std::move(rush));
    }
}

void measureExamRuns(BenchPeer& peer, const Sizes& sizes, const UsageSampler& usage,
                     BridgeFigures& f)
{
    f.exams = medianRun(sizes.repeats, [&](int i) {
        return withUsage(usage, [&] { return measureExams(peer, char('e' + i), sizes.exams); });
    });
}

// As the keypads on line grow: a start to every listed keypad, and answers
// through the SDK's control side.
void measureScale(BenchPeer& peer, SimControlClient& control, const Sizes& sizes,
                  const UsageSampler& usage, BridgeFigures& f)
{
    for (size_t keypads : sizes.scaleKeypads) {
        KeypadPlan plan = sizes.keypads;
        plan.keypads = keypads;
        plan.answers = sizes.simAnswers;
        std::string why;
        ScaledRun answers;
        answers.keypads = keypads;
        // keypads is already set, so a size whose setup fails still gets its entry, with the
        // reason.
        if (!setUpKeypads(control, plan, why))
            skip(answers.run, why);
        else
            answers.run = medianRun(sizes.repeats, [&](int i) {
                return measureSimAnswers(peer, control, char('a' + i), plan);
            });
        f.simAnswers.push_back(std::move(answers));
    }
    // After the answers: the answers of a choice question echo the start's tag.
    for (size_t keypads : sizes.scaleKeypads)
        f.listed.push_back(measureListedStart(peer, control, usage, keypads, sizes.repeats));
}

// Events at a steady rate to a second client that only listens.
void measurePaced(BenchPeer& peer, SimControlClient& control, BridgeProcess& bridge,
                  const Sizes& sizes, const UsageSampler& usage, BridgeFigures& f)
{
    BenchPeer listener;
    std::string why;
    if (!listener.open(bridge.port(), 1000, why)) {
        skip(f.paced, "no second client: " + why);
        return;
    }
    listener.waitUntil([&] { return !listener.received().empty(); }, kGreetingMs);
    f.paced =
        withUsage(usage, [&] { return measurePacedEvents(listener, control, 'S', sizes.paced); });
    listener.close();
    peer.pause(100);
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
    // Armed before the command goes out: arm() skips the calls made so far, and a command sent
    // first could have its call skipped with them.
    watcher.arm(kSdkCall);
    peer.send(crcCommand(0));
    peer.flush();
    TimePoint seen;
    if (!watcher.waitFound(kStallMs, seen)) {
        why = "readBaseStationCRC made no GetDevCRC call within 3 s";
        // Texts come in only while the event loop runs, so a reply such as an error event gets 100
        // ms to arrive and be quoted.
        peer.pause(100);
        if (peer.received().size() > from) why += "; got instead: " + peer.received()[from].text;
        skip(f.commandToSdk, why);
        return;
    }
    f.commandToSdk = measureCommandToSdk(peer, watcher, sizes.idle);
    // Read after the samples; it tells how far off the call times behind commandToSdk may be,
    // about half of this round trip.
    f.pollRoundTrip = watcher.pollRoundTrip();
}

// Many connections held, each size in turn.
void measureManyConnections(BenchPeer& peer, BridgeProcess& bridge, const Sizes& sizes,
                            BridgeFigures& f)
{
    char run = 'M';
    for (size_t count : sizes.connections)
        f.connections.push_back(measureConnections(peer, bridge.port(), bridge.pid(), count, run++,
                                                   sizes.connectionRoundTrips));
}

// Texts the runs were due that have not arrived by now (the bridge keeps
// no count of its queues, so this is what it still owes).
void countLeft(const BenchPeer& peer, BridgeFigures& f)
{
    std::vector<const RunResult*> owing = {&f.pingPong,   &f.pipelined, &f.windowed,
                                           &f.eventBurst, &f.eventIdle, &f.keypadBurst,
                                           &f.keypadIdle, &f.rush.run,  &f.exams};
    for (const RushWindow& rush : f.bigRushes) owing.push_back(&rush.run);
    for (const ListedStart& listed : f.listed) owing.push_back(&listed.run);
    for (const ScaledRun& answers : f.simAnswers) owing.push_back(&answers.run);
    // The paced events went to a client of their own, which is gone.
    for (const RunResult* run : owing) {
        for (const Recheck& recheck : run->rechecks) {
            // Searches the client's whole record from index 0 rather than from the run's start, so
            // a text that came in during a later run no longer counts as lost. A run of 30000
            // texts that still lacks 2 adds 2 to left and 30000 to leftChecked.
            const RunCheck check = recheck(peer.received(), 0);
            f.left += long(check.lost);
            f.leftChecked += check.expected;
            // Set only when something was checked, so that a left of 0 is not read as complete
            // when no run could be rechecked.
            f.leftKnown = true;
        }
    }
}

// Texts per throughput run (pipelined frames and events alike), round trips,
// single samples, the quiet wait and the measured repetitions.
Sizes sized(size_t texts, size_t roundTrips, IdlePlan idle, int quietMs, int repeats)
{
    Sizes s;
    // Multiplied before dividing, in whole numbers: 30000 texts give 20000 answers, 10000 give
    // 6666. Fields not set here keep the defaults of Sizes.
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

Sizes quickSizes()
{
    Sizes s = sized(10000, 1000, {60, 1, 4, 800}, 1200, 1);
    s.simAnswers = 2000;
    s.bigRushes = {5000, 10000};
    s.exams = 500;
    s.paced.durationMs = 500;
    return s;
}

BaselineFigures measureBaseline(bool logEachMessage, const Sizes& sizes, const QString& binDir,
                                const std::string& logDir)
{
    BaselineFigures f;
    f.name = logEachMessage ? "echo+log" : kBareEcho;
    std::string why;
    EchoServer server(logEachMessage);
    BenchPeer peer;
    if (logEachMessage && !setUpTrafficLog(binDir, logDir, why)) {
        skipAll(f, why);
        return f;
    }
    // The port is known only once the server listens, so the order of the two calls matters.
    if (!server.startListening(why) || !peer.open(server.port(), 5000, why)) {
        skipAll(f, "echo server: " + why);
        return f;
    }
    // Client and server share this process, so the sampler takes the server's threads alone and
    // leaves the client's work out.
    const UsageSampler usage = [&server] { return usageOfThreads(server.threadIds()); };
    measureCommandRuns(peer, sizes, usage, 'a', f);
    f.idle = measureIdleOneWay(peer, server, 'z', sizes.idle);
    if (logEachMessage)
        f.push = medianRun(sizes.repeats, [&](int i) {
            return withUsage(usage, [&] {
                return measureServerPush(peer, char('Q' + i), sizes.events, sizes.eventLanes,
                                         sizes.eventBatch);
            });
        });
    for (RunResult* run : baselineRuns(f)) prefixCheck(*run, f.name);
    return f;
}

BridgeFigures measureBridge(const Sizes& sizes, const QString& binDir)
{
    BridgeFigures f;
    BridgeProcess bridge;
    SimControlClient control;
    BenchPeer peer;
    std::string why;
    // The first step to fail ends the chain, so why holds that step's reason.
    if (!bridge.start(binDir, why) || !bridge.waitReady(kStartMs, why) ||
        !control.connectTo(bridge.controlPath(), why) || !connectPeer(peer, bridge, why)) {
        skipAll(f, why);
        return f;
    }
    f.atStart = memoryOf(bridge.pid());
    const int64_t pid = bridge.pid();
    const UsageSampler usage = [pid] { return usageOfProcess(pid); };
    measureCommands(peer, sizes, usage, f);
    measureEvents(peer, control, sizes, usage, f);
    measureExamRuns(peer, sizes, usage, f);
    measureKeypads(peer, control, sizes, usage, f);
    measureScale(peer, control, sizes, usage, f);
    measurePaced(peer, control, bridge, sizes, usage, f);
    measureSdkCalls(peer, bridge, sizes, f);
    measureManyConnections(peer, bridge, sizes, f);
    f.afterLoad = memoryOf(bridge.pid());
    // The pause runs the event loop, so texts still on their way are recorded before countLeft()
    // looks for them; the memory read after it shows what the bridge still holds when the load is
    // over.
    peer.pause(sizes.quietMs);
    f.afterQuiet = memoryOf(bridge.pid());
    countLeft(peer, f);
    for (RunResult* run : bridgeRuns(f)) prefixCheck(*run, "bridge");

    // Goes out after all counting, since it ends the bridge. The flush matters: the frame has to
    // leave before stop() starts its grace time.
    peer.send(exitCommand());
    peer.flush();
    f.ended = bridge.stop(kExitGraceMs);
    peer.close();
    return f;
}
