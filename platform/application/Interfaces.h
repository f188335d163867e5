// The interfaces the application object offers to its init callback.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"

namespace appfw {

// Start-up settings: [Settings] of the settings file, read once at start.
class Settings : public Application::SettingsInterface {
public:
    void load();
    void GetValue(const char* key, char* buffer, int length) override;

private:
    std::map<std::string, std::string> m_values;
};

// Application values: [AppValues] of the settings file. Filled once before any
// other thread runs and never changed, so reading needs no lock.
class AppValues {
public:
    void load();
    void get(const char* key, char* buffer, int length) const;

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};

// Skin files: [Skins] of the settings file names them by index, "common" the
// common one (relative paths from the data folder; an empty value: none);
// without an entry, "skin<index>.rcc" and "common.rcc" in the bundle's
// Contents/Resources/Skins.
class Skins : public Application::SkinInterface {
public:
    void InitSkin() override;
    const char* GetSkinFile(int index) override;
    const char* GetCommonSkinFile() override;

private:
    const char* file(const std::string& key, const std::string& defaultName);

    bool m_loaded = false;
    std::map<std::string, std::string> m_configured;
    std::map<std::string, std::string> m_given;  // keeps the texts handed out
};

// Language texts: lines "source=translation" (UTF-8; empty lines and lines
// starting with '#' skipped); a later text overrides earlier translations.
class Languages : public Application::LangInterface {
public:
    void LoadLangText(const char* text) override;
    const char* Translate(const char* source) override;

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_texts;
};

class Plugins : public Application::PluginInterface {
public:
    const char* GetDumpPath() override;

private:
    std::string m_dumpPath;
};

// The values of one section of the settings file, as texts.
std::map<std::string, std::string> readSection(const char* section);

}  // namespace appfw
