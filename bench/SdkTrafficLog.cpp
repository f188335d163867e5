/*
 * Puts a copy of the SDK library and a rewritten copy of its log settings side by side in the
 * folder "sdk" under logDir, loads that copy and keeps the address of its LogTxt_WS in logLine.
 * setUpTrafficLog must have returned true before the first logTrafficLine, which calls through
 * logLine without a check. The library is not closed again, so the pointer stays valid until the
 * process ends.
 */
#include "SdkTrafficLog.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <dlfcn.h>

namespace {

using LogFunction = void (*)(const char*);
LogFunction logLine = nullptr;

const char* const kLibrary = "libVX_SDK_V4.so";
const char* const kProperties = "log.properties";

// The bridge's settings with the files of both appenders in logDir.
bool writeProperties(const QString& from, const QString& to, const QString& logDir,
                     std::string& why)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        why = from.toStdString() + " not found";
        return false;
    }
    QString text;
    QTextStream lines(&in);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (line.startsWith(QLatin1String("log4cplus.appender.TEST1.File=")))
            text += "log4cplus.appender.TEST1.File=" + logDir + "/WS_Log.log\n";
        else if (line.startsWith(QLatin1String("log4cplus.appender.TEST2.File=")))
            text += "log4cplus.appender.TEST2.File=" + logDir + "/app.log\n";
        else
            text += line + "\n";
    }
    QFile out(to);
    // write() returns a count of bytes, so it is compared with the size of the UTF-8 text and not
    // with the number of characters.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(text.toUtf8()) != text.toUtf8().size()) {
        why = "cannot write " + to.toStdString();
        return false;
    }
    return true;
}

}  // namespace

bool setUpTrafficLog(const QString& binDir, const std::string& logDir, std::string& why)
{
    // After a success a later call leaves its arguments unused: the log files stay where the first
    // one put them.
    if (logLine != nullptr) return true;
    const QString logs = QString::fromStdString(logDir);
    const QString folder = QDir(logs).filePath(QStringLiteral("sdk"));
    const QString library = QDir(folder).filePath(kLibrary);
    if (!QDir().mkpath(folder) || !QFile::copy(QDir(binDir).filePath(kLibrary), library)) {
        why = "cannot copy " + QDir(binDir).filePath(kLibrary).toStdString();
        return false;
    }
    if (!writeProperties(QDir(binDir).filePath(kProperties), QDir(folder).filePath(kProperties),
                         logs, why))
        return false;
    // RTLD_NOW resolves the library's functions here, so one that is missing fails the setup and
    // not a later log call.
    void* handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        why = std::string("cannot load the SDK: ") + dlerror();
        return false;
    }
    logLine = reinterpret_cast<LogFunction>(dlsym(handle, "LogTxt_WS"));
    if (logLine == nullptr) why = "the SDK has no LogTxt_WS";
    return logLine != nullptr;
}

void logTrafficLine(const char* prefix, const std::string& text)
{
    logLine((prefix + text).c_str());
}
