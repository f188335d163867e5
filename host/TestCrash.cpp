/*
 * Turns a per-program test-mode value into a one-second timer that works on an INI counter.
 * AutoCrash reads the switch and starts or stops the timer of the shared instance. Each tick goes
 * through testCrashConfig, which reloads the INI to see what other processes wrote, and then
 * clears what is left of the counter.
 */
#include "TestCrash.h"

#include <QTimerEvent>

#include <Application.h>

namespace Test {

namespace {

constexpr int kCheckMs = 1000;

Q_GLOBAL_STATIC(TestCrash, g_testCrash)

}  // namespace

void AutoCrash(const char* name)
{
    TestModeHelper().Reload();
    const int value = TestModeHelper().GetInt("TestCrash", name, 0);
    TestCrash* hook = TestCrash::instance();
    if (hook == nullptr) return;
    if (value != 0) {
        hook->setCrash();
        hook->setProName(name);
    } else {
        hook->unsetCrash();
    }
}

TestCrash* TestCrash::instance() { return g_testCrash(); }

void TestCrash::setProName(const char* name) { m_proName = QString::fromUtf8(name ? name : ""); }

void TestCrash::setCrash() { m_timerId = startTimer(kCheckMs, Qt::CoarseTimer); }

void TestCrash::unsetCrash()
{
    if (m_timerId > 0) killTimer(m_timerId);
}

int TestCrash::testCrashConfig()
{
    Tools::IniHelper& testMode = TestModeHelper();
    testMode.Reload();
    const QByteArray name = m_proName.toUtf8();
    const int counter = testMode.GetInt("TestCrashCrash", name.constData(), 0);
    if (counter > 0) testMode.SetInt("TestCrashCrash", name.constData(), counter - 1);
    return 0;
}

void TestCrash::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) return;
    testCrashConfig();
    Tools::IniHelper& testMode = TestModeHelper();
    const QByteArray name = m_proName.toUtf8();
    // A counter of 3 was written as 2 by testCrashConfig and becomes 0 here; a counter of 1 is
    // already 0, so this write is skipped. A negative one is not decremented, only cleared.
    if (testMode.GetInt("TestCrashCrash", name.constData(), 0) != 0)
        testMode.SetInt("TestCrashCrash", name.constData(), 0);
}

}  // namespace Test
