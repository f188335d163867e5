/*
 * Keeps one byte count shared by two threads: countHandedOver adds to it, a release posted to the
 * receiver's thread subtracts, and waitForSendRoom sleeps until it fits.
 */
#include "transport/SendBacklog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QMetaObject>
#include <QObject>

#include "core/PeerLimits.h"
#include "core/SharedRecords.h"

namespace {

// Never destroyed: a posted release may still run while the process exits.
struct Backlog {
    std::mutex mutex;
    std::condition_variable drained;
    size_t bytes = 0;
};

Backlog& backlog()
{
    static Backlog* const instance = new Backlog;
    return *instance;
}

void release(size_t bytes)
{
    Backlog& b = backlog();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.bytes -= bytes;
    }
    // Notified after unlocking, so the woken thread does not at once block on the mutex.
    b.drained.notify_all();
}

}  // namespace

bool waitForSendRoom(int timeoutMs)
{
    Backlog& b = backlog();
    std::unique_lock<std::mutex> lock(b.mutex);
    // Shutdown does not notify this condition: the caller comes back.
    return b.drained.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&b] {
        // A backlog exactly at the bound still counts as room.
        return b.bytes <= peerlimits::kMaxHandedOverBytes || ThreadExit.load() > 0;
    });
}

void countHandedOver(QObject* receiver, size_t bytes)
{
    {
        Backlog& b = backlog();
        std::lock_guard<std::mutex> lock(b.mutex);
        // Added before the release is posted; the other way round it could run first and wrap the
        // unsigned count below zero.
        b.bytes += bytes;
    }
    QMetaObject::invokeMethod(
        receiver, [bytes] { release(bytes); }, Qt::QueuedConnection);
}
