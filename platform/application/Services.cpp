/*
 * Queues work for the main thread, passes messages to subscribers and tells the time. Each list
 * has its own lock; runDue() and publish() pick what they need under it and call out only after
 * releasing it, so a task or handler may itself post, subscribe or publish.
 */
#include "Services.h"

#include <algorithm>

#include "AppControl.h"

namespace appfw {

void TaskQueue::PostTask(Application::Task task, int delayMs)
{
    Application::Control::Record("PostTask", {delayMs});
    if (!task) return;
    // A negative delay counts as 0, so the task is due at the next runDue().
    TimePoint due =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(delayMs, 0));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back({due, std::move(task)});
}

bool TaskQueue::IsInMainThread() { return onMainThread(); }

void TaskQueue::setMainThread(std::thread::id id) { m_mainThread = id; }

bool TaskQueue::onMainThread() const { return m_mainThread.load() == std::this_thread::get_id(); }

void TaskQueue::runDue()
{
    std::vector<Application::Task> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const TimePoint now = std::chrono::steady_clock::now();
        // Tasks not yet due keep their place: with A posted at 50 ms and B at 0, a call after 10
        // ms runs B and leaves A.
        for (auto it = m_tasks.begin(); it != m_tasks.end();) {
            if (it->due <= now) {
                due.push_back(std::move(it->task));
                it = m_tasks.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& task : due) task();
}

void TaskQueue::clear()
{
    // Declared before the lock, so the tasks are destroyed after it is released. A captured object
    // whose destructor uses this queue would otherwise block on the mutex.
    std::deque<Entry> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_tasks);
}

void Bus::Subscribe(int clientId, int type, Application::MessageHandler handler)
{
    Application::Control::Record("Subscribe", {clientId, type});
    if (!handler) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_subscriptions.push_back({clientId, type, std::move(handler)});
}

void Bus::publish(int id, int type, const std::string& payload)
{
    // Handlers are copied, so one subscribed during this publish gets its first message from the
    // next. They run on the publishing thread.
    std::vector<Application::MessageHandler> handlers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& s : m_subscriptions)
            if (s.type == type) handlers.push_back(s.handler);
    }
    for (const auto& handler : handlers)
        handler(id, payload.data(), static_cast<int>(payload.size()));
}

void Bus::clear()
{
    // Outlives the lock for the same reason as in TaskQueue::clear().
    std::vector<Subscription> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_subscriptions);
}

int MonotonicClock::NowMs()
{
    int64_t now = m_manual ? m_manualNow.load()
                           : std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - m_origin)
                                 .count();
    // Wraps at 2^32 on purpose: callers subtract as unsigned 32-bit values.
    return static_cast<int>(static_cast<uint32_t>(now));
}

void MonotonicClock::setManual(bool manual, int64_t nowMs)
{
    // The time is stored before the mode, so a reader that sees manual mode does not get the time
    // from before this call.
    m_manualNow = nowMs;
    m_manual = manual;
}

void MonotonicClock::advance(int64_t ms) { m_manualNow += ms; }

}  // namespace appfw
