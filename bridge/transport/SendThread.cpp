// The send thread: the one consumer of WebS_Tx_Q. It holds events while there
// is no peer, takes whatever is queued at once and hands it to the transport
// of the configured role in one queued call.
#include "transport/SendThread.h"

#include <cstdint>
#include <deque>
#include <new>
#include <stdexcept>

#include <QStringList>

#include "core/FaultHooks.h"
#include "core/MemoryRelease.h"
#include "core/OverloadDrops.h"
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
// While the main thread is behind, what was dropped is said this often.
constexpr int kRoomRecheckMs = 100;

// Texts handed to the main thread in one queued call are cut into parts of
// about this size, so that the hand-over bound is kept to within one part.
constexpr size_t kHandOverPartBytes = 256 * 1024;

bool isFun(const json& event, const char* name)
{
    const auto fun = event.find("fun");
    return fun != event.end() && *fun == name;
}

std::string withBaseSn(json event)
{
    const json& baseId = event.at("baseId");
    if (!baseId.is_number()) throw std::invalid_argument("baseId is not a number");
    event["baseSn"] = BaseIDToBaseSN(static_cast<uint8_t>(baseId.get<long long>()));
    return dumpCompact(event);
}

// One queued call to the main thread for the texts, in order.
void handOver(QTVornel* app, QStringList& messages, size_t& bytes)
{
    if (messages.isEmpty()) return;
    while (!waitForSendRoom(kRoomRecheckMs)) reportDrops(true);
    if (app->role == "client") {
        app->m_WSClient->slot_sendDataInThread(messages);
        countHandedOver(app->m_WSClient, bytes);
    } else {
        app->m_WSServer->slot_sendDataInThread(messages);
        countHandedOver(app->m_WSServer, bytes);
    }
    messages.clear();
    bytes = 0;
}

// No memory drops the event, or the part of texts, it happened on.
void sendBatch(QTVornel* app, std::deque<TxText>& batch, bool jsonBaseMode)
{
    QStringList messages;
    size_t bytes = 0;
    for (TxText& queued : batch) {
        try {
            failAllocationHere(FaultSite::Send);
            const std::string text = outgoingText(std::move(queued), jsonBaseMode);
            messages.append(QString::fromStdString(text));
            bytes += text.size();
            if (bytes >= kHandOverPartBytes) handOver(app, messages, bytes);
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(Dropped::Event);
        }
    }
    try {
        handOver(app, messages, bytes);
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Event);
    }
    batch.clear();
}

}  // namespace

std::string outgoingText(const std::string& queued, bool jsonBaseMode)
{
    return outgoingText(TxText{queued, TxLog::Unknown}, jsonBaseMode);
}

std::string outgoingText(TxText queued, bool jsonBaseMode)
{
    try {
        if (!jsonBaseMode && queued.log != TxLog::Unknown) {
            if (queued.log == TxLog::Logged) logTraffic("[WS_Tx]", queued.text);
            return std::move(queued.text);
        }
        const json event = json::parse(queued.text);
        const bool rewrite =
            jsonBaseMode && !isFun(event, "disconnectBase") && !isFun(event, "heartBeat");
        if (rewrite) queued.text = withBaseSn(event);
        if (isLoggedEvent(event)) logTraffic("[WS_Tx]", queued.text);
        return std::move(queued.text);
    } catch (const std::bad_alloc&) {
        throw;  // the caller drops the event
    } catch (const std::exception&) {
        LogTxt_WS("json转格式异常");
        return std::move(queued.text);
    }
}

int Thread_Tx_Fun(QTVornel* app)
{
    const bool jsonBaseMode = leadingInt(app->jsonBase.toStdString()) == 1;
    std::deque<TxText> batch;
    // Whether the last pass had a peer: the drops found now happened while
    // one was served (or else while events were held for the next).
    bool served = false;
    while (ThreadExit.load() < 1) {
        // Without a peer the queue is left alone: the next peer gets it all.
        if (!app->peerConnected()) {
            served = false;
            if (!app->waitForPeer(kIdleWaitMs)) releaseFreedMemory();
            continue;
        }
        reportDrops(served);
        served = true;
        if (!takeAllTx(batch, kIdleWaitMs)) {
            releaseFreedMemory();
            continue;
        }
        // The last peer may have left during the wait: the texts are held.
        if (app->peerConnected())
            sendBatch(app, batch, jsonBaseMode);
        else
            returnTx(batch);
    }
    // What was queued before shut-down still goes out (the "exit" answer).
    while (app->peerConnected() && takeAllTx(batch, 0)) sendBatch(app, batch, jsonBaseMode);
    clearTx();
    return 0;
}
