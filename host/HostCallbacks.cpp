#include "HostCallbacks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include "CrashHook.h"
#include "Lang.h"
#include "Skin.h"
#include "StartupSetting.h"
#include "TestCrash.h"

namespace {

// A non-empty value of the setting replaces `value`.
void takeSetting(const char* key, std::string& value, size_t size = kSettingSize)
{
    std::string read = ReadSetting(key, size);
    if (!read.empty()) value = std::move(read);
}

bool initSettings(StartupValues& values)
{
    takeSetting("load_skin", values.load_skin);
    takeSetting("load_lang", values.load_lang);
    takeSetting("UIHDpiAware", values.UIHDpiAware);
    // Qt takes these scaling choices only before the application object exists, so this must stay
    // above its creation. At a screen factor of 1.5, "1" keeps 1.5 and "2" rounds it to 2; other
    // values leave Qt's defaults.
    if (values.UIHDpiAware == "1" || values.UIHDpiAware == "2") {
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            values.UIHDpiAware == "1" ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
                                      : Qt::HighDpiScaleFactorRoundingPolicy::Round);
    }

    takeSetting("gui", values.gui);
    // Only "0" selects the application without a GUI. The locale and font set-up stays in the
    // other branch, since fonts need a QApplication.
    if (values.gui == "0") {
        values.application = new QCoreApplication(*values.argc, values.argv);
    } else {
        values.application = new QApplication(*values.argc, values.argv);
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        InitDefaultLocale();
        InitAppFont();
    }

    takeSetting("useInteraction", values.useInteraction);
    // The two flags give three cases: "0" passes false and false, "1" passes false and true, "2"
    // passes true and true.
    Tools::EnableOSXDockIcon(values.useInteraction == "2", values.useInteraction != "0");

    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    return true;
}

bool initPlugin(StartupValues& values)
{
    std::string file;
    takeSetting("plugin_file", file, kPathSettingSize);
    if (file.empty()) return true;
    values.plugin_file = file;
    const std::string name = values.pluginName();
    Test::AutoCrash(name.c_str());
    InstallCrashReport(name);

    // A plugin asked for that cannot be found fails the start like one that
    // does not load.
    char path[kPathSettingSize] = {};
    if (Tools::os_get_executable_path(path, sizeof(path), file.c_str()) <= 0) return false;
    return Tools::os_dlopen(path) != nullptr;
}

}  // namespace

bool OnAppInit(StartupValues& values, Application::InterfaceBase* interface)
{
    Application::AppObject& app = Application::App();
    if (interface == app.GetSettingsInterface()) return initSettings(values);
    if (interface == app.GetSkinInterface()) {
        if (values.load_skin == "1") OnInitSkin();
        return true;
    }
    if (interface == app.GetLangInterface()) {
        if (values.load_lang == "1") OnInitLang();
        return true;
    }
    if (interface == app.GetPluginInterface()) return initPlugin(values);
    // Interfaces with nothing to set up here count as initialised.
    return true;
}

void OnAppQuit(StartupValues& values, Application::AppQuitReason)
{
    // The pointer stays null when the settings stage never created an application. quit() only
    // asks the event loop to end.
    if (values.application != nullptr) QCoreApplication::quit();
}
