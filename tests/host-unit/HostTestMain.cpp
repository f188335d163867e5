// Runs the host's unit tests on a started framework: a data folder of their
// own with known settings, a Qt core application, and this thread as the
// framework's main thread.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <Application.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir data;
    if (!data.isValid()) return 2;
    setenv("TESSARY_DATA_DIR", QFile::encodeName(data.path()).constData(), 1);
    QFile settings(data.filePath(QStringLiteral("TessaryPlugin.ini")));
    if (!settings.open(QIODevice::WriteOnly)) return 2;
    settings.write("[Settings]\n"
                   "eight=\"abcdefgh\"\n"
                   "[AppValues]\n"
                   "DisableCrashReport=\"1\"\n"
                   "six=\"abcdef\"\n");
    settings.close();

    QCoreApplication app(argc, argv);
    if (!Application::MakeProxyApplication(
            argc, argv, [](Application::InterfaceBase*) { return true; },
            [](Application::AppQuitReason) {}))
        return 2;
    int result = RUN_ALL_TESTS();
    Application::DestroyApplication();
    Tools::os_close_current_process();
    return result;
}
