// Integer INI values, one file per helper, kept as the user wrote the file:
// a value is written by changing its one line.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

#include "AppControl.h"
#include "Framework.h"
#include "FrameworkPaths.h"
#include "IniText.h"

namespace Tools {

struct IniHelper::Data {
    QString name;
    QString path;
    std::mutex mutex;
    // The file as last read; read on first use and by Reload.
    QByteArray text;
    bool loaded = false;

    // The file now; false when it exists but cannot be read.
    bool readFile(QByteArray& out) const
    {
        out.clear();
        QFile file(path);
        if (!file.exists()) return true;
        if (!file.open(QIODevice::ReadOnly)) return false;
        out = file.readAll();
        return true;
    }

    const QByteArray& current()
    {
        if (!loaded) {
            readFile(text);
            loaded = true;
        }
        return text;
    }

    // Writes `value` at `key` unless the file holds it already.
    void write(const QString& key, int value)
    {
        QByteArray now;
        // A file that cannot be read is not replaced by one value.
        if (!readFile(now)) return;
        text = now;
        loaded = true;
        int held = 0;
        if (appfw::IniInt(now, key, held) && held == value) return;
        const QByteArray changed = appfw::WithIniValue(now, key, QByteArray::number(value));
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return;
        out.write(changed);
        if (out.commit()) text = changed;
    }

    static QString key(const char* section, const char* key)
    {
        return QString::fromUtf8(section ? section : "") + QLatin1Char('/') +
               QString::fromUtf8(key ? key : "");
    }
};

IniHelper::IniHelper(const char* path) : m_data(new Data)
{
    m_data->path = QString::fromUtf8(path);
    m_data->name = QFileInfo(m_data->path).fileName();
}

IniHelper::~IniHelper() { delete m_data; }

int IniHelper::GetInt(const char* section, const char* key, int defaultValue)
{
    int value = defaultValue;
    {
        std::lock_guard<std::mutex> lock(m_data->mutex);
        int read = 0;
        if (appfw::IniInt(m_data->current(), Data::key(section, key), read)) value = read;
    }
    Application::Control::Record("GetInt", {m_data->name.toStdString(), appfw::text(section),
                                            appfw::text(key), defaultValue, value});
    return value;
}

void IniHelper::SetInt(const char* section, const char* key, int value)
{
    {
        std::lock_guard<std::mutex> lock(m_data->mutex);
        m_data->write(Data::key(section, key), value);
    }
    Application::Control::Record(
        "SetInt", {m_data->name.toStdString(), appfw::text(section), appfw::text(key), value});
}

void IniHelper::Reload()
{
    {
        std::lock_guard<std::mutex> lock(m_data->mutex);
        m_data->loaded = false;
        m_data->current();
    }
    Application::Control::Record("Reload", {m_data->name.toStdString()});
}

void IniHelper::Close()
{
    std::lock_guard<std::mutex> lock(m_data->mutex);
    m_data->text.clear();
    m_data->loaded = false;
}

}  // namespace Tools

Tools::IniHelper& ConfigHelper()
{
    static Tools::IniHelper* helper =
        new Tools::IniHelper(QFile::encodeName(appfw::paths().configFile).constData());
    return *helper;
}

Tools::IniHelper& TestModeHelper()
{
    static Tools::IniHelper* helper =
        new Tools::IniHelper(QFile::encodeName(appfw::paths().testModeFile).constData());
    return *helper;
}
