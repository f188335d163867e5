#include "transport/HandOver.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include <QMetaObject>
#include <QObject>

#include "core/FaultHooks.h"
#include "core/OverloadDrops.h"

namespace {

// Never destroyed: a posted delivery may still run while the process exits.
struct Road {
    std::mutex mutex;
    std::condition_variable settled;
    // Parts posted and parts settled; the send thread counts a part once it
    // is posted, so the main thread may settle it first.
    std::int64_t posted = 0;
    std::int64_t done = 0;
    bool givenBack = false;  // since the send thread last asked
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
