#include "Interfaces.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include "AppControl.h"
#include "Framework.h"
#include "FrameworkPaths.h"

namespace appfw {

namespace {

// Copies at most `length` bytes; a NUL follows when there is room for it.
void copyBounded(const std::string& value, char* buffer, int length, bool terminate)
{
    if (buffer == nullptr || length <= 0) return;
    const size_t room = static_cast<size_t>(length) - (terminate ? 1 : 0);
    const size_t n = std::min(value.size(), room);
    std::memcpy(buffer, value.data(), n);
    if (n < static_cast<size_t>(length)) buffer[n] = '\0';
}

}  // namespace

std::map<std::string, std::string> readSection(const char* section)
{
    QSettings file(paths().settingsFile, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    file.beginGroup(QString::fromUtf8(section));
    std::map<std::string, std::string> values;
    for (const QString& key : file.childKeys()) {
        QVariant value = file.value(key);
        // An unquoted value with commas reads as a list: give it back whole.
        QString textValue = value.type() == QVariant::StringList
                                ? value.toStringList().join(QLatin1Char(','))
                                : value.toString();
        values[key.toStdString()] = textValue.toStdString();
    }
    return values;
}

nlohmann::json text(const char* value)
{
    if (value == nullptr) return nullptr;
    return std::string(value);
}

void Settings::load()
{
    m_values = readSection("Settings");
}

void Settings::GetValue(const char* key, char* buffer, int length)
{
    if (key == nullptr) return;
    auto it = m_values.find(key);
    Application::Control::Record("GetValue", {key, length, it == m_values.end() ? nullptr
                                                                               : text(it->second.c_str())});
    if (it != m_values.end()) copyBounded(it->second, buffer, length, true);
}

void AppValues::load()
{
    m_values.clear();
    for (auto& entry : readSection("AppValues")) m_values.emplace_back(entry);
}

void AppValues::get(const char* key, char* buffer, int length) const
{
    if (key == nullptr) return;
    for (const auto& entry : m_values) {
        if (std::strcmp(entry.first.c_str(), key) == 0) {
            copyBounded(entry.second, buffer, length, false);
            return;
        }
    }
}

void Skins::InitSkin()
{
    Application::Control::Record("InitSkin", nlohmann::json::array());
}

const char* Skins::GetSkinFile(int index)
{
    Application::Control::Record("GetSkinFile", {index, nullptr});
    return nullptr;
}

const char* Skins::GetCommonSkinFile()
{
    Application::Control::Record("GetCommonSkinFile", {nullptr});
    return nullptr;
}

void Languages::LoadLangText(const char* value)
{
    Application::Control::Record("LoadLangText", {text(value)});
}

const char* Languages::Translate(const char* source)
{
    Application::Control::Record("Translate", {text(source), nullptr});
    return nullptr;
}

const char* Plugins::GetDumpPath()
{
    if (m_dumpPath.empty()) m_dumpPath = QFile::encodeName(paths().dumpDir).toStdString();
    Application::Control::Record("GetDumpPath", {m_dumpPath});
    return m_dumpPath.c_str();
}

}  // namespace appfw
