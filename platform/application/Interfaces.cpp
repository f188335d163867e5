/*
 * Serves settings, application values, skin paths, translations and the dump folder to the rest of
 * the program. readSection turns one INI section into a map of texts; Settings and AppValues keep
 * theirs from load(), while Skins reads its section at first use. Translations come from
 * LoadLangText instead, under a mutex shared with Translate. Texts go out in one of two ways:
 * copied into the caller's buffer, or as a pointer into a member that keeps them.
 */
#include "Interfaces.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include "AppControl.h"
#include "Framework.h"
#include "FrameworkPaths.h"
#include "UserFile.h"

namespace appfw {

namespace {

// Copies at most `length` bytes; a NUL follows when there is room for it.
void copyBounded(const std::string& value, char* buffer, int length, bool terminate)
{
    // With `terminate`, "abcd" in a buffer of 4 becomes "abc" and a NUL; without it, all four
    // bytes are copied and no NUL follows, so the reader must go by `length`.
    if (buffer == nullptr || length <= 0) return;
    const size_t room = static_cast<size_t>(length) - (terminate ? 1 : 0);
    const size_t n = std::min(value.size(), room);
    std::memcpy(buffer, value.data(), n);
    if (n < static_cast<size_t>(length)) buffer[n] = '\0';
}

}  // namespace

std::map<std::string, std::string> readSection(const char* section)
{
    // QSettings would wait on a FIFO and read a device without end.
    QString reason;
    if (!regularOrMissing(paths().settingsFile, reason)) {
        sayFileProblem("read", paths().settingsFile, reason, "taken as missing");
        return {};
    }
    QSettings file(paths().settingsFile, QSettings::IniFormat);
    // Set before any key is read: Qt 5 otherwise takes the bytes of an INI file as Latin-1.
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
    // A std::string cannot be built from a null pointer; JSON null also keeps "no text" apart from
    // an empty one.
    if (value == nullptr) return nullptr;
    return std::string(value);
}

void Settings::load() { m_values = readSection("Settings"); }

void Settings::GetValue(const char* key, char* buffer, int length)
{
    if (key == nullptr) return;
    auto it = m_values.find(key);
    Application::Control::Record(
        "GetValue", {key, length, it == m_values.end() ? nullptr : text(it->second.c_str())});
    // A missing key leaves the buffer untouched, so a default put there by the caller survives; an
    // empty value writes just the NUL.
    if (it != m_values.end()) copyBounded(it->second, buffer, length, true);
}

void AppValues::load()
{
    // Without this a second load would append behind the old entries, and get() stops at the first
    // match.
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
    m_configured = readSection("Skins");
    m_loaded = true;
}

const char* Skins::file(const std::string& key, const std::string& defaultName)
{
    // Callers need not call InitSkin first; calling it again reads the section anew.
    if (!m_loaded) InitSkin();
    auto configured = m_configured.find(key);
    std::string path;
    // Three cases: no entry for key "2" gives the bundle's skin2.rcc, an entry with a path is
    // resolved against the data folder (an absolute path stays as it is), and an empty entry gives
    // null.
    if (configured == m_configured.end()) {
        path = QFile::encodeName(QDir::cleanPath(executableDir() +
                                                 QStringLiteral("/../Resources/Skins/") +
                                                 QString::fromStdString(defaultName)))
                   .toStdString();
    } else if (!configured->second.empty()) {
        path = QFile::encodeName(
                   QDir(paths().dataDir).filePath(QString::fromStdString(configured->second)))
                   .toStdString();
    } else {
        return nullptr;
    }
    // Map nodes do not move, so a pointer handed out for one key stays good when other keys are
    // added.
    std::string& given = m_given[key];
    given = path;
    return given.c_str();
}

const char* Skins::GetSkinFile(int index)
{
    const char* path = file(std::to_string(index), "skin" + std::to_string(index) + ".rcc");
    Application::Control::Record("GetSkinFile", {index, text(path)});
    return path;
}

const char* Skins::GetCommonSkinFile()
{
    const char* path = file("common", "common.rcc");
    Application::Control::Record("GetCommonSkinFile", {text(path)});
    return path;
}

void Languages::LoadLangText(const char* value)
{
    Application::Control::Record("LoadLangText", {text(value)});
    if (value == nullptr) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string all(value);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        // For a last line without a newline this goes one past the end, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        // Only the first '=' splits: "a=b=c" stores "b=c" under "a". Blanks are kept on both
        // sides, so Translate must be given the source exactly as written.
        m_texts[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

const char* Languages::Translate(const char* source)
{
    const char* translation = nullptr;
    if (source != nullptr) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_texts.find(source);
        if (it != m_texts.end()) translation = it->second.c_str();
    }
    Application::Control::Record("Translate", {text(source), text(translation)});
    return translation;
}

const char* Plugins::GetDumpPath()
{
    // Encoded once and then left alone, so the returned pointer stays valid as long as this
    // object.
    if (m_dumpPath.empty()) m_dumpPath = QFile::encodeName(paths().dumpDir).toStdString();
    Application::Control::Record("GetDumpPath", {m_dumpPath});
    return m_dumpPath.c_str();
}

}  // namespace appfw
