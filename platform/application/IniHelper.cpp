// Integer INI values through QSettings, one file per helper.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>
#include <mutex>

#include "AppControl.h"
#include "Framework.h"
#include "FrameworkPaths.h"

namespace Tools {

// State of one INI file. The mutex guards `file`, so open() is to be called with it held; `path`
// and `name` are set once by the constructor.
struct IniHelper::Data {
    QString name;
    QString path;
    std::mutex mutex;
    std::unique_ptr<QSettings> file;

    // Opens the file on first use, and again on the first use after Close().
    QSettings& open()
    {
        if (!file) {
            QDir().mkpath(QFileInfo(path).path());
            file = std::make_unique<QSettings>(path, QSettings::IniFormat);
            file->setIniCodec("UTF-8");
        }
        return *file;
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
        // The inner scope releases the lock before the call is recorded, so Record never runs
        // under this mutex.
        std::lock_guard<std::mutex> lock(m_data->mutex);
        bool ok = false;
        int read = m_data->open().value(Data::key(section, key)).toInt(&ok);
        // A missing value or one that is not an integer, such as "12a", leaves the caller's
        // default in place.
        if (ok) value = read;
    }
    Application::Control::Record("GetInt", {m_data->name.toStdString(), appfw::text(section),
                                            appfw::text(key), defaultValue, value});
    return value;
}

void IniHelper::SetInt(const char* section, const char* key, int value)
{
    {
        std::lock_guard<std::mutex> lock(m_data->mutex);
        QSettings& file = m_data->open();
        file.setValue(Data::key(section, key), value);
        // Writes at once instead of waiting for the event loop, so other processes can read the
        // value as soon as this returns.
        file.sync();
    }
    Application::Control::Record(
        "SetInt", {m_data->name.toStdString(), appfw::text(section), appfw::text(key), value});
}

void IniHelper::Reload()
{
    {
        std::lock_guard<std::mutex> lock(m_data->mutex);
        // sync() works both ways: it also writes changes still pending here.
        m_data->open().sync();
    }
    Application::Control::Record("Reload", {m_data->name.toStdString()});
}

// The helper stays usable: the next read or write opens the file again. Closing twice does nothing
// more.
void IniHelper::Close()
{
    std::lock_guard<std::mutex> lock(m_data->mutex);
    if (m_data->file) m_data->file->sync();
    m_data->file.reset();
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
