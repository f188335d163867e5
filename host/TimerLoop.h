// Calls one function on every tick of a 10 ms coarse timer, on the thread
// that created it.
#pragma once

#include <QObject>

#include <functional>

class TimerLoop : public QObject {
    Q_OBJECT

public:
    explicit TimerLoop(std::function<void()> task);
    ~TimerLoop() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId = 0;
    std::function<void()> m_task;
};
