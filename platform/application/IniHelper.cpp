// Integer INI values, one file per helper, kept as the user wrote the file:
// a value is written by changing its one line, read as QSettings reads it.
#include <QFile>
#include <QFileInfo>

#include <mutex>

#include "AppControl.h"
#include "Framework.h"
#include "FrameworkPaths.h"
#include "IniText.h"
#include "UserFile.h"

namespace Tools {

struct IniHelper::Data {
    QString name;
    QString path;
    std::mutex mutex;
    // The file as last read; read on first use and by Reload.
    QByteArray text;
    bool loaded = false;

    const QByteArray& current()
    {
        if (!loaded) {
            QString reason;
            // A file that cannot be used reads as missing.
            if (appfw::readUserFile(path, text, reason) == appfw::FileRead::Refused)
                appfw::sayFileProblem("read", path, reason, "taken as missing");
            else
                appfw::fileWorked("read", path);
            loaded = true;
        }
        return text;
    }

    // Writes `value` at `key` unless the file holds it already; the file is
    // replaced whole or left as it was, and then the reason is said.
    void write(const QString& key, int value)
    {
        QByteArray now;
        QString reason;
        if (appfw::readUserFile(path, now, reason) == appfw::FileRead::Refused) {
            // Not replaced by one value.
            appfw::sayFileProblem("write", path, reason, "it is left as it was");
            return;
        }
        text = now;
        loaded = true;
        int held = 0;
        if (appfw::IniInt(now, key, held) && held == value) return;
        const QByteArray changed = appfw::WithIniValue(now, key, QByteArray::number(value));
        int written = 0;
        if (!appfw::IniInt(changed, key, written) || written != value) {
            reason = QStringLiteral("the settings layer would not read %1 there").arg(key);
        } else if (appfw::replaceUserFile(path, changed, reason)) {
            text = changed;
            appfw::fileWorked("write", path);
            return;
        }
        appfw::sayFileProblem("write", path, reason, "it is left as it was");
    }

    static QString key(const char* section, const char* key)
    {
        // QSettings takes the part before the slash as the section: "SKIN" and "Index" become
        // "SKIN/Index", the key Index under [SKIN].
        return QString::fromUtf8(section ? section : "") + QLatin1Char('/') +
               QString::fromUtf8(key ? key : "");
    }
};

IniHelper::IniHelper(const char* path) : m_data(new Data)
{
    m_data->path = QString::fromUtf8(path);
    // Only the bare file name, such as "config.ini", goes into the call record.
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
    // Never deleted, so the reference stays valid until the process ends, even during static
    // destruction.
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
