#include "CrashHook.h"

#include <Application.h>
#include <CrashHandler.h>
#include <InstUtils.h>

void InstallCrashReport(const std::string& name)
{
    // Created now: the callback runs in a crashed process, where creating it
    // (allocating, locking) could hang or crash again.
    ReportPluginHelper::GetInstance();
    CrashHandler::GetInstance().InitDumpHandler(
        name.c_str(), Application::App().GetPluginInterface()->GetDumpPath(), nullptr,
        [name](const char* dumpPath, void*, bool succeeded) {
            OnCrashDump(name, dumpPath, succeeded);
            return succeeded;
        });
}

void OnCrashDump(const std::string& name, const char* dumpPath, bool succeeded)
{
    char disable[1] = {'\0'};
    Application::App().GetAppValue("DisableCrashReport", disable, 1);
    if (disable[0] == '1') return;
    ReportPluginHelper* helper = ReportPluginHelper::GetInstance();
    helper->setAssitCrash(name.c_str(), dumpPath, succeeded);
    if (succeeded) helper->ProgramCrash(name.c_str());
}
