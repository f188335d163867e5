// The crash-test hook's counters, the translator, and the dump callback's switch.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <Application.h>

#include "CrashHook.h"
#include "HostTestSupport.h"
#include "QTessaryTranslate.h"
#include "TestCrash.h"

using namespace hosttest;

namespace {

// Exercises the test-crash hook, the translator and the dump callback on the started framework,
// without waiting for a timer and without a crash. The hook's timer is looked up at the event
// dispatcher and its ticks are delivered by hand; what a tick wrote is then read from the
// framework's record of calls. The hook is a single instance, so its switch and timer carry over
// from one test to the next.
QList<QAbstractEventDispatcher::TimerInfo> timersOf(QObject* object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

// sendEvent delivers before it returns and does not take ownership, so the event can live on the
// stack and the effects can be checked right after.
void tick(QObject* object, int timerId)
{
    QTimerEvent event(timerId);
    QCoreApplication::sendEvent(object, &event);
}

}  // namespace

TEST(TestCrash, SwitchedOnByTheTestModeIniAndOffAgain)
{
    ::Test::TestCrash* hook = ::Test::TestCrash::instance();
    ASSERT_NE(hook, nullptr);
    TestModeHelper().SetInt("TestCrash", "unit-on", 3);
    ::Test::AutoCrash("unit-missing");
    EXPECT_TRUE(timersOf(hook).isEmpty());
    ::Test::AutoCrash("unit-on");
    const auto timers = timersOf(hook);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].interval, 1000);
    EXPECT_EQ(timers[0].timerType, Qt::CoarseTimer);
    // A value of 0 does more than fail to start a timer: it stops the one that "unit-on" left
    // running.
    TestModeHelper().SetInt("TestCrash", "unit-off", 0);
    ::Test::AutoCrash("unit-off");
    EXPECT_TRUE(timersOf(hook).isEmpty());
}

TEST(TestCrash, EachTickDecrementsThenWritesZero)
{
    ::Test::TestCrash* hook = ::Test::TestCrash::instance();
    TestModeHelper().SetInt("TestCrash", "unit-counter", 1);
    ::Test::AutoCrash("unit-counter");
    const auto timers = timersOf(hook);
    ASSERT_EQ(timers.size(), 1);
    const int timerId = timers[0].timerId;
    struct Case {
        int counter;
        std::vector<int> written;
    };
    // A counter of 5 is written back as 4 and then as 0 within the same tick. For 1 and -2 just
    // the 0 is written, and a counter already at 0 causes no write.
    const Case cases[] = {{1, {0}}, {5, {4, 0}}, {-2, {0}}, {0, {}}};
    for (const Case& c : cases) {
        // The switch is in section TestCrash, the counter under the same key in TestCrashCrash. It
        // is set before the mark, so this write is not taken for one of the hook's.
        TestModeHelper().SetInt("TestCrashCrash", "unit-counter", c.counter);
        uint64_t since = mark();
        tick(hook, timerId + 1);  // another timer: nothing
        EXPECT_TRUE(argsOf("SetInt", since).empty());
        tick(hook, timerId);
        std::vector<json> expected;
        for (int value : c.written)
            expected.push_back({"testmode.ini", "TestCrashCrash", "unit-counter", value});
        EXPECT_EQ(argsOf("SetInt", since), expected) << c.counter;
        // The default of 99 tells a stored 0 from a missing entry.
        EXPECT_EQ(TestModeHelper().GetInt("TestCrashCrash", "unit-counter", 99), 0);
    }
    EXPECT_EQ(hook->testCrashConfig(), 0);
    hook->unsetCrash();
}

TEST(QTessaryTranslate, AnswersEveryLookupSoEarlierTranslatorsAreNeverAsked)
{
    // Has an answer for every text, so seeing "earlier" means the lookup went past the newer
    // translator.
    struct Earlier : QTranslator {
        QString translate(const char*, const char*, const char*, int) const override
        {
            return "earlier";
        }
        bool isEmpty() const override { return false; }
    } earlier;
    Application::LangInterface* lang = Application::App().GetLangInterface();
    lang->LoadLangText("unit.known=bekannt\n");
    QTessaryTranslate translator(lang);
    EXPECT_FALSE(translator.isEmpty());

    QCoreApplication::installTranslator(&earlier);
    EXPECT_EQ(QCoreApplication::translate("ctx", "unit.known"), "earlier");
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(QCoreApplication::translate("ctx", "unit.known"), "bekannt");
    // Qt asks the translator installed last first and goes on only after a null result. Returning
    // the source text for an unknown key therefore ends the search.
    EXPECT_EQ(QCoreApplication::translate("ctx", "unit.unknown \xc3\xbc"),
              QString::fromUtf8("unit.unknown \xc3\xbc"));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&earlier);

    EXPECT_TRUE(translator.translate("ctx", nullptr).isNull());
    EXPECT_EQ(QTessaryTranslate(nullptr).translate("ctx", "unit.known"), "unit.known");
}

TEST(CrashHook, ReportSwitchedOffByTheApplicationValue)
{
    // The test settings give DisableCrashReport "1": nothing is reported.
    const QString report =
        QString::fromUtf8(Application::App().GetPluginInterface()->GetDumpPath()) +
        QStringLiteral("/crash-report.txt");
    // Removed first, so that a file left over can't pass for one written by this call.
    QFile::remove(report);
    OnCrashDump("unit", "/nowhere/unit.dump", true);
    EXPECT_FALSE(QFile::exists(report));
}
