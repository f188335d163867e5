// Whether a run got back every text it expected, once, in order and intact.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Stats.h"

// One text received by the benchmark's client, with the time it arrived.
struct Received {
    TimePoint at;
    std::string text;
};

struct RunCheck {
    std::string name;
    size_t expected = 0;
    size_t matched = 0;    // expected texts that arrived (once each)
    size_t lost = 0;       // expected - matched
    size_t reordered = 0;  // arrivals behind a later text of the same order
    size_t duplicated = 0;
    size_t corrupted = 0;  // texts of this run that differ from what was due
    size_t extra = 0;      // texts that belong to no part of this run
    bool clean() const { return lost == 0 && reordered == 0 && duplicated == 0 && corrupted == 0; }
};

// heartBeat answers (or echoes) of commandFrame(run, 0 .. expected-1), in order.
RunCheck checkCommands(const std::string& name, const std::vector<Received>& all, size_t from,
                       char run, size_t expected);

// Device error events of batches 0 .. batches-1, batchSize copies each; batch b
// came on lane b % lanes and must keep its order among the batches of its lane.
RunCheck checkEvents(const std::string& name, const std::vector<Received>& all, size_t from,
                     char prefix, int lanes, size_t batches, size_t batchSize);

// Exact texts due, in lanes: each must arrive copies times and keep its order
// among the texts of its lane. A text that is not due counts as changed when
// ours(text) holds, else as extra.
RunCheck checkTexts(const std::string& name, const std::vector<Received>& all, size_t from,
                    const std::vector<std::vector<std::string>>& lanes, size_t copies,
                    const std::function<bool(const std::string&)>& ours);
