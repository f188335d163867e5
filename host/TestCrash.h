// The crash-test hook: switched on by the framework's test-mode INI, it
// rewrites a counter of that INI for the program name once a second.
#pragma once

#include <QObject>
#include <QString>

namespace Test {

// Switches the crash-test timer on ("TestCrash"/name not 0) or off.
void AutoCrash(const char* name);

class TestCrash : public QObject {
    Q_OBJECT

public:
    // The process-wide instance, created on first use; none once the process
    // is ending.
    static TestCrash* instance();

    TestCrash() = default;

    void setProName(const char* name);
    void setCrash();
    void unsetCrash();
    int testCrashConfig();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId = 0;
    QString m_proName;
};

}  // namespace Test
