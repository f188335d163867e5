#include "core/RequestQueue.h"

#include <algorithm>
#include <chrono>

#include "core/PeerLimits.h"
#include "core/SharedRecords.h"

namespace {

// What one entry costs: its texts and about what holding them takes besides.
constexpr std::size_t kEntryOverheadBytes = 96;

std::size_t costOf(const RxText& entry)
{
    return entry.peer.size() + entry.text.size() + kEntryOverheadBytes;
}

}  // namespace

std::vector<std::string> RequestQueue::push(std::string peer, std::string text)
{
    RxText entry{std::move(peer), std::move(text)};
    const std::size_t cost = costOf(entry);
    std::vector<std::string> dropped;
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(hMutex_WebS_Rx_Q);
        while (m_bytes + cost > peerlimits::kMaxQueuedCommandBytes && !m_texts.empty()) {
            const auto own = m_peerBytes.find(entry.peer);
            std::string worst = entry.peer;
            std::size_t worstBytes = cost + (own == m_peerBytes.end() ? 0 : own->second);
            for (const auto& [name, bytes] : m_peerBytes)
                if (bytes > worstBytes) {
                    worst = name;
                    worstBytes = bytes;
                }
            dropPeerLocked(worst);
            dropped.push_back(worst);
            if (worst == entry.peer) return dropped;
        }
        wasEmpty = m_texts.empty();
        m_bytes += cost;
        m_peerBytes[entry.peer] += cost;
        m_texts.push_back(std::move(entry));
    }
    if (wasEmpty) m_wake.notify_one();
    return dropped;
}

void RequestQueue::dropPeerLocked(const std::string& peer)
{
    m_texts.erase(std::remove_if(m_texts.begin(), m_texts.end(),
                                 [&peer](const RxText& entry) { return entry.peer == peer; }),
                  m_texts.end());
    const auto counted = m_peerBytes.find(peer);
    if (counted == m_peerBytes.end()) return;
    m_bytes -= counted->second;
    m_peerBytes.erase(counted);
}

bool RequestQueue::pop(RxText& entry, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(hMutex_WebS_Rx_Q);
    if (m_texts.empty())
        m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [this] { return !m_texts.empty() || ThreadExit.load() > 0; });
    if (m_texts.empty()) return false;
    entry = std::move(m_texts.front());
    m_texts.pop_front();
    const std::size_t cost = costOf(entry);
    m_bytes -= cost;
    const auto counted = m_peerBytes.find(entry.peer);
    if (counted->second <= cost)
        m_peerBytes.erase(counted);
    else
        counted->second -= cost;
    return true;
}

void RequestQueue::wake()
{
    // Empty lock: no waiter between its test and its wait misses this wake-up.
    {
        std::lock_guard<std::mutex> lock(hMutex_WebS_Rx_Q);
    }
    m_wake.notify_all();
}

std::size_t RequestQueue::bytes()
{
    std::lock_guard<std::mutex> lock(hMutex_WebS_Rx_Q);
    return m_bytes;
}
