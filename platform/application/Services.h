// The application object's services: main-thread task queue, message bus, clock.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Application.h"

namespace appfw {

// Tasks may be posted from several threads; they wait here until runDue() is called on the main
// one.
class TaskQueue : public Application::MainThread {
public:
    void PostTask(Application::Task task, int delayMs) override;
    bool IsInMainThread() override;

    // Until this is called the stored id matches no running thread, so onMainThread() is false
    // everywhere.
    void setMainThread(std::thread::id id);
    bool onMainThread() const;
    // Runs the due tasks in the order they were posted; tasks posted meanwhile
    // wait for the next call.
    void runDue();
    void clear();

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Entry {
        TimePoint due;
        Application::Task task;
    };
    // Atomic because other threads compare against it without the lock.
    std::atomic<std::thread::id> m_mainThread{};
    std::mutex m_mutex;
    std::deque<Entry> m_tasks;
};

class Bus : public Application::MessageBus {
public:
    void Subscribe(int clientId, int type, Application::MessageHandler handler) override;

    void publish(int id, int type, const std::string& payload);
    void clear();

private:
    // Entries are not checked for duplicates: a handler subscribed twice for a type is called
    // twice per message.
    struct Subscription {
        int clientId;
        int type;
        Application::MessageHandler handler;
    };
    std::mutex m_mutex;
    std::vector<Subscription> m_subscriptions;
};

// Serves as both the clock and the service that hands it out. Real time counts from construction
// on the steady clock, so changes to the system time do not move it; manual time replaces it while
// switched on.
class MonotonicClock : public Application::Clock, public Application::TimeService {
public:
    int NowMs() override;
    Application::Clock* GetClock() override { return this; }

    void setManual(bool manual, int64_t nowMs);
    void advance(int64_t ms);

private:
    const std::chrono::steady_clock::time_point m_origin = std::chrono::steady_clock::now();
    std::atomic<bool> m_manual{false};
    std::atomic<int64_t> m_manualNow{0};
};

}  // namespace appfw
