// The control socket named by TESSARY_APP_CONTROL (PROTOCOL.md).
#include <atomic>
#include <cstdlib>
#include <string>

#include <ControlSocket.h>

#include "AppControl.h"
#include "Framework.h"

namespace appfw {

namespace {

controlsocket::Server& server()
{
    // Created on first use and never deleted, so static destruction at process exit does not touch
    // it.
    static controlsocket::Server* instance = new controlsocket::Server();
    return *instance;
}

std::atomic<bool> g_stopping{false};

}  // namespace

void startControlServer()
{
    const char* path = std::getenv("TESSARY_APP_CONTROL");
    // An unset or empty variable leaves the control socket off.
    if (path == nullptr || *path == '\0') return;
    server().start(
        path, [](const std::string& line) { return std::string(appfw_control(line.c_str())); });
}

bool stopping() { return g_stopping; }

void stopControlServer()
{
    // Set before the stop, so stopping() already answers true while the server is shutting down.
    g_stopping = true;
    server().stop();
}

}  // namespace appfw
