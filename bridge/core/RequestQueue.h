// WebS_Rx_Q: the frames' texts waiting for the dispatcher, each with the peer
// that sent it. All peers together may have kMaxQueuedCommandBytes waiting;
// a text that does not fit drops the peer with the most waiting.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct RxText {
    std::string peer;  // who sent it, as the transport names it
    std::string text;
};

class RequestQueue {
public:
    // Appends text from peer. While it does not fit, the peer with the most
    // waiting (the sender's text counted, the sender first among equals) is
    // dropped with everything it has waiting; the sender's text goes with it
    // when the sender is the one. Returns the peers dropped, in order.
    std::vector<std::string> push(std::string peer, std::string text);
    // Waits up to timeoutMs for a text and takes the oldest; false when none
    // came (or on shutdown).
    bool pop(RxText& entry, int timeoutMs);
    // Wakes a waiting pop (shutdown).
    void wake();
    // Bytes counted against the bound.
    std::size_t bytes();

private:
    void dropPeerLocked(const std::string& peer);

    std::mutex hMutex_WebS_Rx_Q;
    std::condition_variable m_wake;
    std::deque<RxText> m_texts;
    std::unordered_map<std::string, std::size_t> m_peerBytes;
    std::size_t m_bytes = 0;
};
