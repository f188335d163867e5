/*
 * Turns the figures of finished runs into a text report on standard output and into an exit
 * status. Small helpers reduce a run to a Value that is known or absent, and the row and target
 * printers carry an absent one through to "-" or "not measured", so a missing figure is not
 * mistaken for zero. printReport prints the table, the checks, the targets and the notes in that
 * order. exitStatus is computed apart from the printing, from the runs' checks and the reasons for
 * runs left out; the targets have no say in it.
 */
#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Frames.h"

namespace {

// A figure, or nothing when it was not measured.
struct Value {
    // When this is false, value stays 0 and must not be read as a result; a comparison such as
    // value <= 3 would hold for it.
    bool known = false;
    double value = 0;
};

// The braces fill the fields in the order Value declares them, so swapping those two would break
// this.
Value known(double v) { return {true, v}; }

// A run that matched no text gives no rate at all, which also keeps it out of the ratios.
Value rateOf(const RunResult& r)
{
    return r.ran() && r.check.matched > 0 ? known(r.rate) : Value{};
}

// A negative window means that none was measured; zero is still a figure.
Value rushWindowOf(const RushWindow& rush)
{
    return rush.run.ran() && rush.windowMs >= 0 ? known(rush.windowMs) : Value{};
}

// The sample count decides for the three latency figures, not ran(), so a summary without samples
// shows "-" instead of 0 us.
Value p50Of(const RunResult& r) { return r.latency.samples > 0 ? known(r.latency.p50) : Value{}; }
Value p99Of(const RunResult& r) { return r.latency.samples > 0 ? known(r.latency.p99) : Value{}; }
Value maxOf(const RunResult& r) { return r.latency.samples > 0 ? known(r.latency.max) : Value{}; }

// As with the rush window, a negative cost stands for one that was not measured.
Value costOf(const ListedStart& l)
{
    return l.run.ran() && l.microsPerKeypad >= 0 ? known(l.microsPerKeypad) : Value{};
}

// One reading holds both the present and the highest size; peak picks which of the two is shown.
Value kib(const MemoryUse& m, bool peak)
{
    return m.known ? known(double(peak ? m.peakKiB : m.residentKiB)) : Value{};
}

// An unknown side or a zero divisor gives an unknown ratio, so no infinity reaches the table: 4000
// over 8000 is 0.5, and 12 over 0 is "-".
Value ratio(Value a, Value b)
{
    return a.known && b.known && b.value != 0 ? known(a.value / b.value) : Value{};
}

std::string number(Value v)
{
    if (!v.known) return "-";
    char text[32];
    // The cast drops the fraction, so only whole values compare equal. 12 prints as "12", 12.34 as
    // "12.3", and 250.7 as "251", since from 100 on the decimal is left out. The value has to fit
    // a long.
    const bool whole = v.value == double(long(v.value));
    std::snprintf(text, sizeof text, v.value < 100 && !whole ? "%.1f" : "%.0f", v.value);
    return text;
}

// Ratios are judged against limits such as 1.5, where one decimal is too coarse: number would
// print 1.46 as "1.5", this prints "1.46".
std::string ratioText(Value v)
{
    if (!v.known) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v.value);
    return text;
}

// The lowest and highest rate of a repeated run, or nothing.
std::string spreadOf(const RunResult& r)
{
    // A highest rate of zero or less means that no spread was recorded. Rates of 950.4 and 1020
    // give "950-1020".
    if (!r.ran() || r.check.matched == 0 || r.rateMax <= 0) return "-";
    return number(known(r.rateMin)) + "-" + number(known(r.rateMax));
}

std::string loadOf(const RunResult& r)
{
    // A negative load is unknown, as loadAverage reports it.
    if (r.load < 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", r.load);
    return text;
}

// Per 1,000 texts of the run the usage came from: CPU seconds or context switches.
Value perThousandOf(const RunResult& r, bool switches)
{
    // perThousand may return no value, and that becomes an unknown Value, so the callers handle
    // one kind of absence only.
    const std::optional<double> v = perThousand(r, switches);
    return v ? known(*v) : Value{};
}

// Context switches of the bridge's process per answer of a rush question.
Value switchesPerAnswer(const RushWindow& rush)
{
    // The usage is per 1,000 texts, so 250 switches there are 0.25 per answer.
    const Value v = perThousandOf(rush.run, true);
    return v.known ? known(v.value / 1000.0) : v;
}

// Small costs need more digits than number gives: 0.0125 stays "0.0125" here but would be "0.0"
// there. From 1 on, one decimal is kept however large the value is.
std::string precise(Value v)
{
    if (!v.known) return "-";
    char text[32];
    std::snprintf(text, sizeof text, v.value < 1 ? "%.4f" : "%.1f", v.value);
    return text;
}

// All nine columns are strings, so "-" fits in any of them. The heading in printTable, row and
// listedRow share this format and must each pass nine arguments in this order. A figure name over
// 40 characters is not cut but pushes its row to the right.
const char* const kRowFormat = "%-40s %9s %13s %9s %13s %6s %9s %6s %6s\n";

// A figure of the bridge and the baseline, their spreads (when the runs were
// repeated), the ratio, the bare echo's figure and the load at the runs.
void row(const char* figure, Value bridge, const RunResult* bridgeRun, Value baseline,
         const RunResult* baselineRun, Value bare, std::string (*shown)(Value) = number)
{
    // Without a run the spread and load columns show "-". The ratio is bridge over baseline with
    // two decimals, whichever formatter shown is. The temporary strings live until printf returns,
    // so their c_str() pointers hold.
    std::printf(kRowFormat, figure, shown(bridge).c_str(),
                bridgeRun ? spreadOf(*bridgeRun).c_str() : "-", shown(baseline).c_str(),
                baselineRun ? spreadOf(*baselineRun).c_str() : "-",
                ratioText(ratio(bridge, baseline)).c_str(), shown(bare).c_str(),
                bridgeRun ? loadOf(*bridgeRun).c_str() : "-",
                baselineRun ? loadOf(*baselineRun).c_str() : "-");
}

// CPU per listed keypad: its spread is that of the repeated commands' costs.
void listedRow(const ListedStart& l)
{
    const std::string figure =
        "start to " + std::to_string(l.keypads) + " listed keypads, CPU us/keypad";
    const RunResult& r = l.run;
    // The run holds rates while the row shows costs, so the ends swap: the highest rate gives the
    // lowest cost. Rates of 16000 and 20000 keypads per second print as "50.0-62.5" us. Both must
    // be above zero because they are divisors.
    const std::string spread =
        r.ran() && r.rateMin > 0 && r.rateMax > 0
            ? precise(known(1e6 / r.rateMax)) + "-" + precise(known(1e6 / r.rateMin))
            : "-";
    // The baseline lists no keypads, so its columns, the ratio and the bare echo stay "-".
    std::printf(kRowFormat, figure.c_str(), precise(costOf(l)).c_str(), spread.c_str(), "-", "-",
                "-", "-", loadOf(r).c_str(), "-");
}

// For plain numbers that use a negative value for "not measured"; zero passes as a real result.
Value measured(double v) { return v >= 0 ? known(v) : Value{}; }

// Connections opened one after another: the time each took at about that
// many held, a command's round trip and the memory while they are held.
void connectionRows(const ConnectionRun& held)
{
    const std::string count = std::to_string(held.connections);
    const std::string each = "connection, " + count + " one after another, us";
    // The time and memory figures are plain numbers without a run behind them, so just the
    // round-trip row below can show a spread and a load.
    row(each.c_str(), measured(held.microsPerConnection), nullptr, Value{}, nullptr, Value{},
        precise);
    const std::string trip = "  command round trip p50, " + count + " held, us";
    row(trip.c_str(), p50Of(held.roundTrips), &held.roundTrips, Value{}, nullptr, Value{});
    const std::string memory = "  RSS per connection held, " + count + ", KiB";
    row(memory.c_str(), measured(held.kibPerConnection), nullptr, Value{}, nullptr, Value{},
        precise);
}

// The bare echo gives its rate alone; spread and load are shown for the other two runs.
void rateRow(const char* figure, const RunResult& bridge, const RunResult& baseline,
             const RunResult& bare)
{
    row(figure, rateOf(bridge), &bridge, rateOf(baseline), &baseline, rateOf(bare));
}

// The second argument of perThousandOf picks CPU seconds (false) or switches (true). No runs are
// handed to row, because the spread it would print is one of rates and would not fit a cost.
void usageRows(const char* what, const RunResult& bridge, const RunResult& baseline,
               const RunResult& bare)
{
    const std::string cpu = std::string("  CPU s per 1000, ") + what;
    const std::string switches = std::string("  switches per 1000, ") + what;
    row(cpu.c_str(), perThousandOf(bridge, false), nullptr, perThousandOf(baseline, false), nullptr,
        perThousandOf(bare, false), precise);
    row(switches.c_str(), perThousandOf(bridge, true), nullptr, perThousandOf(baseline, true),
        nullptr, perThousandOf(bare, true), precise);
}

// Figures without a counterpart pass an empty Value as the baseline, which turns the ratio into
// "-" as well.
void printTable(const BaselineFigures& bare, const BaselineFigures& logged, const BridgeFigures& b)
{
    std::printf(kRowFormat, "figure", "bridge", "min-max", "baseline", "min-max", "ratio",
                "bare echo", "load", "load");
    rateRow("command window 1000, frames/s", b.windowed, logged.windowed, bare.windowed);
    usageRows("window", b.windowed, logged.windowed, bare.windowed);
    rateRow("command burst, frames/s", b.pipelined, logged.pipelined, bare.pipelined);
    usageRows("burst", b.pipelined, logged.pipelined, bare.pipelined);
    rateRow("command ping-pong, round trips/s", b.pingPong, logged.pingPong, bare.pingPong);
    row("command round trip p50, us", p50Of(b.pingPong), &b.pingPong, p50Of(logged.pingPong),
        &logged.pingPong, p50Of(bare.pingPong));
    row("command round trip p99, us", p99Of(b.pingPong), &b.pingPong, p99Of(logged.pingPong),
        &logged.pingPong, p99Of(bare.pingPong));
    // Fills the bare echo's column in the event rows, so that rateRow and usageRows serve here
    // unchanged.
    const RunResult none;
    rateRow("event burst / server push, events/s", b.eventBurst, logged.push, none);
    usageRows("events", b.eventBurst, logged.push, none);
    // Rows taken at idle pass no runs: a rate's spread says nothing about a latency percentile.
    row("event at idle p50, us", p50Of(b.eventIdle), nullptr, p50Of(logged.idle), nullptr,
        p50Of(bare.idle));
    row("event at idle p99, us", p99Of(b.eventIdle), nullptr, p99Of(logged.idle), nullptr,
        p99Of(bare.idle));
    row("command to SDK at idle p50, us", p50Of(b.commandToSdk), nullptr, p50Of(logged.idle),
        nullptr, p50Of(bare.idle));
    row("command to SDK at idle p99, us", p99Of(b.commandToSdk), nullptr, p99Of(logged.idle),
        nullptr, p99Of(bare.idle));
    // Keypad answers are set against the same server push as the event burst above, so one slow
    // push run shifts both ratios.
    row("keypad answers, answers/s", rateOf(b.keypadBurst), &b.keypadBurst, rateOf(logged.push),
        &logged.push, Value{});
    row("keypad answer at idle p50, us", p50Of(b.keypadIdle), nullptr, p50Of(logged.idle), nullptr,
        p50Of(bare.idle));
    row("keypad answer at idle p99, us", p99Of(b.keypadIdle), nullptr, p99Of(logged.idle), nullptr,
        p99Of(bare.idle));
    row("rush window, ms", rushWindowOf(b.rush), nullptr, Value{}, nullptr, Value{});
    for (const RushWindow& rush : b.bigRushes) {
        // The label takes its count from the run's own check, so it names the answers that run
        // expected.
        const std::string figure =
            "rush window, " + std::to_string(rush.run.check.expected) + " answers, ms";
        row(figure.c_str(), rushWindowOf(rush), nullptr, Value{}, nullptr, Value{});
        const std::string switches =
            "  switches per answer, " + std::to_string(rush.run.check.expected) + " answers";
        row(switches.c_str(), switchesPerAnswer(rush), nullptr, Value{}, nullptr, Value{}, precise);
    }
    const std::string exams = std::to_string(kExamQuestions) + "-question exams, commands/s";
    row(exams.c_str(), rateOf(b.exams), &b.exams, Value{}, nullptr, Value{});
    // CPU seconds per 1,000 texts equal milliseconds per text, so no conversion is needed: 2.5 s
    // per 1,000 is 2.5 ms each.
    row("  CPU ms per exam", perThousandOf(b.exams, false), nullptr, Value{}, nullptr, Value{},
        precise);
    for (const ListedStart& listed : b.listed) listedRow(listed);
    for (const ScaledRun& answers : b.simAnswers) {
        const std::string figure =
            "SDK keypadAnswer, " + std::to_string(answers.keypads) + " keypads, answers/s";
        row(figure.c_str(), rateOf(answers.run), &answers.run, Value{}, nullptr, Value{});
    }
    row("paced events to a listen-only peer p50, us", p50Of(b.paced), &b.paced, Value{}, nullptr,
        Value{});
    row("paced events to a listen-only peer p99, us", p99Of(b.paced), &b.paced, Value{}, nullptr,
        Value{});
    row("paced events to a listen-only peer max, us", maxOf(b.paced), &b.paced, Value{}, nullptr,
        Value{});
    for (const ConnectionRun& held : b.connections) connectionRows(held);
    // In the memory rows the baseline column holds the bridge's own size at its start, so the
    // ratio is its growth: a peak of 30000 KiB after a start at 20000 shows 1.50.
    row("bridge peak RSS during run, KiB", kib(b.afterLoad, true), nullptr, kib(b.atStart, false),
        nullptr, Value{});
    row("bridge RSS after quiet, KiB", kib(b.afterQuiet, false), nullptr, kib(b.atStart, false),
        nullptr, Value{});
    // The baseline is a known zero, the count wanted; as a divisor it leaves the ratio at "-".
    row("texts left after quiet", b.leftKnown ? known(double(b.left)) : Value{}, nullptr,
        b.leftKnown ? known(0) : Value{}, nullptr, Value{});
    std::printf(
        "\nbaseline: echo server on the bridge's WebSocket server class whose thread writes the\n"
        "\"[WS_Rx]\" line through the simulated SDK's LogTxt_WS (bridge's log.properties) and\n"
        "hands the text to a second thread, which writes the \"[WS_Tx]\" line and hands it back\n"
        "to be sent; events compare with that second thread pushing the same texts, each with\n"
        "its line. bare echo: echoes at once, no log. Rates are the median of the runs, min-max\n"
        "their spread; load: the one-minute load average as the bridge's and the baseline's run\n"
        "ended. CPU seconds and context switches per 1000 texts: every thread of the bridge's\n"
        "process, the echo server's threads. Latencies at idle compare with one hop of the\n"
        "baseline (client send to server receipt), memory with the bridge's RSS at its start.\n");
}

void checkRow(const RunResult& r)
{
    // A run that was left out gets no row here, its reason stands in the notes; one that failed
    // keeps its row even if it did not run.
    if (!r.ran() && !r.failed) return;
    const RunCheck& c = r.check;
    // A failed run is marked so even when its check is clean, for instance when it was cut short
    // after its texts had arrived.
    std::printf("%-34s %9zu %9zu %6zu %9zu %5zu %7zu %6zu  %s\n", c.name.c_str(), c.expected,
                c.matched, c.lost, c.reordered, c.duplicated, c.corrupted, c.extra,
                c.clean() && !r.failed ? "ok" : "FAILED");
}

void printChecks(const BaselineFigures& bare, const BaselineFigures& logged, const BridgeFigures& b)
{
    std::printf("\n%-34s %9s %9s %6s %9s %5s %7s %6s  %s\n", "run", "expected", "arrived", "lost",
                "reordered", "dup", "changed", "extra", "result");
    // Both echo servers have these four runs, while the push is checked for the logging one alone.
    for (const BaselineFigures* f : {&bare, &logged})
        for (const RunResult* r : {&f->pingPong, &f->pipelined, &f->windowed, &f->idle})
            checkRow(*r);
    checkRow(logged.push);
    for (const RunResult* r :
         {&b.pingPong, &b.pipelined, &b.windowed, &b.eventBurst, &b.eventIdle, &b.commandToSdk,
          &b.keypadBurst, &b.keypadIdle, &b.rush.run, &b.exams, &b.paced})
        checkRow(*r);
    for (const RushWindow& rush : b.bigRushes) checkRow(rush.run);
    for (const ListedStart& listed : b.listed) checkRow(listed.run);
    for (const ScaledRun& answers : b.simAnswers) checkRow(answers.run);
    for (const ConnectionRun& held : b.connections) checkRow(held.roundTrips);
    // Texts still held count as lost and the rest as arrived: 1000 checked with 3 left gives 997.
    // The subtraction is unsigned, so left has to lie between 0 and leftChecked.
    if (b.leftKnown)
        std::printf("%-34s %9zu %9zu %6ld %36s  %s\n", "bridge: left after quiet", b.leftChecked,
                    b.leftChecked - size_t(b.left), b.left, "", b.left == 0 ? "ok" : "FAILED");
}

// For an unknown value met is ignored, so callers may compare v.value without asking first: an
// unknown 0 would pass a "<= 3" test but prints "not measured".
void target(const char* what, Value v, const char* unit, bool met)
{
    // The unit is matched as exact text, leading space included; another spelling falls back to
    // number and its coarser rounding.
    const bool isRatio = std::string(unit) == " x" || std::string(unit) == " /c";
    const std::string shown = isRatio ? ratioText(v) : number(v);
    std::printf("  %-52s %10s%-4s %s\n", what, shown.c_str(), unit,
                !v.known ? "not measured"
                : met    ? "met"
                         : "SHORT");
}

void printTargets(const BaselineFigures& logged, const BridgeFigures& b)
{
    std::printf("\ntargets (reported, not enforced)\n");
    const Value command = ratio(rateOf(b.windowed), rateOf(logged.windowed));
    target("command window 1000 >= 0.5 x baseline", command, " x", command.value >= 0.5);
    // A cost, so lower is better and the comparison turns round: 2.4 times the baseline's CPU
    // meets the limit of 3.
    const Value cpu =
        ratio(perThousandOf(b.windowed, false), perThousandOf(logged.windowed, false));
    target("CPU per command (window) <= 3 x baseline", cpu, " x", cpu.value <= 3);
    const Value switches = perThousandOf(b.windowed, true);
    // From per 1,000 to per command: 150 switches become 0.15, which is within 0.2.
    const Value perCommand = switches.known ? known(switches.value / 1000) : Value{};
    target("context switches per command (window) <= 0.2", perCommand, " /c",
           perCommand.value <= 0.2);
    const Value events = ratio(rateOf(b.eventBurst), rateOf(logged.push));
    target("event burst >= 0.5 x server push", events, " x", events.value >= 0.5);
    const Value idle = p50Of(b.eventIdle);
    target("event at idle p50 < 1000 us", idle, " us", idle.value < 1000);
    const Value trip = ratio(p50Of(b.pingPong), p50Of(logged.pingPong));
    target("command round trip p50 <= 2 x baseline", trip, " x", trip.value <= 2);
    // With one size the first and last entry would be the same and the ratio 1 whatever the cost.
    // The last entry is compared with the first, so the list has to run from few keypads to many.
    // 60 us over 50 us is 1.20 and meets the limit.
    if (b.listed.size() >= 2) {
        const Value growth = ratio(costOf(b.listed.back()), costOf(b.listed.front()));
        const std::string what = "CPU per listed keypad at " +
                                 std::to_string(b.listed.back().keypads) + " <= 1.5 x at " +
                                 std::to_string(b.listed.front().keypads);
        target(what.c_str(), growth, " x", growth.value <= 1.5);
    }
    const Value paced = p99Of(b.paced);
    target("paced events to a listen-only peer p99 <= 5000 us", paced, " us", paced.value <= 5000);
    // This target has a lower bound too: a window under 1000 ms is as much a miss as one over
    // 1100.
    const Value window = rushWindowOf(b.rush);
    target("rush window 1000 to 1100 ms", window, " ms",
           window.value >= 1000 && window.value <= 1100);
    // A large rush whose check is not clean shows as "not measured" instead of "SHORT", since its
    // window would not be that of a fully ranked batch.
    for (const RushWindow& rush : b.bigRushes) {
        // Ranked: every answer in the batch, none after it.
        const Value big = rush.run.check.clean() ? rushWindowOf(rush) : Value{};
        const std::string what = "rush of " + std::to_string(rush.run.check.expected) +
                                 " answers ranked, window 1000 to 1010 ms";
        target(what.c_str(), big, " ms", big.value >= 1000 && big.value <= 1010);
    }
}

// Prints nothing for a run that ran. Otherwise the failed flag decides between "failed" and "not
// run", and notRun supplies the reason in both cases.
void notRunNote(const char* what, const RunResult& r)
{
    if (!r.ran())
        std::printf("  - %s %s: %s\n", what, r.failed ? "failed" : "not run", r.notRun.c_str());
}

// Reasons for missing runs come first, then how the figures were taken. Most of those explanations
// are printed only when their run took place, so a short benchmark does not describe figures it
// lacks.
void printNotes(const Sizes& sizes, const BaselineFigures& bare, const BaselineFigures& logged,
                const BridgeFigures& b)
{
    std::printf("\nnotes\n");
    // An empty reason means that the whole group was started; single runs inside it can still be
    // missing and are named below.
    for (const BaselineFigures* f : {&bare, &logged})
        if (!f->notRun.empty())
            std::printf("  - %s not run: %s\n", f->name.c_str(), f->notRun.c_str());
    if (!b.notRun.empty()) std::printf("  - bridge not run: %s\n", b.notRun.c_str());
    notRunNote("bridge command runs", b.pipelined);
    notRunNote("bridge windowed commands", b.windowed);
    notRunNote("baseline server push", logged.push);
    notRunNote("bridge ping-pong", b.pingPong);
    notRunNote("bridge event burst", b.eventBurst);
    notRunNote("bridge events at idle", b.eventIdle);
    notRunNote("bridge command to SDK", b.commandToSdk);
    notRunNote("bridge keypad answers", b.keypadBurst);
    notRunNote("bridge keypad answers at idle", b.keypadIdle);
    notRunNote("bridge rush window", b.rush.run);
    for (const RushWindow& rush : b.bigRushes) notRunNote("bridge large rush window", rush.run);
    notRunNote("bridge exams", b.exams);
    notRunNote("bridge paced events", b.paced);
    for (const ListedStart& listed : b.listed) notRunNote("bridge listed keypads", listed.run);
    for (const ScaledRun& answers : b.simAnswers) notRunNote("SDK keypad answers", answers.run);
    std::printf(
        "  - frames of %zu bytes; idle runs: up to %zu samples within %.1f s, gaps of %d-%d ms "
        "(random); every sample waits for its own answer\n",
        kFrameBytes, sizes.idle.samples, sizes.idle.budgetMs / 1000.0, sizes.idle.gapMinMs,
        sizes.idle.gapMaxMs);
    // One of the two bridge runs is enough for this line; the other then shows 0 samples.
    if (b.eventIdle.latency.samples > 0 || b.commandToSdk.latency.samples > 0)
        std::printf("  - samples at idle: events %zu, command to SDK %zu, baseline %zu\n",
                    b.eventIdle.latency.samples, b.commandToSdk.latency.samples,
                    logged.idle.latency.samples);
    // The feed rate is the pace at which the control side took the reports. When the event rate in
    // the table is close to it, the feeding may be what held the burst back.
    if (b.eventBurst.ran())
        std::printf(
            "  - event burst: device error reports (type 500) from %d SDK lanes, %zu identical "
            "reports per injection request; the control side took them at %.0f reports/s\n",
            sizes.eventLanes, sizes.eventBatch, b.eventBurst.feedRate);
    if (b.eventIdle.ran())
        std::printf("  - event at idle: from writing the injection request on the SDK's control "
                    "socket to the event's arrival at the client\n");
    // The call can fall anywhere between two polls, so the poll's round trip limits the precision:
    // a p50 of 40 us leaves about 20 us either way.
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
    // Each keypad answers once, so the smaller number is the one that took part: 1000 answers
    // asked of 200 keypads make 200.
    if (b.rush.run.ran() && b.rush.windowMs >= 0)
        std::printf("  - rush window: %zu keypads answer a rush question once each, in an order "
                    "apart from their answer times; from the first answer handed to the SDK's "
                    "control side to the first text of the ranked batch at the client (the ranking "
                    "holds the batch 1.0 to 1.1 s); the batch took %.1f ms to arrive\n",
                    std::min(sizes.keypads.rushAnswers, sizes.keypads.keypads), b.rush.spreadMs);
    for (const RushWindow& rush : b.bigRushes)
        if (rush.run.ran() && rush.windowMs >= 0)
            std::printf("  - large rush window: the same with %zu keypads; the batch took %.1f ms "
                        "to arrive (answers that come after the release go out at once, unranked, "
                        "and count as reordered); context switches of the bridge's process per "
                        "answer, from the first answer to the last text\n",
                        rush.run.check.expected, rush.spreadMs);
    if (b.exams.ran())
        std::printf("  - exams: %zu \"startKeyPadMultipleQuestionsTest\" commands of %zu "
                    "questions each (about 11 KB), pipelined; from the first frame sent to the "
                    "station's acknowledgement of the last; CPU of the bridge's process per "
                    "exam\n",
                    sizes.exams, kExamQuestions);
    // Depends on the list having entries, not on their success; a listed run that did not run is
    // named above.
    if (!b.listed.empty())
        std::printf(
            "  - listed keypads: that many keypads on line in the SDK and in the bridge's list "
            "(one report 12), then \"startChoices\" listing all of them, one command at a "
            "time, each waited for (every keypad's start event, the station's answer to each "
            "start, which counts as extra, and a heartBeat answer behind it): CPU of the "
            "bridge's process (the SDK included) per listed keypad; samples of commands for "
            "about 20,000 keypads, the median of %d samples after one more, min-max over them\n",
            sizes.repeats);
    if (!b.simAnswers.empty())
        std::printf("  - SDK keypadAnswer: %zu answers through the SDK's control side, one "
                    "request each, from the keypads in turn on %d lanes, all requests written "
                    "at once; from the first request to the last event at the client\n",
                    sizes.simAnswers, sizes.keypads.lanes);
    // The gap between requests is worked out from the plan, so eventsPerSecond must not be zero.
    // One report per request at 8000 per second is 0.125 ms and prints as 0.1.
    if (b.paced.ran())
        std::printf("  - paced events: %.0f device reports/s (%zu per injection request, one "
                    "request every %.1f ms) for %.1f s to a second client that sends nothing; "
                    "from the request written to each event at that client\n",
                    sizes.paced.eventsPerSecond, sizes.paced.perRequest,
                    1000.0 * double(sizes.paced.perRequest) / sizes.paced.eventsPerSecond,
                    sizes.paced.durationMs / 1000.0);
    // Refused and failed connections are counted apart, so reaching the bridge's bound does not
    // read as an error.
    for (const ConnectionRun& held : b.connections)
        std::printf("  - connections: %zu raw TCP peers one after another, each sending its "
                    "upgrade and waiting for the bridge's first frame, its greeting (%zu) or its "
                    "close (%zu refused past the bound; %zu failed); the held ones kept open: "
                    "time per connection, the mean of the last tenth; round trips of the "
                    "benchmark's client while they are held (every answer goes to every "
                    "connection); resident memory per connection held\n",
                    held.connections, held.open, held.refused, held.failed);
    if (!b.ended.empty()) std::printf("  - bridge %s\n", b.ended.c_str());
}

// A run that neither ran nor failed is not a failure here; exitStatus counts it as missing.
bool runFailed(const RunResult& r) { return r.failed || (r.ran() && !r.check.clean()); }

}  // namespace

void printReport(const Sizes& sizes, bool quick, const BaselineFigures& bare,
                 const BaselineFigures& logged, const BridgeFigures& bridge)
{
    std::printf(
        "\nTVornel benchmark, %s run: %zu frames all at once and with %zu in flight, %zu round "
        "trips, %zu events; %d measured runs of each rate\n\n",
        quick ? "quick" : "full", sizes.pipelined, sizes.window, sizes.pingPong, sizes.events,
        sizes.repeats);
    printTable(bare, logged, bridge);
    printChecks(bare, logged, bridge);
    printTargets(logged, bridge);
    printNotes(sizes, bare, logged, bridge);
    // Output to a file or pipe is buffered, so without the flush the report could appear after
    // later messages on another stream, or be lost if the process ended abruptly.
    std::fflush(stdout);
}

int exitStatus(const BaselineFigures& bare, const BaselineFigures& logged, const BridgeFigures& b)
{
    // The pointers refer to the caller's figures, so the list is good only during this call.
    std::vector<const RunResult*> runs = {
        &b.pingPong,    &b.pipelined,  &b.eventBurst, &b.eventIdle, &b.commandToSdk,
        &b.keypadBurst, &b.keypadIdle, &b.rush.run,   &b.exams,     &b.paced};
    for (const RushWindow& rush : b.bigRushes) runs.push_back(&rush.run);
    for (const ListedStart& listed : b.listed) runs.push_back(&listed.run);
    for (const ScaledRun& answers : b.simAnswers) runs.push_back(&answers.run);
    for (const BaselineFigures* f : {&bare, &logged})
        for (const RunResult* r : {&f->pingPong, &f->pipelined, &f->windowed, &f->idle})
            runs.push_back(r);
    runs.push_back(&logged.push);
    // Texts left over count as a failure only when their number is known; an unknown number
    // changes neither flag.
    bool failed = b.leftKnown && b.left != 0;
    bool missing = !bare.notRun.empty() || !logged.notRun.empty() || !b.notRun.empty();
    for (const RunResult* r : runs) {
        // A run that failed before it could run sets both flags, and the order of the final choice
        // settles which one counts.
        failed = failed || runFailed(*r);
        missing = missing || !r->ran();
    }
    // Failure outranks absence: 1 when something failed, 2 when nothing failed but something did
    // not run, otherwise 0.
    return failed ? 1 : missing ? 2 : 0;
}
