// TessaryPlugin: hosts one plugin library on the application framework.
#include <QApplication>
#include <QCoreApplication>

#include <memory>

#include <Application.h>

#include "HostCallbacks.h"
#include "ResourceText.h"
#include "StartupValues.h"
#include "TimerLoop.h"

int main(int argc, char** argv)
{
    // Both callbacks hold a reference to this object, and it points at main's own argc, so it has
    // to outlive the framework's use of them.
    StartupValues values;
    values.argc = &argc;
    values.argv = argv;

    // The init callback runs inside this call, once per interface, so `values` is already filled
    // in when it returns.
    const bool started = Application::MakeProxyApplication(
        argc, argv,
        [&values](Application::InterfaceBase* interface) { return OnAppInit(values, interface); },
        [&values](Application::AppQuitReason reason) { OnAppQuit(values, reason); });
    Application::Logger* log = Application::App().GetLogger();
    if (!started) {
        log->Log(100, "%s load error!", values.plugin_file.c_str());
        return 1;
    }
    log->Log(300, "Application inited %s", TESSARY_VERSION_TEXT);

    // Tasks posted to the main thread wait until ProcessMainThreadTask is called; this timer does
    // that while the event loop runs.
    auto timerLoop = std::make_unique<TimerLoop>(&Application::ProcessMainThreadTask);
    log->Log(300, "%s Start", values.plugin_file.c_str());

    int exitCode = 0;
    // Without an application object there is no event loop, and the exit code stays 0.
    if (values.application != nullptr) {
        if (auto* widgets = qobject_cast<QApplication*>(values.application)) {
            QByteArray styleSheet;
            // The result can be ignored: a failed read leaves the bytes empty, which sets an empty
            // style sheet.
            ReadUpToNul(QStringLiteral(":/Res2.0/Qss/Comstyle.qss"), styleSheet);
            widgets->setStyleSheet(QString::fromUtf8(styleSheet));
        }
        exitCode = QCoreApplication::exec();
    }

    Application::DestroyApplication();
    // This releases the log and INI files, so logging belongs before it.
    Tools::os_close_current_process();
    timerLoop.reset();
    return exitCode;
}
