#include "HostCallbacks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <vector>

#include "CrashHook.h"
#include "Lang.h"
#include "Skin.h"
#include "TestCrash.h"

namespace {

constexpr size_t kSettingSize = 32;
constexpr size_t kPathSize = 1024;

// Reads one start-up setting into a zeroed buffer; a non-empty value replaces `value`.
void readSetting(const char* key, size_t size, std::string& value)
{
    std::vector<char> buffer(size, '\0');
    Application::App().GetSettingsInterface()->GetValue(key, buffer.data(), static_cast<int>(size));
    std::string read(buffer.data(), strnlen(buffer.data(), size));
    if (!read.empty()) value = read;
}

bool initSettings(StartupValues& values)
{
    readSetting("load_skin", kSettingSize, values.load_skin);
    readSetting("load_lang", kSettingSize, values.load_lang);
    readSetting("UIHDpiAware", kSettingSize, values.UIHDpiAware);
    if (values.UIHDpiAware == "1" || values.UIHDpiAware == "2") {
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            values.UIHDpiAware == "1" ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
                                      : Qt::HighDpiScaleFactorRoundingPolicy::Round);
    }

    readSetting("gui", kSettingSize, values.gui);
    if (values.gui == "0") {
        values.application = new QCoreApplication(*values.argc, values.argv);
    } else {
        values.application = new QApplication(*values.argc, values.argv);
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        InitDefaultLocale();
        InitAppFont();
    }

    readSetting("useInteraction", kSettingSize, values.useInteraction);
    Tools::EnableOSXDockIcon(values.useInteraction == "2", values.useInteraction != "0");

    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    return true;
}

bool initPlugin(StartupValues& values)
{
    std::string file;
    readSetting("plugin_file", kPathSize, file);
    if (file.empty()) return true;
    values.plugin_file = file;
    const std::string name = values.pluginName();
    Test::AutoCrash(name.c_str());
    InstallCrashReport(name);

    char path[kPathSize] = {};
    if (Tools::os_get_executable_path(path, sizeof(path), file.c_str()) > 0)
        return Tools::os_dlopen(path) != nullptr;
    return true;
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
    return true;
}

void OnAppQuit(StartupValues& values, Application::AppQuitReason)
{
    if (values.application != nullptr) QCoreApplication::quit();
}
