#include "core/Waits.h"

#include <thread>

namespace waits {

namespace {
std::atomic<bool> manual{false};
std::atomic<int64_t> nowMs{0};
std::atomic<uint64_t> looks{0};
constexpr auto kSettleLimit = std::chrono::seconds(5);
}  // namespace

bool manualClock() { return manual.load(); }

std::chrono::milliseconds manualNow() { return std::chrono::milliseconds(nowMs.load()); }

std::chrono::milliseconds now()
{
    if (manualClock()) return manualNow();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void countLook() { looks.fetch_add(1); }

void useManualClock(bool on)
{
    nowMs.store(0);
    manual.store(on);
}

void advance(std::chrono::milliseconds by) { nowMs.fetch_add(by.count()); }

void settle()
{
    // The look in progress may have read the time before the move; the one
    // after it began after its end.
    const uint64_t target = looks.load() + 2;
    const auto limit = std::chrono::steady_clock::now() + kSettleLimit;
    while (looks.load() < target && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
}

}  // namespace waits
