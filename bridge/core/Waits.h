// The clock of the timer threads (watchdog, heartbeat, rush-answer release),
// of the send thread's idle pause and of the pending reads' time-out: the
// steady clock, or a manual clock that tests move on, so that a test of a
// five-second period takes no five seconds.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace waits {

bool manualClock();
std::chrono::milliseconds manualNow();
// The time on the clock in use, for deadlines kept between calls.
std::chrono::milliseconds now();
// Counts the looks of waiters at the manual clock (settle() waits on it).
void countLook();

// Waits on wake (lock held) until done() holds or timeout has passed on the
// current clock; returns done(). On the manual clock the waiter also looks at
// the time every millisecond, so moving it needs no notification.
template <typename Done>
bool waitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
             std::chrono::milliseconds timeout, Done done)
{
    if (!manualClock()) return wake.wait_for(lock, timeout, done);
    const std::chrono::milliseconds deadline = manualNow() + timeout;
    for (;;) {
        // Counted first: a look is done once the next one begins.
        countLook();
        if (done()) return true;
        if (manualNow() >= deadline) return false;
        wake.wait_for(lock, std::chrono::milliseconds(1));
    }
}

// ---- tests
// The manual clock from now on, at time 0; false: the steady clock again.
void useManualClock(bool manual);
// Moves the manual clock on.
void advance(std::chrono::milliseconds by);
// Returns once the thread waiting on the manual clock has looked at it again
// and acted on what it saw (at most a few seconds), so that what a move of the
// clock released has been done. Meant for one waiting thread.
void settle();

}  // namespace waits
