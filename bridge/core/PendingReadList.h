// The reads of one reply type that wait for a base station's answer, and how a
// reply finds its own: it takes the oldest read still waiting for the station
// it comes from. Reads that waited too long are dropped when a reply comes, so
// that they cannot take its name. No lock and no clock: the caller gives both.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// The station a read waits for.
struct ReadTarget {
    enum class By { AnyStation, Station, PathAddress };
    By by = By::AnyStation;
    int value = 0;  // the station's id or its path address
};

// A read sent to baseId; base id 0 reaches every station, so any may answer it.
ReadTarget stationTarget(uint8_t baseId);
// A read sent to the station of this path address, which may answer under a new id.
ReadTarget pathTarget(int pathAdd);

// Where a reply comes from: the station's id and, when the reply carries one,
// its path address.
struct ReplySource {
    ReplySource(uint8_t id, std::optional<int> path = std::nullopt) : baseId(id), pathAdd(path) {}
    uint8_t baseId;
    std::optional<int> pathAdd;
};

bool answers(const ReplySource& reply, const ReadTarget& target);

struct PendingRead {
    int kind = 0;
    ReadTarget target;
    std::chrono::milliseconds since{0};  // when it was queued
};

class PendingReadList {
public:
    explicit PendingReadList(std::size_t capacity) : m_capacity(capacity) {}

    // Appends the read; when the list was full, the oldest read makes room and
    // is returned.
    std::optional<PendingRead> add(const PendingRead& read);
    // Moves every read that has waited timeout or longer at now into expired
    // (oldest first), then takes the oldest read that the reply answers.
    std::optional<int> take(const ReplySource& reply, std::chrono::milliseconds now,
                            std::chrono::milliseconds timeout, std::vector<PendingRead>& expired);
    void clear() { m_reads.clear(); }
    std::size_t size() const { return m_reads.size(); }
    // The kinds waiting, oldest first.
    std::vector<int> kinds() const;

private:
    std::size_t m_capacity;
    std::deque<PendingRead> m_reads;  // oldest first
};
