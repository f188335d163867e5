#include "core/PendingReadList.h"

#include <algorithm>

ReadTarget stationTarget(uint8_t baseId)
{
    if (baseId == 0) return {};
    return {ReadTarget::By::Station, baseId};
}

ReadTarget pathTarget(int pathAdd) { return {ReadTarget::By::PathAddress, pathAdd}; }

bool answers(const ReplySource& reply, const ReadTarget& target)
{
    switch (target.by) {
    case ReadTarget::By::Station:
        return reply.baseId == target.value;
    case ReadTarget::By::PathAddress:
        return reply.pathAdd == target.value;
    case ReadTarget::By::AnyStation:
        break;
    }
    return true;
}

std::optional<PendingRead> PendingReadList::add(const PendingRead& read)
{
    std::optional<PendingRead> dropped;
    if (m_capacity == 0) return read;
    if (m_reads.size() >= m_capacity) {
        dropped = m_reads.front();
        m_reads.pop_front();
    }
    m_reads.push_back(read);
    return dropped;
}

std::optional<int> PendingReadList::take(const ReplySource& reply, std::chrono::milliseconds now,
                                         std::chrono::milliseconds timeout,
                                         std::vector<PendingRead>& expired)
{
    const auto waiting =
        std::stable_partition(m_reads.begin(), m_reads.end(),
                              [&](const PendingRead& read) { return now - read.since >= timeout; });
    expired.insert(expired.end(), m_reads.begin(), waiting);
    m_reads.erase(m_reads.begin(), waiting);

    const auto found = std::find_if(m_reads.begin(), m_reads.end(), [&](const PendingRead& read) {
        return answers(reply, read.target);
    });
    if (found == m_reads.end()) return std::nullopt;
    const int kind = found->kind;
    m_reads.erase(found);
    return kind;
}

std::vector<int> PendingReadList::kinds() const
{
    std::vector<int> kinds;
    kinds.reserve(m_reads.size());
    for (const PendingRead& read : m_reads) kinds.push_back(read.kind);
    return kinds;
}
