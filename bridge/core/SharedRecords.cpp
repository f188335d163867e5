#include "core/SharedRecords.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "core/PeerLimits.h"
#include "core/Waits.h"
#include "util/Numbers.h"

namespace {
// The object is never destroyed, so a thread or callback still running while the program's statics
// are torn down finds a valid mutex or queue.
template <typename T>
T& leaked()
{
    return *new T();
}

std::condition_variable& txWake = leaked<std::condition_variable>();
std::condition_variable& rushWake = leaked<std::condition_variable>();
std::mutex& exitMutex = leaked<std::mutex>();
std::condition_variable& exitWake = leaked<std::condition_variable>();

// Bytes of the texts on WebS_Tx_Q, and how many at its front were given
// back since the last take; under hMutex_WebS_Tx_Q.
size_t txBytes = 0;
size_t txGivenBack = 0;
// Atomic because pushTx adds to it after releasing the queue's lock.
std::atomic<size_t> txDropped{0};
}  // namespace

std::mutex& hMutex_WebS_Tx_Q = leaked<std::mutex>();
std::deque<TxText>& WebS_Tx_Q = leaked<std::deque<TxText>>();
std::mutex& hMutex_Json_PacketTag = leaked<std::mutex>();
Json_PacketTag_Type& m_Json_PacketTag = leaked<Json_PacketTag_Type>();
std::mutex& hMutex_Rx_RushAnswer_List = leaked<std::mutex>();
RushAnswerList& m_Rx_RushAnswer_List = leaked<RushAnswerList>();
bool b_Rx_RushAnswer = false;
std::mutex& hMutex_Web_KeyList_L = leaked<std::mutex>();
OnLineKeyList& Web_KeyList_L = leaked<OnLineKeyList>();
std::atomic<uint64_t> bUp_id{0};
std::atomic<uint64_t> kUp_id{0};
std::atomic<int> ThreadExit{0};

// ---------------------------------------------------------------- send queue

namespace {
// Drops the oldest texts past the held-events bound; the newest always stays,
// so the queue is never emptied here. The caller holds hMutex_WebS_Tx_Q.
void keepHeldBound()
{
    size_t dropped = 0;
    while (txBytes > peerlimits::kMaxHeldEventBytes && WebS_Tx_Q.size() > 1) {
        txBytes -= WebS_Tx_Q.front().text.size();
        WebS_Tx_Q.pop_front();
        ++dropped;
    }
    if (dropped == 0) return;
    txGivenBack -= std::min(txGivenBack, dropped);
    txDropped.fetch_add(dropped);
}
}  // namespace

void pushTx(std::string text, TxLog log)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(hMutex_WebS_Tx_Q);
        wasEmpty = WebS_Tx_Q.empty();
        txBytes += text.size();
        WebS_Tx_Q.push_back({std::move(text), log});
        keepHeldBound();
    }
    if (wasEmpty) txWake.notify_one();
}

void giveBackTx(std::deque<TxText>& texts)
{
    // An empty range inserted in the middle of a deque moves the elements
    // before it onto themselves, which empties their strings.
    if (texts.empty()) return;
    size_t bytes = 0;
    for (const TxText& queued : texts) bytes += queued.text.size();
    std::lock_guard<std::mutex> lock(hMutex_WebS_Tx_Q);
    // No effect when it throws: the texts stay with the caller.
    WebS_Tx_Q.insert(WebS_Tx_Q.begin() + static_cast<std::ptrdiff_t>(txGivenBack),
                     std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    txBytes += bytes;
    txGivenBack += texts.size();
    texts.clear();
    keepHeldBound();
}

namespace {
// Waits, with the lock held, until a text is queued, the time is up or
// shut-down begins; true when a text is there.
bool waitForTx(std::unique_lock<std::mutex>& lock, int timeoutMs)
{
    if (WebS_Tx_Q.empty())
        waits::waitFor(txWake, lock, std::chrono::milliseconds(timeoutMs),
                       [] { return !WebS_Tx_Q.empty() || ThreadExit.load() > 0; });
    return !WebS_Tx_Q.empty();
}
}  // namespace

bool takeAllTx(std::deque<TxText>& batch, int timeoutMs)
{
    batch.clear();
    std::unique_lock<std::mutex> lock(hMutex_WebS_Tx_Q);
    if (!waitForTx(lock, timeoutMs)) return false;
    batch.swap(WebS_Tx_Q);
    txBytes = 0;
    txGivenBack = 0;
    return true;
}

void clearTx()
{
    std::lock_guard<std::mutex> lock(hMutex_WebS_Tx_Q);
    WebS_Tx_Q.clear();
    txBytes = 0;
    txGivenBack = 0;
}

// Reads and zeroes in one step, so a drop counted at the same moment is not lost.
size_t takeDroppedTx() { return txDropped.exchange(0); }

void wakeTxWaiters()
{
    // Empty lock: no waiter between its test and its wait misses this wake-up.
    {
        std::lock_guard<std::mutex> lock(hMutex_WebS_Tx_Q);
    }
    txWake.notify_all();
}

// ---------------------------------------------------------------- packet tags

void storeTag(PacketTagSlot slot, const std::string& tag)
{
    std::lock_guard<std::mutex> lock(hMutex_Json_PacketTag);
    // The slot is a pointer to member that selects one tag; a newer tag overwrites the older.
    m_Json_PacketTag.*slot = tag;
}

std::string tagOf(PacketTagSlot slot)
{
    std::lock_guard<std::mutex> lock(hMutex_Json_PacketTag);
    return m_Json_PacketTag.*slot;
}

// ---------------------------------------------------------------- keypad list

OnLineKeyList::OnLineKeyList(std::list<KeyList_Type> entries) : m_entries(std::move(entries))
{
    m_first.reserve(m_entries.size());
    for (const KeyList_Type& entry : m_entries) m_first.try_emplace(entry.keySn, &entry);
}

const KeyList_Type* OnLineKeyList::first(const std::string& keySn) const
{
    const auto found = m_first.find(keySn);
    return found == m_first.end() ? nullptr : found->second;
}

void OnLineKeyList::swap(OnLineKeyList& other) noexcept
{
    // List nodes keep their addresses across a swap, so each index stays valid.
    m_entries.swap(other.m_entries);
    m_first.swap(other.m_first);
}

void replaceKeyList(std::list<KeyList_Type> fresh)
{
    OnLineKeyList indexed(std::move(fresh));
    std::lock_guard<std::mutex> lock(hMutex_Web_KeyList_L);
    Web_KeyList_L.swap(indexed);
}

std::list<KeyList_Type> copyKeyList()
{
    std::lock_guard<std::mutex> lock(hMutex_Web_KeyList_L);
    return Web_KeyList_L.entries();
}

std::optional<int> listedKeypadBase(const std::string& keySn)
{
    std::lock_guard<std::mutex> lock(hMutex_Web_KeyList_L);
    const KeyList_Type* entry = Web_KeyList_L.first(keySn);
    if (entry == nullptr) return std::nullopt;
    return leadingInt(entry->baseId);
}

int resolveKeypadBase(const std::string& keySn, int fallbackBaseId)
{
    // The fallback serves unlisted keypads only; a listed one whose base id has no leading digits
    // resolves to 0.
    return listedKeypadBase(keySn).value_or(fallbackBaseId);
}

// ---------------------------------------------------------------- rush answers

namespace {
// Counts the resets, so that a window a reset interrupts is not released.
// Guarded by hMutex_Rx_RushAnswer_List.
uint64_t rushGeneration = 0;

// The caller must hold hMutex_Rx_RushAnswer_List. The list is kept after the release, and
// b_Rx_RushAnswer is what stops it from being sent twice until the next reset.
bool releaseLocked()
{
    if (b_Rx_RushAnswer || m_Rx_RushAnswer_List.empty() || ThreadExit.load() > 0) return false;
    for (const Rx_RushAnswer_List_Type& entry : m_Rx_RushAnswer_List) pushTx(entry.jsonText);
    b_Rx_RushAnswer = true;
    return true;
}
}  // namespace

bool compareByAge(const Rx_RushAnswer_List_Type& a, const Rx_RushAnswer_List_Type& b)
{
    // A time that is not a number ranks after every number and equal to the
    // others, which keeps the order strict (a plain < is not, with NaN).
    if (std::isnan(a.time)) return false;
    if (std::isnan(b.time)) return true;
    return a.time < b.time;
}

void resetRushAnswers()
{
    {
        std::lock_guard<std::mutex> lock(hMutex_Rx_RushAnswer_List);
        m_Rx_RushAnswer_List.clear();
        b_Rx_RushAnswer = false;
        ++rushGeneration;
    }
    rushWake.notify_all();
}

void addOrSendRushAnswer(Rx_RushAnswer_List_Type answer)
{
    bool opensWindow = false;
    {
        std::lock_guard<std::mutex> lock(hMutex_Rx_RushAnswer_List);
        if (b_Rx_RushAnswer) {
            pushTx(std::move(answer.jsonText));
            return;
        }
        opensWindow = m_Rx_RushAnswer_List.empty();
        // A multiset inserts after the answers of equal time.
        m_Rx_RushAnswer_List.insert(std::move(answer));
    }
    // Only the first answer changes what the release thread waits for.
    if (opensWindow) rushWake.notify_all();
}

bool releaseRushAnswers()
{
    std::lock_guard<std::mutex> lock(hMutex_Rx_RushAnswer_List);
    return releaseLocked();
}

void rushReleasePass(const RushTiming& timing)
{
    std::unique_lock<std::mutex> lock(hMutex_Rx_RushAnswer_List);
    const uint64_t generation = rushGeneration;
    const auto startOver = [generation] {
        return ThreadExit.load() > 0 || rushGeneration != generation;
    };
    if (b_Rx_RushAnswer) {
        waits::waitFor(rushWake, lock, timing.released, startOver);
    } else if (m_Rx_RushAnswer_List.empty()) {
        waits::waitFor(rushWake, lock, timing.collecting,
                       [&] { return startOver() || !m_Rx_RushAnswer_List.empty(); });
    } else if (!waits::waitFor(rushWake, lock, timing.window, startOver)) {
        releaseLocked();
    }
}

// ---------------------------------------------------------------- progress marks

bool raiseProgressMark(std::atomic<uint64_t>& mark, uint64_t progress)
{
    uint64_t current = mark.load();
    while (progress > current) {
        // On failure current is reloaded: raising 5 to 7 while another thread stores 9 ends the
        // loop with false. An equal progress also gives false, so of several equal reports only
        // one succeeds.
        if (mark.compare_exchange_weak(current, progress)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- shutdown

void requestThreadExit()
{
    ThreadExit.store(1);
    // Each empty lock orders its notify after the waiters' test of ThreadExit,
    // so that no waiter misses it.
    {
        std::lock_guard<std::mutex> lock(exitMutex);
    }
    exitWake.notify_all();
    wakeTxWaiters();
    {
        std::lock_guard<std::mutex> lock(hMutex_Rx_RushAnswer_List);
    }
    rushWake.notify_all();
}

bool sleepUnlessExit(int ms)
{
    std::unique_lock<std::mutex> lock(exitMutex);
    return waits::waitFor(exitWake, lock, std::chrono::milliseconds(ms),
                          [] { return ThreadExit.load() > 0; });
}
