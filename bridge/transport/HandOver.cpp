#include "transport/HandOver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include <QMetaObject>
#include <QObject>

#include "core/FaultHooks.h"
#include "core/OverloadDrops.h"
#include "core/PeerLimits.h"

namespace {

// Largest part, whatever the peers: a part is the main thread's work
// between two looks at its other events.
constexpr std::int64_t kPartCeilingBytes = 256 * 1024;
// Qt sends a text in frames of this size, each with a header of at most 14
// bytes (a masked frame with a 64-bit length).
constexpr std::int64_t kFrameBytes = 512 * 1024;
constexpr std::int64_t kFrameHeaderBytes = 14;

using Clock = std::chrono::steady_clock;

// Never destroyed: a posted delivery may still run while the process exits.
struct Road {
    std::mutex mutex;
    std::condition_variable wake;
    // Parts, and their bytes, posted and not yet settled; the send thread
    // counts a part once it is posted, so the main thread may settle it first.
    std::int64_t onTheWay = 0;
    std::int64_t onTheWayBytes = 0;
    // From a part given back until the send thread has given back what it
    // held: every part that arrives goes back too.
    bool givingBack = false;
    // Published by the main thread.
    std::atomic<std::int64_t> liveUnsent{0};
    std::atomic<int> livePeers{0};
    // When the send thread began to wait for room (ticks of Clock), 0 when it
    // does not wait, and the bytes it waits to fit (those on their way too).
    std::atomic<Clock::rep> shortSince{0};
    std::atomic<std::int64_t> awaited{0};
};

Road& road()
{
    static Road* const instance = new Road;
    return *instance;
}

// Whether bytes fit what every live peer has left.
bool roomFor(const Road& r, std::int64_t bytes)
{
    const int peers = r.livePeers.load();
    return peers <= 0 || r.liveUnsent.load() + bytes * peers <= peerlimits::kMaxPacedUnsentBytes;
}

// Whether the main thread may take bytes more (one part always, when none
// is on its way).
bool handOverRoomFor(const Road& r, std::int64_t bytes)
{
    const int peers = std::max(1, r.livePeers.load());
    return r.onTheWay == 0 || (r.onTheWayBytes + bytes) * peers <= peerlimits::kMaxHandedOverBytes;
}

void settle(std::int64_t bytes, bool givenBack)
{
    Road& r = road();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        --r.onTheWay;
        r.onTheWayBytes -= bytes;
        if (givenBack) r.givingBack = true;
    }
    r.wake.notify_all();
}

// Only settling a part on this thread starts it, so once per part is enough.
bool givingBack()
{
    Road& r = road();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.givingBack;
}

void noteDropped(size_t texts) noexcept
{
    for (size_t i = 0; i < texts; ++i) noteOutOfMemory(Dropped::Event);
}

// Each text to the live peers while there is one; the rest back to WebS_Tx_Q.
void deliver(const EventOutlet& outlet, const QStringList& texts, std::int64_t bytes)
{
    int sent = 0;
    for (const bool back = givingBack(); sent < texts.size() && !back; ++sent) {
        try {
            if (outlet.sendToLivePeers(texts[sent]) == 0) break;
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(Dropped::Event);
        }
    }
    std::deque<TxText> none;
    if (sent < texts.size()) giveBack(texts, sent, none);
    settle(bytes, sent < texts.size());
}

void markShort(Road& r, std::int64_t bytes)
{
    r.awaited.store(bytes);
    if (r.shortSince.load() == 0)
        r.shortSince.store(std::max<Clock::rep>(1, Clock::now().time_since_epoch().count()));
}

}  // namespace

std::optional<Passage> mayPass(std::int64_t bytes, int timeoutMs)
{
    Road& r = road();
    std::unique_lock<std::mutex> lock(r.mutex);
    const auto ready = [&r, bytes] {
        if (ThreadExit.load() > 0) return true;
        if (r.givingBack) return true;
        // Marked before the test of the room, so that a publish after it wakes this.
        markShort(r, r.onTheWayBytes + bytes);
        if (!roomFor(r, r.onTheWayBytes + bytes)) return false;
        r.shortSince.store(0);
        return handOverRoomFor(r, bytes);
    };
    if (!r.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) return std::nullopt;
    return r.givingBack && ThreadExit.load() == 0 ? Passage::GivenBack : Passage::Go;
}

void handOver(const EventOutlet& outlet, EventPart& part)
{
    if (part.texts.isEmpty()) return;
    const QStringList texts = std::move(part.texts);
    const std::int64_t bytes = part.bytes;
    part = EventPart{};
    try {
        failAllocationHere(FaultSite::HandOver);
        const EventOutlet* const target = &outlet;
        QMetaObject::invokeMethod(
            outlet.owner, [target, texts, bytes] { deliver(*target, texts, bytes); },
            Qt::QueuedConnection);
    } catch (const std::bad_alloc&) {
        noteDropped(static_cast<size_t>(texts.size()));
        return;
    }
    Road& r = road();
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.onTheWay;
    r.onTheWayBytes += bytes;
}

bool partsSettled(int timeoutMs)
{
    Road& r = road();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&r] { return r.onTheWay <= 0 || ThreadExit.load() > 0; });
}

void resumeDelivery()
{
    Road& r = road();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.givingBack = false;
}

void holdBack(EventPart& part, std::deque<TxText>& held, const std::function<void()>& whileWaiting)
{
    while (!partsSettled(kRecheckMs)) whileWaiting();
    giveBack(part.texts, 0, held);
    part = EventPart{};
    resumeDelivery();
}

bool takeAllSettled(std::deque<TxText>& batch, int timeoutMs,
                    const std::function<void()>& whileWaiting)
{
    while (!partsSettled(kRecheckMs)) whileWaiting();
    return takeAllTx(batch, timeoutMs);
}

void giveBack(const QStringList& texts, int from, std::deque<TxText>& after)
{
    std::deque<TxText> back;
    for (int i = from; i < texts.size(); ++i) {
        try {
            back.push_back({texts[i].toStdString(), TxLog::Ready});
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(Dropped::Event);
        }
    }
    // Each lands behind the texts given back before it.
    for (std::deque<TxText>* group : {&back, &after}) {
        try {
            giveBackTx(*group);
        } catch (const std::bad_alloc&) {
            noteDropped(group->size());
            group->clear();
        }
    }
}

std::int64_t wireBytes(std::size_t textBytes)
{
    const auto bytes = static_cast<std::int64_t>(textBytes);
    return bytes + kFrameHeaderBytes * (1 + bytes / kFrameBytes);
}

void publishRoom(std::int64_t liveUnsent, int livePeers)
{
    Road& r = road();
    r.liveUnsent.store(liveUnsent);
    r.livePeers.store(livePeers);
    if (r.shortSince.load() == 0 || !roomFor(r, r.awaited.load())) return;
    // Empty lock: a send thread between its test and its wait gets this.
    {
        std::lock_guard<std::mutex> lock(r.mutex);
    }
    r.wake.notify_all();
}

int roomPeers() { return road().livePeers.load(); }

std::int64_t partLimit()
{
    const int peers = std::max(1, road().livePeers.load());
    return std::clamp<std::int64_t>(peerlimits::kMaxHandedOverBytes / peers, 1, kPartCeilingBytes);
}

bool fitsAtAll(std::int64_t bytes)
{
    const int peers = road().livePeers.load();
    return peers <= 0 || bytes * peers <= peerlimits::kMaxPacedUnsentBytes;
}

std::int64_t shortOfRoomForMs()
{
    const Clock::rep since = road().shortSince.load();
    if (since == 0) return 0;
    const auto waited = Clock::now() - Clock::time_point(Clock::duration(since));
    return std::chrono::duration_cast<std::chrono::milliseconds>(waited).count();
}
