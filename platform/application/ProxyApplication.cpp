// The application object and the proxy application's start and end.
#include <condition_variable>
#include <memory>

#include "AppControl.h"
#include "Framework.h"
#include "Interfaces.h"
#include "LoggerImpl.h"
#include "Services.h"

namespace Application {

InterfaceBase::~InterfaceBase() = default;
Logger::~Logger() = default;
MessageBus::~MessageBus() = default;
MainThread::~MainThread() = default;
Clock::~Clock() = default;
TimeService::~TimeService() = default;
AppObject::~AppObject() = default;

}  // namespace Application

namespace appfw {

namespace {

constexpr int kClientId = 1;

// Holds the services by value and hands out pointers to them. Since app() never destroys the
// object, these pointers stay valid for the life of the process, even after DestroyApplication.
class ProxyApp : public Application::AppObject {
public:
    int GetClientId() override { return kClientId; }
    void GetAppValue(const char* key, char* buffer, int length) override
    {
        appValues.get(key, buffer, length);
    }
    Application::MessageBus* GetMessageBus() override { return &bus; }
    Application::MainThread* GetMainThread() override { return &tasks; }
    Application::PluginInterface* GetPluginInterface() override { return &plugins; }
    Application::TimeService* GetTimeService() override { return &clock; }
    Application::Logger* GetLogger() override { return &logger; }
    Application::SettingsInterface* GetSettingsInterface() override { return &settings; }
    Application::SkinInterface* GetSkinInterface() override { return &skins; }
    Application::LangInterface* GetLangInterface() override { return &languages; }

    AppValues appValues;
    Bus bus;
    TaskQueue tasks;
    Plugins plugins;
    MonotonicClock clock;
    FileLogger logger;
    Settings settings;
    Skins skins;
    Languages languages;
    Application::QuitCallback quit;
};

// Never destroyed: a crashed process and late threads may still reach it.
ProxyApp& app()
{
    static ProxyApp* instance = new ProxyApp();
    return *instance;
}

}  // namespace

bool isMainThread() { return app().tasks.onMainThread(); }

void publish(int id, int type, const std::string& payload) { app().bus.publish(id, type, payload); }

// True once the task has run. False means only that the wait ended, by timeout or shutdown: the
// task may still run later, so whatever it captures must outlive this call.
bool runOnMainAndWait(Application::Task task, int timeoutMs)
{
    struct Done {
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
    };
    // Shared with the posted task, which may finish after this function has returned and would
    // otherwise write to a dead stack frame.
    auto done = std::make_shared<Done>();
    app().tasks.PostTask(
        [task, done] {
            // Run before the mutex is taken, so a long task does not keep the waiter from checking
            // its deadline.
            task();
            std::lock_guard<std::mutex> lock(done->mutex);
            done->done = true;
            done->ran.notify_all();
        },
        0);
    // Waits in slices, so that a framework going down does not wait out the whole time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(done->mutex);
    // The deadline is checked between slices, so the wait can overrun by up to about one: with a
    // timeout of 50 ms it wakes near 20, 40 and 60 and ends there. A timeout of 0 does not wait at
    // all.
    while (!done->done && !stopping() && std::chrono::steady_clock::now() < deadline)
        done->ran.wait_for(lock, std::chrono::milliseconds(20));
    return done->done;
}

void requestQuit()
{
    // Posted rather than called, so the quit callback runs where the queue runs its tasks, not on
    // the requesting thread. The callback is looked up only then, as DestroyApplication may have
    // emptied it meanwhile.
    app().tasks.PostTask(
        [] {
            Application::Control::Record("quit",
                                         {static_cast<int>(Application::AppQuitReason::Requested)});
            if (app().quit) app().quit(Application::AppQuitReason::Requested);
        },
        0);
}

void setManualClock(bool manual, int64_t nowMs) { app().clock.setManual(manual, nowMs); }

void advanceManualClock(int64_t ms) { app().clock.advance(ms); }

}  // namespace appfw

namespace Application {

bool MakeProxyApplication(int& argc, char** argv, InitCallback init, QuitCallback quit)
{
    (void)argc;
    (void)argv;
    appfw::ProxyApp& a = appfw::app();
    // The order matters: the queue learns its main thread, both sections are loaded and the quit
    // callback is stored before the control server starts, so that its thread finds them complete.
    a.tasks.setMainThread(std::this_thread::get_id());
    a.settings.load();
    a.appValues.load();
    appfw::reportUnwritableDataFolder();
    a.quit = std::move(quit);
    appfw::startControlServer();
    Control::Record("MakeProxyApplication", nlohmann::json::array());

    const std::pair<const char*, InterfaceBase*> interfaces[] = {{"settings", &a.settings},
                                                                 {"skin", &a.skins},
                                                                 {"lang", &a.languages},
                                                                 {"plugin", &a.plugins}};
    // Stops at the first refusal: if "lang" is refused, "plugin" is not offered, the control
    // server is stopped and the start fails. An empty `init` counts as a refusal of "settings".
    for (const auto& entry : interfaces) {
        bool accepted = init && init(entry.second);
        Control::Record("init", {entry.first, accepted});
        if (!accepted) {
            appfw::stopControlServer();
            return false;
        }
    }
    return true;
}

AppObject& App() { return appfw::app(); }

void ProcessMainThreadTask() { appfw::app().tasks.runDue(); }

void DestroyApplication()
{
    Control::Record("DestroyApplication", nlohmann::json::array());
    // Stopped before the bus, the queue and the quit callback are emptied. The object itself
    // remains, so App() still works afterwards.
    appfw::stopControlServer();
    appfw::ProxyApp& a = appfw::app();
    a.bus.clear();
    a.tasks.clear();
    a.quit = nullptr;
}

}  // namespace Application
