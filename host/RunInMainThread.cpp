/*
 * Runs a job directly when the caller is on the main thread, otherwise queues it wrapped in a
 * TimedTask. Only the queued path is timed; a direct call blocks the caller until the job returns
 * and logs no overrun.
 */
#include "RunInMainThread.h"

#include <Application.h>

#include <climits>

void RunInMainThread(std::function<void()> job)
{
    Application::MainThread* mainThread = Application::App().GetMainThread();
    if (mainThread->IsInMainThread()) {
        job();
        return;
    }
    mainThread->PostTask(TimedTask{std::move(job), "operator()", 0}, 0);
}

void TimedTask::operator()() const
{
    Application::Clock* clock = Application::App().GetTimeService()->GetClock();
    const int before = clock->NowMs();
    if (job) job();
    const int after = clock->NowMs();
    const int64_t excess = OverrunMs(before, after, marginMs);
    if (excess > 0)
        Application::App().GetLogger()->Log(200, "%s timeout:%d ms", label,
                                            static_cast<int>(excess > INT_MAX ? INT_MAX : excess));
}

int64_t OverrunMs(int beforeMs, int afterMs, int marginMs)
{
    // Unsigned subtraction survives the clock's wrap: before 0xFFFFFFF0 and after 0x10 give 32 ms.
    // With margin 0, 2500 ms elapsed gives 500 and 1500 ms gives -500.
    const uint32_t elapsed = static_cast<uint32_t>(afterMs) - static_cast<uint32_t>(beforeMs);
    return static_cast<int64_t>(elapsed) - marginMs - kJobBudgetMs;
}
