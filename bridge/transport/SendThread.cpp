// The send thread: the one consumer of WebS_Tx_Q. It holds events while there
// is no peer, takes whatever is queued at once and hands it to the main
// thread in parts (HandOver.h), where the transport of the configured role
// delivers it.
#include "transport/SendThread.h"

#include <cstdint>
#include <deque>
#include <new>
#include <optional>
#include <stdexcept>

#include "core/FaultHooks.h"
#include "core/MemoryRelease.h"
#include "core/OverloadDrops.h"
#include "core/Protocol.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/TrafficLog.h"
#include "core/WorkerThreads.h"
#include "sdk/VX_SDK.h"
#include "transport/HandOver.h"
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

std::string withBaseSn(json event)
{
    const json& baseId = event.at("baseId");
    if (!baseId.is_number()) throw std::invalid_argument("baseId is not a number");
    event["baseSn"] = BaseIDToBaseSN(static_cast<uint8_t>(baseId.get<long long>()));
    return dumpCompact(event);
}

const EventOutlet& outletOf(QTVornel* app)
{
    return app->role == "client" ? app->m_WSClient->eventOutlet() : app->m_WSServer->eventOutlet();
}

// While the send thread waits for the main thread, what was dropped is said.
void sayDrops() { reportDrops(true); }

// Hands part over once it may go; false, with part kept, once a part was
// given back.
bool passOn(const EventOutlet& outlet, EventPart& part)
{
    if (part.texts.isEmpty()) return true;
    std::optional<Passage> passage;
    while (!(passage = mayPass(part.bytes, kRecheckMs))) sayDrops();
    if (*passage == Passage::GivenBack) return false;
    handOver(outlet, part);
    return true;
}

// The text as it goes out; nothing when no memory was left for it (said).
std::optional<std::string> nextText(TxText& queued, bool jsonBaseMode)
{
    try {
        failAllocationHere(FaultSite::Send);
        return outgoingText(std::move(queued), jsonBaseMode);
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Event);
        return std::nullopt;
    }
}

void append(EventPart& part, const std::string& text, std::int64_t bytes)
{
    try {
        part.texts.append(QString::fromStdString(text));
        part.bytes += bytes;
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Event);
    }
}

// The texts go in parts that fit. When a part comes back, what is left of the
// batch follows it back.
void sendBatch(const EventOutlet& outlet, std::deque<TxText>& batch, bool jsonBaseMode)
{
    EventPart part;
    while (!batch.empty()) {
        const std::optional<std::string> text = nextText(batch.front(), jsonBaseMode);
        batch.pop_front();
        if (!text) continue;
        const std::int64_t bytes = wireBytes(text->size());
        if (!fitsAtAll(bytes)) {
            noteEventTooLarge(bytes, roomPeers());
            continue;
        }
        const bool full = part.bytes + bytes > partLimit();
        if (full && !passOn(outlet, part)) {
            append(part, *text, bytes);
            holdBack(part, batch, sayDrops);
            return;
        }
        append(part, *text, bytes);
    }
    if (!passOn(outlet, part)) holdBack(part, batch, sayDrops);
}

}  // namespace

std::string outgoingText(TxText queued, bool jsonBaseMode)
{
    if (queued.log == TxLog::Ready) return std::move(queued.text);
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
    const EventOutlet& outlet = outletOf(app);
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
        if (!takeAllSettled(batch, kIdleWaitMs, sayDrops)) {
            releaseFreedMemory();
            continue;
        }
        // The last peer may have left during the wait: the texts are held
        // (no part is on its way, they were taken once all had settled).
        if (app->peerConnected())
            sendBatch(outlet, batch, jsonBaseMode);
        else
            giveBack({}, 0, batch);
    }
    // What was queued before shut-down still goes out (the "exit" answer).
    while (app->peerConnected() && takeAllTx(batch, 0)) sendBatch(outlet, batch, jsonBaseMode);
    clearTx();
    return 0;
}
