// The send thread: the one consumer of WebS_Tx_Q. It holds events while there
// is no peer, and hands each to the transport of the configured role.
#include "transport/SendThread.h"

#include <cstdint>
#include <stdexcept>

#include "core/Protocol.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/TrafficLog.h"
#include "core/WorkerThreads.h"
#include "sdk/VX_SDK.h"
#include "transport/SendBacklog.h"
#include "transport/WebSocketClientManager.h"
#include "transport/WebSocketServerManager.h"
#include "util/Numbers.h"

namespace {

constexpr int kIdleWaitMs = 1000;

bool isFun(const json& event, const char* name)
{
    const auto fun = event.find("fun");
    return fun != event.end() && *fun == name;
}

bool hasFun(const json& event)
{
    const auto fun = event.find("fun");
    return fun != event.end() && !fun->is_null();
}

std::string withBaseSn(json event)
{
    const json& baseId = event.at("baseId");
    if (!baseId.is_number()) throw std::invalid_argument("baseId is not a number");
    event["baseSn"] = BaseIDToBaseSN(static_cast<uint8_t>(baseId.get<long long>()));
    return dumpCompact(event);
}

void sendToPeer(QTVornel* app, const std::string& text)
{
    waitForSendRoom();
    const QString message = QString::fromStdString(text);
    if (app->role == "client") {
        app->m_WSClient->slot_sendDataInThread(message);
        countHandedOver(app->m_WSClient, text.size());
    } else {
        app->m_WSServer->slot_sendDataInThread(message);
        countHandedOver(app->m_WSServer, text.size());
    }
}

}  // namespace

std::string outgoingText(const std::string& queued, bool jsonBaseMode)
{
    try {
        const json event = json::parse(queued);
        const bool rewrite =
            jsonBaseMode && !isFun(event, "disconnectBase") && !isFun(event, "heartBeat");
        const std::string text = rewrite ? withBaseSn(event) : queued;
        if (hasFun(event) && !isFun(event, "answerVoiceStream")) logTraffic("[WS_Tx]", text);
        return text;
    } catch (const std::exception&) {
        LogTxt_WS("json转格式异常");
        return queued;
    }
}

int Thread_Tx_Fun(QTVornel* app)
{
    const bool jsonBaseMode = leadingInt(app->jsonBase.toStdString()) == 1;
    std::string text;
    while (ThreadExit.load() < 1) {
        // Without a peer the queue is left alone: the next peer gets it all.
        if (!app->peerConnected()) {
            app->waitForPeer(kIdleWaitMs);
            continue;
        }
        if (popTx(text, kIdleWaitMs)) sendToPeer(app, outgoingText(text, jsonBaseMode));
    }
    // What was queued before shut-down still goes out (the "exit" answer).
    while (app->peerConnected() && popTx(text, 0))
        sendToPeer(app, outgoingText(text, jsonBaseMode));
    clearTx();
    return 0;
}
