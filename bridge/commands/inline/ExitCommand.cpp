// "exit": ends the answer mode 0 and answers at once; with the WSExit setting
// "1" it then shuts the bridge down from the dispatcher's thread. The stop is
// acknowledged by kAnswerModeStoppedReport (mode 0: the text null).
#include <chrono>
#include <thread>

#include <QDebug>

#include "commands/inline/InlineCommands.h"
#include "commands/inline/InlineFrame.h"
#include "core/AnswerModes.h"
#include "core/ConsoleThread.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"
#include "transport/WebSocketClientManager.h"
#include "transport/WebSocketServerManager.h"

namespace inlinecmd {

namespace {

// The order is fixed: the SDK's threads first, then ours, a second for the
// workers to see the flag, the managers, a second for them to close.
void shutDownBridge(QTVornel& app)
{
    SetThread_Exit();
    requestThreadExit();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    app.m_WSServer->slot_stopInThread();
    app.m_WSClient->slot_stopInThread();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    qDebug() << "Exiting QTApp thread...";
    emit consoleThread.exitRequested();
}

}  // namespace

void exit(const DispatchRequest& request)
{
    ExitEvent(0, kExitAnswerMode);
    answerAtOnce({{"fun", "exit"}, {"packetTag", echoedTag(request.command)}});
    if (request.app != nullptr && request.app->WSExit == "1") shutDownBridge(*request.app);
}

}  // namespace inlinecmd
