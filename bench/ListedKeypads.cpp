#include "ListedKeypads.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchPeer.h"
#include "Frames.h"
#include "KeypadTexts.h"
#include "Measurements.h"
#include "SimControlClient.h"

using json = nlohmann::json;
using namespace keypads;

namespace {

constexpr int kKeypadsOnLineReport = 12;

// The report with which the base station lists its keypads on line; the
// bridge rebuilds its list from it and passes it on as "keypadOnLine".
json keypadsOnLineReport(size_t count)
{
    std::string data;
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) data += ';';
        data += std::to_string(kBaseId) + "," + keySnOf(k) + ",V1.3,2.9,1";
    }
    return {{"op", "inject"},
            {"callback", "param"},
            {"baseId", kBaseId},
            {"type", kKeypadsOnLineReport},
            {"data", data}};
}

std::string startFrame(size_t count, const std::string& tag)
{
    json list = json::array();
    for (size_t k = 0; k < count; ++k) list.push_back({{"keySn", keySnOf(k)}});
    return json{{"fun", "startChoices"},
                {"baseId", kBaseId},
                {"packetTag", tag},
                {"params",
                 {{"optionsMode", "1"},
                  {"secrecyMode", "1"},
                  {"modifyMode", "0"},
                  {"lessMode", "2"},
                  {"options", "10"},
                  {"optionalN", "10"}}},
                {"keySnList", list}}
        .dump();
}

// The start report of each keypad, as the bridge passes it on.
std::vector<std::string> startEvents(size_t count, const std::string& tag)
{
    std::vector<std::string> events;
    for (size_t k = 0; k < count; ++k)
        events.push_back(json{
            {"baseId", kBaseId},
            {"fun", "startChoices"},
            {"infos", {{"keySn", keySnOf(k)}, {"state", "OK"}}},
            {"packetTag",
             tag}}.dump());
    return events;
}

bool putListOnLine(BenchPeer& peer, SimControlClient& control, size_t count, std::string& why)
{
    const auto& received = peer.received();
    size_t scan = received.size();
    try {
        putOnLine(control, count);
        control.request(keypadsOnLineReport(count));
    } catch (const std::exception& e) {
        why = std::string("the keypads could not be put on line: ") + e.what();
        return false;
    }
    const bool listed = peer.waitUntil(
        [&] {
            for (; scan < received.size(); ++scan)
                if (received[scan].text.find("\"fun\":\"keypadOnLine\"") != std::string::npos)
                    return true;
            return false;
        },
        kStallMs);
    if (!listed) why = "no keypadOnLine event for the injected keypad list";
    return listed;
}

// Keypad start events of this serial's commands: the station's own answer
// to each start (no "keySn") is not checked.
Recheck keypadStartsDue(const std::string& name, std::vector<std::string> due)
{
    return [=](const std::vector<Received>& all, size_t from) {
        return checkTexts(name, all, from, {due}, 1, [](const std::string& text) {
            return text.find("\"fun\":\"startChoices\"") != std::string::npos &&
                   text.find("\"keySn\"") != std::string::npos;
        });
    };
}

// Enough commands per sample for the CPU clock's ticks not to matter.
constexpr size_t kKeypadsPerSample = 20000;

// Commands one after the other, each waited for: every keypad's start event,
// the station's answer to each start, and the heartBeat answer behind it.
RunResult oneSample(BenchPeer& peer, const UsageSampler& usage, size_t count, size_t sample)
{
    const size_t commands = std::max<size_t>(1, kKeypadsPerSample / count);
    std::vector<QString> frames;
    std::vector<std::string> due;
    for (size_t c = 0; c < commands; ++c) {
        const std::string tag =
            "listed-" + std::to_string(count) + "-" + std::to_string(sample * commands + c);
        frames.push_back(QString::fromStdString(startFrame(count, tag)));
        for (std::string& event : startEvents(count, tag)) due.push_back(std::move(event));
    }
    const auto& received = peer.received();
    const size_t from = received.size();
    RunResult result = withUsage(usage, [&] {
        for (size_t c = 0; c < commands; ++c) {
            const size_t before = received.size();
            peer.send(frames[c]);
            peer.send(commandFrame('s', c));
            peer.flush();
            if (!peer.waitUntil([&] { return received.size() - before >= 2 * count + 1; },
                                kStallMs))
                break;
        }
        const std::string name = "start to " + std::to_string(count) + " listed keypads";
        return checked(keypadStartsDue(name, due), received, from);
    });
    if (result.usage.known) result.rate = perSecond(due.size(), result.usage.cpuSeconds * 1e6);
    return result;
}

}  // namespace

ListedStart measureListedStart(BenchPeer& peer, SimControlClient& control,
                               const UsageSampler& usage, size_t keypads, int repeats)
{
    ListedStart listed;
    listed.keypads = keypads;
    std::string why;
    if (!putListOnLine(peer, control, keypads, why)) {
        listed.run.notRun = why;
        return listed;
    }
    size_t sample = 0;
    // The rate is listed keypads per CPU second, so the median run is the
    // run of median cost.
    listed.run = medianRun(repeats, [&](int) { return oneSample(peer, usage, keypads, sample++); });
    if (listed.run.ran() && listed.run.rate > 0) listed.microsPerKeypad = 1e6 / listed.run.rate;
    return listed;
}
