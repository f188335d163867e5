// Our libInstUtils: the task-timer service object and the crash report helpers.
#pragma once

#include <QObject>

#define INSTUTILS_API __attribute__((visibility("default")))

// The process-wide task-timer service object, created on first use on the
// calling thread, without parent, kept until the process ends.
class INSTUTILS_API QtTimeTask : public QObject {
    Q_OBJECT

public:
    static QtTimeTask* GetInstance();

private:
    QtTimeTask() = default;
};

// Keeps crash reports where a user finds them: one line per call in
// "crash-report.txt" of the dump folder. Both calls use async-signal-safe
// system calls only, so a crashed process may make them.
class INSTUTILS_API CrashLocalSet {
public:
    virtual ~CrashLocalSet();
    // A crash of `name` left the dump `dumpPath` (written completely or not).
    bool setAssitCrash(const char* name, const char* dumpPath, bool succeeded);

protected:
    CrashLocalSet();
    bool appendLine(const char* const* fields, int count);

private:
    char m_reportFile[4096];
};

class INSTUTILS_API ReportPluginHelper : public CrashLocalSet {
public:
    // Created on first use; create it before a crash can happen.
    static ReportPluginHelper* GetInstance();
    // The program `name` crashed.
    bool ProgramCrash(const char* name);

private:
    ReportPluginHelper() = default;
};
