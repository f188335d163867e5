/*
 * Passes each request line to the shared Station and turns its result, or the exception it throws,
 * into one JSON reply.
 */
#include "SimControlServer.h"

#include <cstdlib>

#include <ControlSocket.h>

#include "SimStation.h"

namespace vxsim {

namespace {

controlsocket::Server& server()
{
    // Never deleted, so no destructor runs at process exit.
    static controlsocket::Server* instance = new controlsocket::Server();
    return *instance;
}

}  // namespace

void startControlServer()
{
    const char* path = std::getenv("VX_SIM_CONTROL");
    if (path == nullptr || *path == '\0') return;
    server().start(path, &handleControlLine);
}

void stopControlServer() { server().stop(); }

std::string handleControlLine(const std::string& line)
{
    json reply;
    try {
        reply = Station::instance().control(json::parse(line));
        reply["ok"] = true;
    } catch (const std::exception& e) {
        reply = {{"ok", false}, {"error", e.what()}};
    }
    // Indent -1 keeps the reply on one line; replace turns invalid UTF-8 into U+FFFD, where dump
    // would otherwise throw outside the try.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace vxsim
