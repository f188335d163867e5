// The application framework the plugin host is built on: the proxy application
// with its init and quit callbacks, the application object and its interfaces,
// the INI helpers and a few operating-system tools.
#pragma once

#include <functional>

#define APPFW_API __attribute__((visibility("default")))

namespace Application {

enum class AppQuitReason {
    Requested = 1,  // asked for by the framework's owner (or the control side)
    Shutdown = 2,   // the system is going down
};

class APPFW_API InterfaceBase {
public:
    virtual ~InterfaceBase();
};

class APPFW_API SettingsInterface : public InterfaceBase {
public:
    // Writes the start-up setting `key` into `buffer` as NUL-terminated text of at
    // most length - 1 bytes; a setting without value writes nothing.
    virtual void GetValue(const char* key, char* buffer, int length) = 0;
};

class APPFW_API SkinInterface : public InterfaceBase {
public:
    virtual void InitSkin() = 0;
    // The compiled resource file of a skin, or null when there is none.
    virtual const char* GetSkinFile(int index) = 0;
    virtual const char* GetCommonSkinFile() = 0;
};

class APPFW_API LangInterface : public InterfaceBase {
public:
    // One whole language text, UTF-8; later texts override earlier ones.
    virtual void LoadLangText(const char* text) = 0;
    // The UTF-8 translation of `source`, or null when there is none. The text
    // stays valid until the texts change.
    virtual const char* Translate(const char* source) = 0;
};

class APPFW_API PluginInterface : public InterfaceBase {
public:
    // The folder crash dumps go to.
    virtual const char* GetDumpPath() = 0;
};

class APPFW_API Logger {
public:
    virtual ~Logger();
    // Levels: 100 error, 200 warning, 300 info.
    virtual void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
};

// Called for every message of the subscribed type, on the publisher's thread.
using MessageHandler = std::function<void(int id, const char* data, int length)>;

class APPFW_API MessageBus {
public:
    virtual ~MessageBus();
    virtual void Subscribe(int clientId, int type, MessageHandler handler) = 0;
};

using Task = std::function<void()>;

class APPFW_API MainThread {
public:
    virtual ~MainThread();
    // Queues `task` for ProcessMainThreadTask, at the earliest `delayMs` later.
    virtual void PostTask(Task task, int delayMs) = 0;
    virtual bool IsInMainThread() = 0;
};

class APPFW_API Clock {
public:
    virtual ~Clock();
    // Monotonic milliseconds since the framework started, wrapping at 2^32:
    // take differences as unsigned 32-bit values.
    virtual int NowMs() = 0;
};

class APPFW_API TimeService {
public:
    virtual ~TimeService();
    virtual Clock* GetClock() = 0;
};

class APPFW_API AppObject {
public:
    virtual ~AppObject();
    virtual int GetClientId() = 0;
    // Copies the first `length` bytes of the application value `key` into
    // `buffer`, with a NUL where it fits; a key without value writes nothing.
    // Allocates nothing and takes no lock, so a crashed process may call it.
    virtual void GetAppValue(const char* key, char* buffer, int length) = 0;
    virtual MessageBus* GetMessageBus() = 0;
    virtual MainThread* GetMainThread() = 0;
    virtual PluginInterface* GetPluginInterface() = 0;
    virtual TimeService* GetTimeService() = 0;
    virtual Logger* GetLogger() = 0;
    virtual SettingsInterface* GetSettingsInterface() = 0;
    virtual SkinInterface* GetSkinInterface() = 0;
    virtual LangInterface* GetLangInterface() = 0;
};

using InitCallback = std::function<bool(InterfaceBase*)>;
using QuitCallback = std::function<void(AppQuitReason)>;

// Starts the framework on the calling thread, which becomes its main thread,
// and calls `init` once per interface (settings, skin, language, plugin) before
// it returns. False: an init call failed; the later interfaces are not offered.
APPFW_API bool MakeProxyApplication(int& argc, char** argv, InitCallback init, QuitCallback quit);
APPFW_API AppObject& App();
// Runs the tasks posted to the main thread that are due; call it on the main thread.
APPFW_API void ProcessMainThreadTask();
// Stops the framework's services; once, after the event loop.
APPFW_API void DestroyApplication();

}  // namespace Application

namespace Tools {

// Integer values of one INI file, by section and key.
class APPFW_API IniHelper {
public:
    explicit IniHelper(const char* path);
    ~IniHelper();
    IniHelper(const IniHelper&) = delete;
    IniHelper& operator=(const IniHelper&) = delete;

    int GetInt(const char* section, const char* key, int defaultValue);
    void SetInt(const char* section, const char* key, int value);
    // Reads the file again, taking in what other processes wrote.
    void Reload();
    // Writes pending changes and lets the file go.
    void Close();

private:
    struct Data;
    Data* m_data;
};

APPFW_API void EnableOSXDockIcon(bool showDockIcon, bool interactive);
// Resolves `relative` against the executable's folder into `out` (NUL-terminated).
// Gives the length written, or 0 when the file does not exist or does not fit.
APPFW_API int os_get_executable_path(char* out, int size, const char* relative);
APPFW_API void* os_dlopen(const char* path);
// Releases what the framework still holds (log file, INI files) and returns.
APPFW_API void os_close_current_process();

}  // namespace Tools

// The application INI and the test-mode INI of the framework.
APPFW_API Tools::IniHelper& ConfigHelper();
APPFW_API Tools::IniHelper& TestModeHelper();
