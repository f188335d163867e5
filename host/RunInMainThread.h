// Hands a job to the main thread: at once when already there, else as a task
// through the framework's main-thread queue, timed against a budget.
#pragma once

#include <cstdint>
#include <functional>

// A posted job may run this long plus its margin before it is logged as overrun.
constexpr int kJobBudgetMs = 2000;

void RunInMainThread(std::function<void()> job);

// A job with its label and margin; logs at level 200 when the job overran.
struct TimedTask {
    std::function<void()> job;
    const char* label;
    int marginMs;

    void operator()() const;
};

// Milliseconds beyond budget and margin between two NowMs readings (which wrap
// at 2^32); 0 or below: within budget.
int64_t OverrunMs(int beforeMs, int afterMs, int marginMs);
