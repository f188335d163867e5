#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Frames.h"

namespace {

// A figure, or nothing when it was not measured.
struct Value {
    bool known = false;
    double value = 0;
};

Value known(double v) { return {true, v}; }

Value rateOf(const RunResult& r)
{
    return r.ran() && r.check.matched > 0 ? known(r.rate) : Value{};
}

Value rushWindowOf(const BridgeFigures& b)
{
    return b.rush.run.ran() && b.rush.windowMs >= 0 ? known(b.rush.windowMs) : Value{};
}

Value p50Of(const RunResult& r) { return r.latency.samples > 0 ? known(r.latency.p50) : Value{}; }
Value p99Of(const RunResult& r) { return r.latency.samples > 0 ? known(r.latency.p99) : Value{}; }

Value kib(const MemoryUse& m, bool peak)
{
    return m.known ? known(double(peak ? m.peakKiB : m.residentKiB)) : Value{};
}

Value ratio(Value a, Value b)
{
    return a.known && b.known && b.value != 0 ? known(a.value / b.value) : Value{};
}

std::string number(Value v)
{
    if (!v.known) return "-";
    char text[32];
    const bool whole = v.value == double(long(v.value));
    std::snprintf(text, sizeof text, v.value < 100 && !whole ? "%.1f" : "%.0f", v.value);
    return text;
}

std::string ratioText(Value v)
{
    if (!v.known) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v.value);
    return text;
}

void row(const char* figure, Value bridge, Value baseline, Value bare)
{
    std::printf("%-38s %12s %12s %8s %12s\n", figure, number(bridge).c_str(),
                number(baseline).c_str(), ratioText(ratio(bridge, baseline)).c_str(),
                number(bare).c_str());
}

void printTable(const BaselineFigures& bare, const BaselineFigures& logged, const BridgeFigures& b)
{
    std::printf("%-38s %12s %12s %8s %12s\n", "figure", "bridge", "baseline", "ratio", "bare echo");
    row("command pipelined, frames/s", rateOf(b.pipelined), rateOf(logged.pipelined),
        rateOf(bare.pipelined));
    row("command ping-pong, round trips/s", rateOf(b.pingPong), rateOf(logged.pingPong),
        rateOf(bare.pingPong));
    row("command round trip p50, us", p50Of(b.pingPong), p50Of(logged.pingPong),
        p50Of(bare.pingPong));
    row("command round trip p99, us", p99Of(b.pingPong), p99Of(logged.pingPong),
        p99Of(bare.pingPong));
    row("event burst, events/s", rateOf(b.eventBurst), rateOf(logged.pipelined),
        rateOf(bare.pipelined));
    row("event at idle p50, us", p50Of(b.eventIdle), p50Of(logged.idle), p50Of(bare.idle));
    row("event at idle p99, us", p99Of(b.eventIdle), p99Of(logged.idle), p99Of(bare.idle));
    row("command to SDK at idle p50, us", p50Of(b.commandToSdk), p50Of(logged.idle),
        p50Of(bare.idle));
    row("command to SDK at idle p99, us", p99Of(b.commandToSdk), p99Of(logged.idle),
        p99Of(bare.idle));
    row("keypad answers, answers/s", rateOf(b.keypadBurst), rateOf(logged.pipelined),
        rateOf(bare.pipelined));
    row("keypad answer at idle p50, us", p50Of(b.keypadIdle), p50Of(logged.idle), p50Of(bare.idle));
    row("keypad answer at idle p99, us", p99Of(b.keypadIdle), p99Of(logged.idle), p99Of(bare.idle));
    row("rush window, ms", rushWindowOf(b), Value{}, Value{});
    row("bridge peak RSS during run, KiB", kib(b.afterLoad, true), kib(b.atStart, false), Value{});
    row("bridge RSS after quiet, KiB", kib(b.afterQuiet, false), kib(b.atStart, false), Value{});
    row("texts left after quiet", b.leftKnown ? known(double(b.left)) : Value{},
        b.leftKnown ? known(0) : Value{}, Value{});
    std::printf(
        "\nbaseline: echo server on the bridge's WebSocket server class that writes one "
        "traffic-log\n"
        "line per message (bridge's log.properties); bare echo: the same without the log. Rates\n"
        "compare with its pipelined or ping-pong rate, latencies at idle with one hop of it "
        "(client\n"
        "send to server receipt), memory with the bridge's RSS right after it started.\n");
}

void checkRow(const RunResult& r)
{
    if (!r.ran() && !r.failed) return;
    const RunCheck& c = r.check;
    std::printf("%-34s %9zu %9zu %6zu %9zu %5zu %7zu %6zu  %s\n", c.name.c_str(), c.expected,
                c.matched, c.lost, c.reordered, c.duplicated, c.corrupted, c.extra,
                c.clean() && !r.failed ? "ok" : "FAILED");
}

void printChecks(const BaselineFigures& bare, const BaselineFigures& logged, const BridgeFigures& b)
{
    std::printf("\n%-34s %9s %9s %6s %9s %5s %7s %6s  %s\n", "run", "expected", "arrived", "lost",
                "reordered", "dup", "changed", "extra", "result");
    for (const BaselineFigures* f : {&bare, &logged})
        for (const RunResult* r : {&f->pingPong, &f->pipelined, &f->idle}) checkRow(*r);
    for (const RunResult* r : {&b.pingPong, &b.pipelined, &b.eventBurst, &b.eventIdle,
                               &b.commandToSdk, &b.keypadBurst, &b.keypadIdle, &b.rush.run})
        checkRow(*r);
    if (b.leftKnown)
        std::printf("%-34s %9zu %9zu %6ld %36s  %s\n", "bridge: left after quiet", b.leftChecked,
                    b.leftChecked - size_t(b.left), b.left, "", b.left == 0 ? "ok" : "FAILED");
}

void target(const char* what, Value v, const char* unit, bool met)
{
    const bool isRatio = std::string(unit) == " x";
    const std::string shown = isRatio ? ratioText(v) : number(v);
    std::printf("  %-52s %10s%-4s %s\n", what, shown.c_str(), unit,
                !v.known ? "not measured"
                : met    ? "met"
                         : "SHORT");
}

void printTargets(const BaselineFigures& logged, const BridgeFigures& b)
{
    std::printf("\ntargets (reported, not enforced)\n");
    const Value command = ratio(rateOf(b.pipelined), rateOf(logged.pipelined));
    target("command pipelined >= 0.5 x baseline", command, " x", command.value >= 0.5);
    const Value events = ratio(rateOf(b.eventBurst), rateOf(logged.pipelined));
    target("event burst >= 0.5 x baseline", events, " x", events.value >= 0.5);
    const Value idle = p50Of(b.eventIdle);
    target("event at idle p50 < 1000 us", idle, " us", idle.value < 1000);
    const Value trip = ratio(p50Of(b.pingPong), p50Of(logged.pingPong));
    target("command round trip p50 <= 2 x baseline", trip, " x", trip.value <= 2);
    const Value window = rushWindowOf(b);
    target("rush window 1000 to 1100 ms", window, " ms",
           window.value >= 1000 && window.value <= 1100);
}

void notRunNote(const char* what, const RunResult& r)
{
    if (!r.ran())
        std::printf("  - %s %s: %s\n", what, r.failed ? "failed" : "not run", r.notRun.c_str());
}

void printNotes(const Sizes& sizes, const BaselineFigures& bare, const BaselineFigures& logged,
                const BridgeFigures& b)
{
    std::printf("\nnotes\n");
    for (const BaselineFigures* f : {&bare, &logged})
        if (!f->notRun.empty())
            std::printf("  - %s not run: %s\n", f->name.c_str(), f->notRun.c_str());
    if (!b.notRun.empty()) std::printf("  - bridge not run: %s\n", b.notRun.c_str());
    notRunNote("bridge command runs", b.pipelined);
    notRunNote("bridge ping-pong", b.pingPong);
    notRunNote("bridge event burst", b.eventBurst);
    notRunNote("bridge events at idle", b.eventIdle);
    notRunNote("bridge command to SDK", b.commandToSdk);
    notRunNote("bridge keypad answers", b.keypadBurst);
    notRunNote("bridge keypad answers at idle", b.keypadIdle);
    notRunNote("bridge rush window", b.rush.run);
    std::printf(
        "  - frames of %zu bytes; idle runs: up to %zu samples within %.1f s, gaps of %d-%d ms "
        "(random); every sample waits for its own answer\n",
        kFrameBytes, sizes.idle.samples, sizes.idle.budgetMs / 1000.0, sizes.idle.gapMinMs,
        sizes.idle.gapMaxMs);
    if (b.eventIdle.latency.samples > 0 || b.commandToSdk.latency.samples > 0)
        std::printf("  - samples at idle: events %zu, command to SDK %zu, baseline %zu\n",
                    b.eventIdle.latency.samples, b.commandToSdk.latency.samples,
                    logged.idle.latency.samples);
    if (b.eventBurst.ran())
        std::printf(
            "  - event burst: device error reports (type 500) from %d SDK lanes, %zu identical "
            "reports per injection request; the control side took them at %.0f reports/s\n",
            sizes.eventLanes, sizes.eventBatch, b.eventBurst.feedRate);
    if (b.eventIdle.ran())
        std::printf("  - event at idle: from writing the injection request on the SDK's control "
                    "socket to the event's arrival at the client\n");
    if (b.commandToSdk.ran())
        std::printf(
            "  - command to SDK: readBaseStationCRC frames; the GetDevCRC record is found by "
            "polling the SDK's call record back to back (poll round trip p50 %.1f us, so the "
            "time is known to about half of that either way)\n",
            b.pollRoundTrip.p50);
    if (b.keypadBurst.ran())
        std::printf(
            "  - keypad answers: choice answers of %zu keypads through the key callback from "
            "%d SDK lanes, %zu identical answers per injection request; the control side "
            "took them at %.0f answers/s; at idle: one simulated keypad's answer, from the "
            "answer request to the event at the client\n",
            sizes.keypads.keypads, sizes.keypads.lanes, sizes.keypads.batch,
            b.keypadBurst.feedRate);
    if (b.rush.run.ran() && b.rush.windowMs >= 0)
        std::printf("  - rush window: %zu keypads answer a rush question once each, in an order "
                    "apart from their answer times; from the first answer handed to the SDK's "
                    "control side to the first text of the ranked batch at the client (the ranking "
                    "holds the batch 1.0 to 1.1 s); the batch took %.1f ms to arrive\n",
                    std::min(sizes.keypads.rushAnswers, sizes.keypads.keypads), b.rush.spreadMs);
    if (!b.ended.empty()) std::printf("  - bridge %s\n", b.ended.c_str());
}

bool runFailed(const RunResult& r) { return r.failed || (r.ran() && !r.check.clean()); }

}  // namespace

void printReport(const Sizes& sizes, bool quick, const BaselineFigures& bare,
                 const BaselineFigures& logged, const BridgeFigures& bridge)
{
    std::printf(
        "\nTVornel benchmark, %s run: %zu pipelined frames, %zu round trips, %zu events\n\n",
        quick ? "quick" : "full", sizes.pipelined, sizes.pingPong, sizes.events);
    printTable(bare, logged, bridge);
    printChecks(bare, logged, bridge);
    printTargets(logged, bridge);
    printNotes(sizes, bare, logged, bridge);
    std::fflush(stdout);
}

int exitStatus(const BaselineFigures& bare, const BaselineFigures& logged, const BridgeFigures& b)
{
    std::vector<const RunResult*> runs = {&b.pingPong,   &b.pipelined,    &b.eventBurst,
                                          &b.eventIdle,  &b.commandToSdk, &b.keypadBurst,
                                          &b.keypadIdle, &b.rush.run};
    for (const BaselineFigures* f : {&bare, &logged})
        for (const RunResult* r : {&f->pingPong, &f->pipelined, &f->idle}) runs.push_back(r);
    bool failed = b.leftKnown && b.left != 0;
    bool missing = !bare.notRun.empty() || !logged.notRun.empty() || !b.notRun.empty();
    for (const RunResult* r : runs) {
        failed = failed || runFailed(*r);
        missing = missing || !r->ran();
    }
    return failed ? 1 : missing ? 2 : 0;
}
