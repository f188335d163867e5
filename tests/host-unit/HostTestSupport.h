// Helpers of the host's unit tests: the framework's record of calls.
#pragma once

#include <AppControl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hosttest {

using json = nlohmann::json;

// The index of the next recorded call.
inline uint64_t mark()
{
    return Application::Control::Handle({{"op", "calls"}, {"since", UINT64_MAX}})["next"]
        .get<uint64_t>();
}

// The arguments of each call of `fn` recorded since `since`.
inline std::vector<json> argsOf(const std::string& fn, uint64_t since)
{
    std::vector<json> found;
    const json reply = Application::Control::Handle({{"op", "calls"}, {"since", since}});
    for (const json& call : reply["calls"])
        if (call["fn"] == fn) found.push_back(call["args"]);
    return found;
}

inline void setManualClock(int64_t nowMs)
{
    Application::Control::Handle({{"op", "clock"}, {"manual", true}, {"nowMs", nowMs}});
}

inline void advanceClock(int64_t ms)
{
    Application::Control::Handle({{"op", "clock"}, {"advanceMs", ms}});
}

inline void realClock() { Application::Control::Handle({{"op", "clock"}, {"manual", false}}); }

}  // namespace hosttest
