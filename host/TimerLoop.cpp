/*
 * Drives a task from Qt timer events, so it runs only while the creating thread's event loop is
 * processing events.
 */
#include "TimerLoop.h"

#include <QTimerEvent>

namespace {
constexpr int kTickMs = 10;
}

TimerLoop::TimerLoop(std::function<void()> task) : QObject(nullptr), m_task(std::move(task))
{
    m_timerId = startTimer(kTickMs, Qt::CoarseTimer);
}

TimerLoop::~TimerLoop()
{
    if (m_timerId > 0) killTimer(m_timerId);
    m_task = nullptr;
}

void TimerLoop::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId && m_task) m_task();
}
