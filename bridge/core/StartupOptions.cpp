#include "core/StartupOptions.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSettings>
#include <QTextCodec>

#include "util/FileReplace.h"

// The extern declaration in the header gives this const external linkage; without it the constant
// would be local to this source file.
const std::string AppVer = "App Ver 5.1.1.46";

namespace {

using Field = QString ProgramOptions::*;

// Pairs a text with the ProgramOptions member it stands for. A new setting needs a row in each
// table that should handle it, and the compiler does not notice a missing row.
struct ConfigKey {
    const char* key;
    Field field;
};

// config.ini keys, in the order they are read.
const ConfigKey kConfigKeys[] = {
    {"sdk/role", &ProgramOptions::role},
    {"sdk/ip", &ProgramOptions::ip},
    {"sdk/port", &ProgramOptions::port},
    {"sdk/heartBeatOnOff", &ProgramOptions::heartBeatOnOff},
    {"sdk/heartBeat", &ProgramOptions::heartBeat},
    {"sdk/heartBeatMode", &ProgramOptions::heartBeatMode},
    {"sdk/WSExit", &ProgramOptions::WSExit},
    {"sdk/language", &ProgramOptions::language},
    {"sdk/jsonBase", &ProgramOptions::jsonBase},
    {"sdk/logUpload", &ProgramOptions::logUpload},
    {"sdk/allowedOrigins", &ProgramOptions::allowedOrigins},
};

// Command-line options; each takes the next argument as its value.
const ConfigKey kOptions[] = {
    {"-role", &ProgramOptions::role},
    {"-ip", &ProgramOptions::ip},
    {"-port", &ProgramOptions::port},
    {"-heartBeatOnOff", &ProgramOptions::heartBeatOnOff},
    {"-heartBeat", &ProgramOptions::heartBeat},
    {"-heartBeatMode", &ProgramOptions::heartBeatMode},
    {"-jsonBase", &ProgramOptions::jsonBase},
    {"-logUpload", &ProgramOptions::logUpload},
    {"-logPath", &ProgramOptions::logPath},
    {"-allowedOrigins", &ProgramOptions::allowedOrigins},
};

// Settings labels, in the order they are printed.
const ConfigKey kLabels[] = {
    {"role:", &ProgramOptions::role},
    {"ip:", &ProgramOptions::ip},
    {"port:", &ProgramOptions::port},
    {"heartBeatOnOff:", &ProgramOptions::heartBeatOnOff},
    {"heartBeat:", &ProgramOptions::heartBeat},
    {"heartBeatMode:", &ProgramOptions::heartBeatMode},
    {"WSExit:", &ProgramOptions::WSExit},
    {"language:", &ProgramOptions::language},
    {"jsonBase:", &ProgramOptions::jsonBase},
    {"logUpload:", &ProgramOptions::logUpload},
    {"logPath:", &ProgramOptions::logPath},
    {"allowedOrigins:", &ProgramOptions::allowedOrigins},
};

// Adjacent literals without a comma between them form one line, so a lost comma merges two
// entries. The list is not derived from kOptions and has to be kept in step by hand.
const char* const kHelpLines[] = {
    "Available commands:",
    "help - Display available commands",
    "exit - Exit the program",
    "ver - App ver",
    "\n",
    "Available parameters :",
    "-role X (WebSocket operating mode, client: client mode, server: server mode)",
    "-ip X (WebSocket IP address: effective under client mode)",
    "-port X (WebSocket communication port)",
    "-heartBeatOnOff X (WebSocket heartbeat judgment switch, not effective in server mode, "
    "1:enable heartbeat judgment, 0:disable heartbeat judgment)",
    "-heartBeat X (WebSocket heartbeat judgment interval, not effective in server mode, range: "
    "10-60 seconds; Default is [20 seconds] if not configured.)",
    "-heartBeatMode X (WebSocket heartbeat judgment mode, 1:Vornel actively sending heartbeat "
    "commands   0:Vornel passive reception of heartbeat commands)",
    "-jsonBase X (Use base station ID or base station SN in JSON commands, 0: base station ID, "
    "1: base station SN.)",
    "-logPath X (Log storage path.)",
    "-allowedOrigins X (Comma-separated web page origins that may connect in server mode, e.g. "
    "http://localhost:8080; programs that send no origin are always accepted; empty: any "
    "origin.)",
};

const char* const kLockFile = "/tmp/myapp.lock";
const char* const kTrafficAppenderKey = "log4cplus.appender.TEST1.File";
const char* const kAppAppenderKey = "log4cplus.appender.TEST2.File";
const char* const kPropertiesFile = "log.properties";

// One line of a properties file: "key=value"; nothing for a line without "=".
std::optional<std::pair<QByteArray, QByteArray>> splitPropertyLine(const QByteArray& line)
{
    // Only the first "=" splits, so "a = b=c" gives key "a" and value " b=c". The value stays
    // untrimmed and may still end in a carriage return. A line starting "#a=" has the key "#a" and
    // so does not match "a".
    const int equals = line.indexOf('=');
    if (equals < 0) return std::nullopt;
    return std::make_pair(line.left(equals).trimmed(), line.mid(equals + 1));
}

// A file's whole content (empty when it does not exist), or why it cannot be read.
struct FileContent {
    std::optional<QByteArray> bytes;
    QString failure;
};

FileContent readWholeFile(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists()) return {QByteArray(), QString()};
    // A device or a pipe could block the start.
    if (!info.isFile()) return {std::nullopt, "not a regular file"};
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, file.errorString()};
    return {file.readAll(), QString()};
}

QByteArray rewriteProperty(const QByteArray& content, const QByteArray& key,
                           const QByteArray& value)
{
    // Splitting and joining at the same byte restores untouched lines exactly, including a final
    // line feed, which shows up as an empty last element.
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray& line : lines) {
        const auto parts = splitPropertyLine(line);
        if (!parts || parts->first != key) continue;
        // With CRLF endings the split leaves the carriage return on the line, so it is noted
        // before the line is rebuilt and then put back. Spaces around the old key are not kept: "
        // k = v" becomes "k=" plus the new value.
        const bool crlf = line.endsWith('\r');
        line = key + '=' + value + (crlf ? "\r" : "");
    }
    return lines.join('\n');
}

Field optionField(const QString& argument)
{
    for (const ConfigKey& option : kOptions)
        if (argument == QLatin1String(option.key)) return option.field;
    return nullptr;
}

// A mistyped key would otherwise leave its setting silently at its default.
void warnUnknownKeys(QSettings& config)
{
    config.beginGroup("sdk");
    const QStringList keys = config.childKeys();
    config.endGroup();
    for (const QString& key : keys) {
        const QString path = "sdk/" + key;
        const bool known =
            std::any_of(std::begin(kConfigKeys), std::end(kConfigKeys),
                        [&path](const ConfigKey& entry) { return path == entry.key; });
        if (!known) qDebug().noquote() << "Warning: unknown key in config.ini skipped:" << path;
    }
}

// An INI value as its text: QSettings reads an unquoted value with commas
// ("http://a,http://b") as a list.
QString iniText(const QVariant& value)
{
    // A key missing from the file arrives as an invalid QVariant, whose toString is empty, so the
    // setting stays empty.
    return value.type() == QVariant::StringList ? value.toStringList().join(',') : value.toString();
}

QString logFileIn(const QString& logPath, const char* name)
{
    return endsWithSlash(logPath) ? logPath + name : logPath + "/" + name;
}

// The outcome is only printed; set-up goes on with the other appender after a failure.
void pointAppender(const QString& properties, const char* key, const QString& file)
{
    if (updateProperty(properties, key, file))
        qDebug().noquote() << "Log file path updated successfully.";
    else
        qDebug().noquote() << "Log file path update failed.";
}

bool isLogFileName(const QString& name)
{
    // A prefix match, so that names with a suffix, such as "app.log.1", are covered as well as the
    // plain ones.
    return name.startsWith("WS_Log.log") || name.startsWith("app.log");
}

void removeLogFile(const QString& fullPath)
{
    if (QFile::remove(fullPath))
        qDebug().noquote() << "Expired log file deleted:" << fullPath;
    else
        qDebug().noquote() << "Unable to delete expired log files:" << fullPath;
}

// The temporaries of a rewrite of "log.properties" that was cut short (the
// process killed before the rename). Only one bridge runs at a time, so none
// of them is still being written.
void removeInterruptedRewrites(const QString& appDir)
{
    const QDir dir(appDir);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (!isReplaceTemporary(name, kPropertiesFile)) continue;
        if (QFile::remove(dir.filePath(name)))
            qDebug().noquote() << "Removed the temporary of an interrupted rewrite:"
                               << dir.filePath(name);
    }
}

}  // namespace

// ---------------------------------------------------------------- settings

ProgramOptions parseArguments(const QStringList& arguments)
{
    ProgramOptions options;
    QSettings config(QCoreApplication::applicationDirPath() + "/config.ini", QSettings::IniFormat);
    for (const ConfigKey& entry : kConfigKeys)
        options.*entry.field = iniText(config.value(entry.key));
    options.logPath.clear();
    warnUnknownKeys(config);

    for (int i = 1; i < arguments.size(); ++i) {
        const Field field = optionField(arguments[i]);
        if (!field) {
            qDebug().noquote() << "Warning: unknown argument skipped:" << arguments[i];
        } else if (i + 1 >= arguments.size()) {
            qDebug().noquote() << "Warning: option without a value skipped:" << arguments[i];
        } else {
            options.*field = arguments[++i];
        }
    }
    return options;
}

void printSettings(const ProgramOptions& options)
{
    for (const ConfigKey& label : kLabels) qDebug().noquote() << label.key << options.*label.field;
}

// ---------------------------------------------------------------- log.properties

bool updateProperty(const QString& filePath, const QString& key, const QString& value)
{
    const FileContent content = readWholeFile(filePath);
    const std::optional<QString> failure =
        content.bytes
            ? replaceFile(filePath, rewriteProperty(*content.bytes, key.toUtf8(), value.toUtf8()))
            : content.failure;
    if (failure) {
        qDebug().noquote() << "fail to open file" << filePath << "(" + *failure + ")";
        return false;
    }
    return true;
}

QString readProperty(const QString& filePath, const QString& key)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const QByteArray wanted = key.toUtf8();
    const FileContent content = readWholeFile(filePath);
    if (content.bytes) {
        for (const QByteArray& line : content.bytes->split('\n')) {
            const auto parts = splitPropertyLine(line);
            if (parts && parts->first == wanted) return QString::fromUtf8(parts->second.trimmed());
        }
    }
    qDebug().noquote() << "Unable to find key for" << key;
    return QString();
}

QString setUpLogFiles(QString logPath)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString properties = appDir + "/" + kPropertiesFile;
    removeInterruptedRewrites(appDir);
    if (logPath.isEmpty()) logPath = appDir + "/log";
    if (pathExists(logPath)) {
        pointAppender(properties, kTrafficAppenderKey, logFileIn(logPath, "WS_Log.log"));
        pointAppender(properties, kAppAppenderKey, logFileIn(logPath, "app.log"));
    } else {
        qDebug().noquote() << logPath << "path does not exist";
    }
    logPath = extractFilePath(readProperty(properties, kTrafficAppenderKey));
    deleteOldLogFiles(logPath);
    return logPath;
}

void deleteOldLogFiles(const QString& dirPath)
{
    if (dirPath.isEmpty() || !pathExists(dirPath)) return;
    const QDir dir(dirPath);
    const QDateTime now = QDateTime::currentDateTime();
    // Plain files of this folder only; subfolders are not entered.
    const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& name : names) {
        if (!isLogFileName(name)) continue;
        const QString fullPath = dirPath + QDir::separator() + name;
        // daysTo counts date changes, not full 24-hour spans: a file modified on 1 March at 23:59
        // counts as 16 days old on 17 March at 00:01 and is removed.
        if (QFileInfo(fullPath).lastModified().daysTo(now) > 15) removeLogFile(fullPath);
    }
}

// ---------------------------------------------------------------- single instance

int takeInstanceLock()
{
    const int fd = ::open(kLockFile, O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        qDebug().noquote() << "Failed to open lock file";
        return -1;
    }
    // Zeroed l_start and l_len, with SEEK_SET, make the lock cover the whole file whatever its
    // length.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_SETLK fails at once instead of waiting for the holder. The lock belongs to the process and
    // ends with it, so a lock file left behind does not block the next start. Closing any
    // descriptor of this file in the process also drops the lock.
    if (::fcntl(fd, F_SETLK, &lock) == -1) {
        // POSIX allows either error code for a lock held by another process.
        if (errno == EACCES || errno == EAGAIN)
            qDebug().noquote() << "Another instance is already running.";
        else
            qDebug().noquote() << "Failed to lock file";
        ::close(fd);
        return -1;
    }
    return fd;
}

// Expects the descriptor of a successful takeInstanceLock and closes it, so it must not be used
// afterwards. The file itself stays on disk.
void releaseInstanceLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &lock);
    ::close(fd);
}

// Returns before the loop has ended: the quit runs when the application's thread next handles its
// posted events.
void quitEventLoop()
{
    // A posted call, so that the console and dispatcher threads may ask too.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
}

// ---------------------------------------------------------------- console handlers

void handleHelp(const QStringList&)
{
    for (const char* line : kHelpLines) qDebug().noquote() << line;
}

void handleVer(const QStringList&) { qDebug().noquote() << QString::fromStdString(AppVer); }

// ---------------------------------------------------------------- small helpers

void writeSettings(const QString& filePath, const QString& group, const QString& key,
                   const QVariant& value)
{
    QSettings settings(filePath, QSettings::IniFormat);
    // The group becomes a prefix of the key: group "sdk" with key "role" is stored under the name
    // parseArguments reads as "sdk/role".
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
    qDebug().noquote() << "配置项写入成功:" << group << key << "=" << value.toString();
}

// True for directories only; the path of a regular file counts as not existing.
bool pathExists(const QString& path) { return QDir(path).exists(); }

bool endsWithSlash(const QString& text) { return !text.isEmpty() && text.endsWith('/'); }

QString extractFilePath(const QString& path)
{
    // A bare file name gives ".", the current folder, while empty input stays empty so that
    // callers can tell there is no path.
    return path.isEmpty() ? QString() : QFileInfo(path).path();
}
