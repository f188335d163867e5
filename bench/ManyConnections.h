// Many connections at once: raw TCP peers, opened one after another, each
// upgrading and waiting for the bridge's first frame (its greeting, or its
// close past the bound on connections), then held while the benchmark's
// client times command round trips (every answer goes to every connection).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <QtGlobal>

#include "RunFigures.h"

class BenchPeer;

struct ConnectionRun {
    size_t connections = 0;  // opened one after another
    size_t open = 0, refused = 0, failed = 0;
    std::string notRun;
    double microsPerConnection = -1;  // mean of the last tenth: at about that many held
    double kibPerConnection = -1;     // the bridge's resident memory per connection held
    RunResult roundTrips;             // ping-pong of peer while they are held
};

// Opens count connections to the bridge on port (pid: its process), then
// times roundTrips command round trips of peer (frames of run), then closes
// them all.
ConnectionRun measureConnections(BenchPeer& peer, quint16 port, int64_t pid, size_t count, char run,
                                 size_t roundTrips);
