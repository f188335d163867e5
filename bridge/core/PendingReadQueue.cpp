#include "core/PendingReadQueue.h"

#include <atomic>
#include <cstdlib>

#include <QDebug>
#include <QString>

#include "core/PeerLimits.h"
#include "core/PendingReadKinds.h"
#include "core/Waits.h"
#include "sdk/VX_SDK_ReportTypes.h"

namespace {

std::atomic<long long> timeoutSeconds{kPendingReadTimeout.count()};

std::chrono::milliseconds timeout() { return std::chrono::seconds(timeoutSeconds.load()); }

QString kindName(int replyType, int kind)
{
    if (const PendingKind* row = pendingKindOf(replyType, kind)) return row->fun;
    return QString("kind %1 of report %2").arg(kind).arg(replyType);
}

QString targetName(const ReadTarget& target)
{
    switch (target.by) {
    case ReadTarget::By::Station:
        return QString("base station %1").arg(target.value);
    case ReadTarget::By::PathAddress:
        return QString("path address %1").arg(target.value);
    case ReadTarget::By::AnyStation:
        break;
    }
    return "any base station";
}

}  // namespace

PendingReadQueue::PendingReadQueue(int replyType)
    : m_replyType(replyType), m_reads(peerlimits::kMaxPendingReads)
{
}

void PendingReadQueue::push(int kind, ReadTarget target)
{
    std::optional<PendingRead> dropped;
    {
        std::lock_guard<std::mutex> lock(hMutex);
        dropped = m_reads.add({kind, target, waits::now()});
    }
    if (dropped) reportDropped(*dropped, Drop::TooMany);
}

std::optional<int> PendingReadQueue::take(const ReplySource& from)
{
    std::vector<PendingRead> expired;
    std::optional<int> kind;
    {
        std::lock_guard<std::mutex> lock(hMutex);
        kind = m_reads.take(from, waits::now(), timeout(), expired);
    }
    for (const PendingRead& read : expired) reportDropped(read, Drop::TimedOut);
    return kind;
}

void PendingReadQueue::clear()
{
    std::lock_guard<std::mutex> lock(hMutex);
    m_reads.clear();
}

std::size_t PendingReadQueue::size()
{
    std::lock_guard<std::mutex> lock(hMutex);
    return m_reads.size();
}

std::vector<int> PendingReadQueue::kinds()
{
    std::lock_guard<std::mutex> lock(hMutex);
    return m_reads.kinds();
}

void PendingReadQueue::reportDropped(const PendingRead& read, Drop why) const noexcept
{
    try {
        const QString reason =
            why == Drop::TooMany
                ? QString("more than %1 reads waiting").arg(peerlimits::kMaxPendingReads)
                : QString("no reply within %1 s").arg(timeoutSeconds.load());
        qDebug().noquote().nospace() << "Pending read dropped: " << kindName(m_replyType, read.kind)
                                     << " for " << targetName(read.target) << " (" << reason << ")";
    } catch (...) {
        // No memory for the line: the read goes without a trace.
    }
}

#ifdef TVORNEL_TEST_HOOKS
void armPendingReadTimeout()
{
    const char* setting = std::getenv("TVORNEL_PENDING_READ_TIMEOUT_S");
    if (!setting) return;
    timeoutSeconds = std::atoll(setting);
    qDebug().noquote() << "Pending-read time-out set to" << timeoutSeconds.load() << "s";
}
#endif

// Never destroyed: SDK callbacks may still take reads while the process exits.
PendingReadQueue& BaseId_Ch_RFPwr_Q = *new PendingReadQueue(kIdChannelPowerReport);
PendingReadQueue& BaseMode_Ver_SN_Q = *new PendingReadQueue(kModelVersionSerialReport);
PendingReadQueue& BasePer_Q = *new PendingReadQueue(kKeypadParametersReport);
PendingReadQueue& BasePairMode_Nmae_Q = *new PendingReadQueue(kPairModeTitleReport);
