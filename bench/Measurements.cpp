#include "Measurements.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "BenchPeer.h"
#include "CallWatcher.h"
#include "EchoServer.h"
#include "Frames.h"
#include "SimControlClient.h"

namespace {

// Sends between two passes of the event loop while pipelining, so answers
// are read while frames are still going out.
constexpr size_t kSendsPerPass = 64;

Recheck commandsDue(const std::string& name, char run, size_t count)
{
    // Captures by value, because the closure outlives this call inside RunResult::rechecks.
    return [=](const std::vector<Received>& all, size_t from) {
        return checkCommands(name, all, from, run, count);
    };
}

Recheck eventsDue(const std::string& name, char prefix, int lanes, size_t batches, size_t batch)
{
    return [=](const std::vector<Received>& all, size_t from) {
        return checkEvents(name, all, from, prefix, lanes, batches, batch);
    };
}

}  // namespace

size_t runIdle(BenchPeer& peer, const IdlePlan& plan, const std::function<bool(size_t)>& sample)
{
    // A fixed seed, so that the runs use the same sequence of gaps.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(plan.gapMinMs, plan.gapMaxMs);
    const TimePoint start = Clock::now();
    size_t tried = 0;
    // The budget is looked at before each gap, so the last sample may end after it. The factor
    // turns milliseconds into the microseconds that microsBetween gives.
    while (tried < plan.samples && microsBetween(start, Clock::now()) < plan.budgetMs * 1000.0) {
        peer.pause(gap(random));
        // Counted before the sample runs, so a failing sample is part of the returned number and
        // its text shows up as lost.
        ++tried;
        if (!sample(tried - 1)) break;
    }
    return tried;
}

RunResult checked(Recheck due, const std::vector<Received>& received, size_t from)
{
    RunResult result;
    // The check has to run before due is moved into the result, as a moved-from function can't be
    // relied on.
    result.check = due(received, from);
    result.rechecks.push_back(std::move(due));
    return result;
}

RunResult interrupted(RunResult result, const std::exception& e)
{
    result.notRun = std::string("interrupted: ") + e.what();
    result.failed = true;
    return result;
}

TimePoint pipelineWhileReceiving(BenchPeer& peer, SimControlClient& control,
                                 const std::vector<std::string>& lines, size_t from, size_t due,
                                 std::string& error, TimePoint& fed)
{
    const auto& received = peer.received();
    // The run starts as the first line is written, not before the lines are
    // joined (milliseconds for a large run); now, if none could be.
    TimePoint start = Clock::now();
    std::thread feeder([&] {
        try {
            start = control.pipeline(lines);
        } catch (const std::exception& e) {
            error = e.what();
        }
        fed = Clock::now();
    });
    peer.waitUntil([&] { return received.size() - from >= due; }, kStallMs);
    feeder.join();
    return start;
}

namespace {

// The frames of one run, made before the clock starts.
std::vector<QString> commandFrames(char run, size_t count)
{
    std::vector<QString> frames;
    frames.reserve(count);
    for (size_t i = 0; i < count; ++i)
        frames.push_back(QString::fromStdString(commandFrame(run, i)));
    return frames;
}

}  // namespace

RunResult measurePipelined(BenchPeer& peer, char run, size_t count)
{
    // Building and converting the frames up front keeps that work out of the measured time.
    const std::vector<QString> frames = commandFrames(run, count);
    const auto& received = peer.received();
    const size_t from = received.size();

    const TimePoint start = Clock::now();
    for (size_t i = 0; i < count; ++i) {
        peer.send(frames[i]);
        // With 64 sends per pass this runs after frames 63, 127 and so on, and lets answers be
        // read and stamped before all frames are out.
        if (i % kSendsPerPass == kSendsPerPass - 1) QCoreApplication::processEvents();
    }
    peer.flush();
    peer.waitUntil([&] { return received.size() - from >= count; }, kStallMs);

    RunResult result = checked(commandsDue("command pipelined", run, count), received, from);
    if (received.size() > from)
        result.rate = perSecond(result.check.matched, microsBetween(start, received.back().at));
    return result;
}

RunResult measureWindowed(BenchPeer& peer, char run, size_t count, size_t window)
{
    // Frames go out in groups of this many, once as many answers came.
    const size_t refill = std::max<size_t>(1, std::min<size_t>(kSendsPerPass, window / 4));
    const std::vector<QString> frames = commandFrames(run, count);
    const auto& received = peer.received();
    const size_t from = received.size();
    const auto answered = [&] { return received.size() - from; };

    size_t sent = 0;
    // The sizes are unsigned, so the comparison guards against a wrap to a huge number when more
    // texts arrived than frames were sent.
    const auto inFlight = [&] { return sent > answered() ? sent - answered() : 0; };

    const TimePoint start = Clock::now();
    // Each round fills the window, flushes and sleeps until a whole group fits again. With a
    // window of 100 that is when 75 or fewer frames are unanswered. Once the last frame is out,
    // the wait is for the full count instead. The window must be at least 1, or nothing is sent.
    while (answered() < count) {
        while (sent < count && inFlight() < window) peer.send(frames[sent++]);
        peer.flush();
        const bool moved = peer.waitUntil(
            [&] { return answered() >= count || (sent < count && inFlight() + refill <= window); },
            kStallMs);
        // A stall ends the run; frames that were not sent are still part of count and appear as
        // lost in the check.
        if (!moved) break;
    }

    RunResult result = checked(commandsDue("command window", run, count), received, from);
    if (received.size() > from)
        result.rate = perSecond(result.check.matched, microsBetween(start, received.back().at));
    return result;
}

RunResult measurePingPong(BenchPeer& peer, char run, size_t count)
{
    const auto& received = peer.received();
    const size_t from = received.size();
    size_t scan = from;
    std::vector<double> roundTrips;
    roundTrips.reserve(count);
    size_t sent = 0;
    const TimePoint start = Clock::now();
    TimePoint last = start;
    while (sent < count) {
        const std::string text = commandFrame(run, sent);
        const QString frame = QString::fromStdString(text);
        // The clock starts after the frame is built, so the round trip covers sending, answering
        // and receiving.
        const TimePoint at = Clock::now();
        peer.send(frame);
        peer.flush();
        // Counted before the wait, so the check expects an answer to the frame that stalled but
        // none to frames never sent.
        ++sent;
        const long index = peer.waitForText(text, scan, kStallMs);
        if (index < 0) break;
        last = received[size_t(index)].at;
        roundTrips.push_back(microsBetween(at, last));
    }
    RunResult result = checked(commandsDue("command ping-pong", run, sent), received, from);
    // Uses the arrival of the last answer, which leaves the final stall out of the rate.
    result.rate = perSecond(roundTrips.size(), microsBetween(start, last));
    result.latency = summarize(roundTrips);
    return result;
}

RunResult measureIdleOneWay(BenchPeer& peer, EchoServer& server, char run, const IdlePlan& plan)
{
    const auto& received = peer.received();
    const size_t from = received.size();
    size_t scan = from;
    std::vector<TimePoint> sentAt;
    server.takeArrivals();
    server.recordArrivals(true);
    const size_t tried = runIdle(peer, plan, [&](size_t i) {
        const std::string text = commandFrame(run, i);
        const QString frame = QString::fromStdString(text);
        sentAt.push_back(Clock::now());
        peer.send(frame);
        peer.flush();
        // Waiting for the echo keeps one frame under way at a time, so arrivals come in the order
        // of the sends.
        return peer.waitForText(text, scan, kStallMs) >= 0;
    });
    server.recordArrivals(false);
    const std::vector<TimePoint> arrivals = server.takeArrivals();
    std::vector<double> oneWay;
    // Pairs the i-th send with the i-th arrival. The lists may differ in length when the last
    // frame was lost, so the shorter one sets the limit.
    for (size_t i = 0; i < sentAt.size() && i < arrivals.size(); ++i)
        oneWay.push_back(microsBetween(sentAt[i], arrivals[i]));
    RunResult result = checked(commandsDue("one hop at idle", run, tried), received, from);
    result.latency = summarize(oneWay);
    return result;
}

RunResult measureEventBurst(BenchPeer& peer, SimControlClient& control, char prefix, size_t events,
                            int lanes, size_t batch)
{
    // Rounded up to whole batches, so 120 events in batches of 50 become 150, and total rather
    // than events is what the run waits for.
    const size_t batches = (events + batch - 1) / batch;
    const size_t total = batches * batch;
    std::vector<std::string> lines;
    lines.reserve(batches);
    // Lanes take turns: with two lanes, batch 4 goes to lane 0 and batch 5 to lane 1. checkEvents
    // gets the same sizes and prefix to work out what is due.
    for (size_t b = 0; b < batches; ++b)
        lines.push_back(injectDeviceError(prefix, int(b % lanes), b, batch));
    const auto& received = peer.received();
    const size_t from = received.size();

    std::string injectError;
    TimePoint injected;
    const TimePoint start =
        pipelineWhileReceiving(peer, control, lines, from, total, injectError, injected);

    RunResult result =
        checked(eventsDue("event burst", prefix, lanes, batches, batch), received, from);
    if (received.size() > from)
        result.rate = perSecond(result.check.matched, microsBetween(start, received.back().at));
    // Covers handing over the requests alone, so it can be compared with the rate at which events
    // reached the client.
    result.feedRate = perSecond(total, microsBetween(start, injected));
    if (!injectError.empty()) return interrupted(result, std::runtime_error(injectError));
    return result;
}

RunResult measureServerPush(BenchPeer& peer, char prefix, size_t events, int lanes, size_t batch)
{
    // The same rounding as in measureEventBurst, so equal arguments give equal numbers of texts.
    const size_t batches = (events + batch - 1) / batch;
    const size_t total = batches * batch;
    const auto& received = peer.received();
    const size_t from = received.size();
    const TimePoint start = Clock::now();
    peer.send(pushRequest(prefix, lanes, batches, batch));
    peer.flush();
    peer.waitUntil([&] { return received.size() - from >= total; }, kStallMs);
    RunResult result =
        checked(eventsDue("server push", prefix, lanes, batches, batch), received, from);
    if (received.size() > from)
        result.rate = perSecond(result.check.matched, microsBetween(start, received.back().at));
    return result;
}

IdleSamples sampleAtIdle(BenchPeer& peer, SimControlClient& control, const IdlePlan& plan,
                         const std::function<IdleRequest(size_t)>& request)
{
    const auto& received = peer.received();
    size_t scan = received.size();
    IdleSamples samples;
    try {
        samples.tried = runIdle(peer, plan, [&](size_t i) {
            // The request and its expected text are built before the clock starts.
            const IdleRequest r = request(i);
            const TimePoint at = Clock::now();
            control.sendLine(r.line);
            const long index = peer.waitForText(r.expect, scan, kStallMs);
            // The reply is read after the wait, so reading it can't delay noticing the event, and
            // also when no event came, so that it isn't left over for a later request. The latency
            // uses the arrival time stored with the text.
            control.readReply();
            if (index < 0) return false;
            samples.latencies.push_back(microsBetween(at, received[size_t(index)].at));
            return true;
        });
    } catch (const std::exception& e) {
        samples.failure = e.what();
        // runIdle's count is lost when a sample throws. Each earlier sample added one latency, so
        // the failing one is the next: after 4 latencies it was the fifth.
        samples.tried = samples.latencies.size() + 1;
    }
    return samples;
}

RunResult measureIdleEvents(BenchPeer& peer, SimControlClient& control, const IdlePlan& plan)
{
    const size_t from = peer.received().size();
    const IdleSamples samples = sampleAtIdle(peer, control, plan, [](size_t i) {
        return IdleRequest{injectDeviceError('I', 0, i, 1), deviceErrorEvent('I', 0, i)};
    });
    // One lane and batches of one match the requests above, where the sample number serves as the
    // batch number.
    RunResult result =
        checked(eventsDue("event at idle", 'I', 1, samples.tried, 1), peer.received(), from);
    result.latency = summarize(samples.latencies);
    if (!samples.failure.empty()) return interrupted(result, std::runtime_error(samples.failure));
    return result;
}

RunResult measureCommandToSdk(BenchPeer& peer, CallWatcher& watcher, const IdlePlan& plan)
{
    std::vector<double> latencies;
    const size_t tried = runIdle(peer, plan, [&](size_t i) {
        const QString frame = QString::fromStdString(crcCommand(i));
        // The watcher is armed before the frame goes out; otherwise a quick call could happen
        // before anyone looks for it.
        watcher.arm("GetDevCRC");
        const TimePoint at = Clock::now();
        peer.send(frame);
        peer.flush();
        TimePoint seen;
        if (!watcher.waitFound(kStallMs, seen)) return false;
        latencies.push_back(microsBetween(at, seen));
        return true;
    });
    // What is due here is an SDK call, not a text, so the check is filled in by hand and rechecks
    // stays empty. As the run stops at the first miss, lost is at most 1.
    RunResult result;
    result.check.name = "command to SDK";
    result.check.expected = tried;
    result.check.matched = latencies.size();
    result.check.lost = tried - latencies.size();
    result.latency = summarize(latencies);
    if (!watcher.error().empty()) return interrupted(result, std::runtime_error(watcher.error()));
    return result;
}

bool probe(BenchPeer& peer, const std::function<void()>& act, const std::string& expect,
           const std::string& what, std::string& why)
{
    // Remembers where the list stood before act(), so that a failure can quote the first text that
    // came after it.
    const size_t from = peer.received().size();
    size_t scan = from;
    try {
        act();
    } catch (const std::exception& e) {
        why = what + ": " + e.what();
        return false;
    }
    if (peer.waitForText(expect, scan, kStallMs) >= 0) return true;
    why = what + ": nothing within " + std::to_string(kStallMs / 1000) + " s";
    if (peer.received().size() > from) why += "; got instead: " + peer.received()[from].text;
    return false;
}
