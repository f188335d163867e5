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
    std::condition_variable settled;
    std::condition_variable room;
    // Parts posted and parts settled; the send thread counts a part once it
    // is posted, so the main thread may settle it first.
    std::int64_t posted = 0;
    std::int64_t done = 0;
    bool givenBack = false;  // since the send thread last asked
    // Published by the main thread.
    std::atomic<std::int64_t> liveUnsent{0};
    std::atomic<int> livePeers{0};
    // When the send thread began to wait for room (ticks of Clock), 0 when it
    // does not wait, and the bytes it waits to fit.
    std::atomic<Clock::rep> shortSince{0};
    std::atomic<std::int64_t> awaited{0};
};

Road& road()
{
    static Road* const instance = new Road;
    return *instance;
}

void settle(Delivery result)
{
    Road& r = road();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        ++r.done;
        if (result == Delivery::GivenBack) r.givenBack = true;
    }
    r.settled.notify_all();
}

// Whether a part of bytes fits what every live peer has left.
bool fitsNow(const Road& r, std::int64_t bytes)
{
    const int peers = r.livePeers.load();
    return peers <= 0 || r.liveUnsent.load() + bytes * peers <= peerlimits::kMaxPacedUnsentBytes;
}

void noteDropped(size_t texts) noexcept
{
    for (size_t i = 0; i < texts; ++i) noteOutOfMemory(Dropped::Event);
}

// Each text to the live peers while there is one; the rest back to WebS_Tx_Q.
void deliver(const EventOutlet& outlet, const QStringList& texts)
{
    int sent = 0;
    for (; sent < texts.size(); ++sent) {
        try {
            if (outlet.sendToLivePeers(texts[sent]) == 0) break;
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(Dropped::Event);
        }
    }
    std::deque<TxText> none;
    if (sent < texts.size()) giveBack(texts, sent, none);
    settle(sent < texts.size() ? Delivery::GivenBack : Delivery::Done);
}

}  // namespace

void handOver(const EventOutlet& outlet, EventPart& part)
{
    if (part.texts.isEmpty()) return;
    const QStringList texts = std::move(part.texts);
    part = EventPart{};
    try {
        failAllocationHere(FaultSite::HandOver);
        const EventOutlet* const target = &outlet;
        QMetaObject::invokeMethod(
            outlet.owner, [target, texts] { deliver(*target, texts); }, Qt::QueuedConnection);
    } catch (const std::bad_alloc&) {
        noteDropped(static_cast<size_t>(texts.size()));
        return;
    }
    Road& r = road();
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.posted;
}

std::optional<Delivery> partSettled(int timeoutMs)
{
    Road& r = road();
    std::unique_lock<std::mutex> lock(r.mutex);
    const bool settled = r.settled.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&r] {
        return r.done >= r.posted || ThreadExit.load() > 0;
    });
    if (!settled) return std::nullopt;
    const Delivery result = r.givenBack ? Delivery::GivenBack : Delivery::Done;
    r.givenBack = false;
    return result;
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
    if (r.shortSince.load() == 0 || !fitsNow(r, r.awaited.load())) return;
    // Empty lock: a send thread between its test and its wait gets this.
    {
        std::lock_guard<std::mutex> lock(r.mutex);
    }
    r.room.notify_all();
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

bool waitForRoom(std::int64_t bytes, int timeoutMs)
{
    Road& r = road();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Marked before the test, so that a publish after it wakes the wait.
    r.awaited.store(bytes);
    if (r.shortSince.load() == 0)
        r.shortSince.store(std::max<Clock::rep>(1, Clock::now().time_since_epoch().count()));
    const bool fits = r.room.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&r, bytes] {
        return fitsNow(r, bytes) || ThreadExit.load() > 0;
    });
    if (fits) r.shortSince.store(0);
    return fits;
}

std::int64_t shortOfRoomForMs()
{
    const Clock::rep since = road().shortSince.load();
    if (since == 0) return 0;
    const auto waited = Clock::now() - Clock::time_point(Clock::duration(since));
    return std::chrono::duration_cast<std::chrono::milliseconds>(waited).count();
}
