// The cost of a command that addresses every keypad of its list, each found
// in the bridge's on-line keypad list, as the list grows.
#pragma once

#include <cstddef>

#include "RunFigures.h"

class BenchPeer;
class SimControlClient;

struct ListedStart {
    size_t keypads = 0;
    RunResult run;                // its check: every listed keypad's start event, for every command
    double microsPerKeypad = -1;  // CPU of the bridge's process per listed keypad
};

// Keypads 0 .. keypads-1 on line (in the SDK and in the bridge's list), then
// "startChoices" commands listing all of them, one at a time: CPU per listed
// keypad of the median sample (commands for about 20,000 keypads), from the
// first frame sent until every keypad's start event and a heartBeat answer
// behind the last command arrived. The first sample warms up.
ListedStart measureListedStart(BenchPeer& peer, SimControlClient& control,
                               const UsageSampler& usage, size_t keypads, int repeats);
