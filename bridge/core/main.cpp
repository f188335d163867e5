// Entry point of TVornel: single instance, settings, log files, the
// application object, the console and the event loop.
#include <clocale>

#include <QCoreApplication>
#include <QDebug>

#include "core/ConsoleThread.h"
#include "core/FaultHooks.h"
#include "core/MemoryRelease.h"
#include "core/PendingReadQueue.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/StartupOptions.h"
#include "transport/CloseHandshake.h"
#include "transport/WebSocketClientManager.h"
#include "transport/WebSocketServerManager.h"

namespace {

constexpr unsigned long kConsoleWaitMs = 1000;

// Every exit request ends here, on the thread that raised it.
void exitHandler()
{
    qDebug().noquote() << "Exiting program...";
    requestThreadExit();
    // The console polls its input and ends on its own once ThreadExit is set.
    consoleThread.exit(0);
    quitEventLoop();
    qDebug().noquote() << "quit program.";
}

// Every peer learns that the bridge ends (the JSON "exit" has closed them
// already); the handshakes end before the process does.
void closePeers(QTVornel& vornel)
{
    if (vornel.m_WSServer->running()) vornel.m_WSServer->slot_stop();
    if (vornel.m_WSClient->running()) vornel.m_WSClient->slot_stop();
    closehandshake::waitForHandshakes(closehandshake::kGraceMs + kConsoleWaitMs);
}

int runBridge(QCoreApplication& application, const ProgramOptions& options, int lock)
{
    QTVornel vornel(options.role, options.ip, options.port, options.heartBeatOnOff,
                    options.heartBeat, options.heartBeatMode, options.WSExit, options.language,
                    options.jsonBase, options.logUpload, options.logPath);
    vornel.allowedOrigins = options.allowedOrigins;
    armFaultHooks();
    armPendingReadTimeout();
    if (!vornel.start()) return 1;
    QObject::connect(&consoleThread, &ConsoleThread::exitRequested, &consoleThread, exitHandler,
                     Qt::DirectConnection);
    consoleThread.start();
    const int result = application.exec();
    closePeers(vornel);
    consoleThread.quit();
    consoleThread.wait(kConsoleWaitMs);
    // No worker may outlive the object it works on.
    vornel.stopWorkers();
    releaseInstanceLock(lock);
    return result;
}

}  // namespace

int main(int argc, char* argv[])
{
    keepLargeBlocksApart();
    QCoreApplication application(argc, argv);
    // Qt takes the C library's locale from the environment; the protocol's
    // decimal texts are read with a point whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");
    consoleThread.commandHandlers["help"] = handleHelp;
    consoleThread.commandHandlers["ver"] = handleVer;

    const int lock = takeInstanceLock();
    if (lock < 0) return 1;

    ProgramOptions options = parseArguments(QCoreApplication::arguments());
    printSettings(options);
    options.logPath = setUpLogFiles(options.logPath);

    return runBridge(application, options, lock);
}
