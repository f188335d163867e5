#include "InstUtils.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <AppControl.h>
#include <CrashFile.h>

QtTimeTask* QtTimeTask::GetInstance()
{
    static QtTimeTask* instance = [] {
        Application::Control::Record("QtTimeTask::GetInstance", nlohmann::json::array());
        return new QtTimeTask();
    }();
    return instance;
}

CrashLocalSet::CrashLocalSet()
{
    const QString dumps = QString::fromUtf8(Application::App().GetPluginInterface()->GetDumpPath());
    QDir().mkpath(dumps);
    const QByteArray path = QFile::encodeName(dumps + QStringLiteral("/crash-report.txt"));
    // At most 4095 bytes are taken, which leaves room for the terminating zero.
    const size_t n = std::min(static_cast<size_t>(path.size()), sizeof(m_reportFile) - 1);
    std::memcpy(m_reportFile, path.constData(), n);
    m_reportFile[n] = '\0';
}

CrashLocalSet::~CrashLocalSet() = default;

// One line of tab-separated fields, appended with one open, write and close.
bool CrashLocalSet::appendLine(const char* const* fields, int count)
{
    // A report path that is not a regular file is skipped, never waited on.
    int fd = CrashFile::Open(m_reportFile, true);
    if (fd < 0) return false;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const char* field = fields[i] ? fields[i] : "";
        ok = ok && (i == 0 || CrashFile::WriteAll(fd, "\t", 1)) &&
             CrashFile::WriteAll(fd, field, std::strlen(field));
    }
    ok = ok && CrashFile::WriteAll(fd, "\n", 1);
    return ::close(fd) == 0 && ok;
}

bool CrashLocalSet::setAssitCrash(const char* name, const char* dumpPath, bool succeeded)
{
    const char* fields[] = {"setAssitCrash", name, dumpPath, succeeded ? "1" : "0"};
    return appendLine(fields, 4);
}

ReportPluginHelper* ReportPluginHelper::GetInstance()
{
    static ReportPluginHelper* instance = [] {
        Application::Control::Record("ReportPluginHelper::GetInstance", nlohmann::json::array());
        return new ReportPluginHelper();
    }();
    return instance;
}

bool ReportPluginHelper::ProgramCrash(const char* name)
{
    const char* fields[] = {"ProgramCrash", name};
    return appendLine(fields, 2);
}
