// CPU time and context switches of a process or of some threads of this one,
// and the system's load, where the system tells them.
#pragma once

#include <cstdint>
#include <vector>

struct CpuUse {
    bool known = false;
    double cpuSeconds = 0;  // user and system
    double switches = 0;    // voluntary and involuntary context switches
};

// What was used between two samples (unknown unless both are known).
CpuUse operator-(const CpuUse& later, const CpuUse& earlier);

// Every thread of process pid, counted since it started.
CpuUse usageOfProcess(int64_t pid);
// The threads of this process with these ids (see systemThreadId).
CpuUse usageOfThreads(const std::vector<int64_t>& threadIds);

// The calling thread's id as usageOfThreads takes it; -1 where unknown.
int64_t systemThreadId();

// The one-minute load average; negative where unknown.
double loadAverage();
