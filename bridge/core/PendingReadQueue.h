// A pending-read queue: the reads waiting for one reply type, with its own
// mutex, timed on the bridge's clock (core/Waits.h). A read dropped unanswered
// leaves one console line.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "core/PendingReadList.h"

// A read unanswered this long is dropped when the next reply of its type comes;
// a base station answers within a fraction of it.
constexpr std::chrono::seconds kPendingReadTimeout{5};

class PendingReadQueue {
public:
    explicit PendingReadQueue(int replyType);

    // Queues a read of kind for target; when the queue is full, the oldest read
    // is dropped.
    void push(int kind, ReadTarget target = {});
    // The kind of the oldest read that a reply from `from` answers, once the
    // reads that waited too long are dropped.
    std::optional<int> take(const ReplySource& from);
    void clear();
    std::size_t size();
    // The kinds waiting, oldest first.
    std::vector<int> kinds();

private:
    enum class Drop { TooMany, TimedOut };
    void reportDropped(const PendingRead& read, Drop why) const noexcept;

    const int m_replyType;
    std::mutex hMutex;
    PendingReadList m_reads;
};

#ifdef TVORNEL_TEST_HOOKS
// Reads TVORNEL_PENDING_READ_TIMEOUT_S (whole seconds) into the time-out of
// every queue and prints it.
void armPendingReadTimeout();
#else
inline void armPendingReadTimeout() {}
#endif

extern PendingReadQueue& BaseId_Ch_RFPwr_Q;
extern PendingReadQueue& BaseMode_Ver_SN_Q;
extern PendingReadQueue& BasePer_Q;
extern PendingReadQueue& BasePairMode_Nmae_Q;
