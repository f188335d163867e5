/*
 * Counts what is lost when memory runs out and writes the drops to the SDK log and the console.
 * noteOutOfMemory just counts and prints a fixed text; reportDrops later collects those counts,
 * with the send queue's own, into full lines. The counters are atomic, so losses may be noted on
 * one thread while another reports.
 */
#include "core/OverloadDrops.h"

#include <atomic>
#include <cstdio>
#include <new>

#include <QDebug>
#include <QString>

#include "core/PeerLimits.h"
#include "core/SharedRecords.h"
#include "sdk/VX_SDK.h"

namespace {

std::atomic<size_t> lostCommands{0};
std::atomic<size_t> lostEvents{0};

void writeLine(const QString& line)
{
    LogTxt_WS(line.toUtf8().constData());
    qDebug().noquote() << line;
}

QString heldDropLine(size_t dropped, bool clientServed)
{
    // 64 MiB over 1 MiB, so the line says 64.
    const unsigned long long bound = peerlimits::kMaxHeldEventBytes / peerlimits::kMiB;
    if (clientServed)
        return QString("Dropped %1 events while a client was connected (more than %2 MiB waited "
                       "to be sent)")
            .arg(dropped)
            .arg(bound);
    return QString("Dropped the %1 oldest held events (more than %2 MiB waited)")
        .arg(dropped)
        .arg(bound);
}

}  // namespace

void noteOutOfMemory(Dropped what) noexcept
{
    if (what == Dropped::Command) {
        lostCommands.fetch_add(1);
        // A fixed text, because building a QString here could throw again, and an exception
        // leaving a noexcept function ends the program.
        std::fputs("Out of memory: one command dropped\n", stderr);
    } else {
        lostEvents.fetch_add(1);
        std::fputs("Out of memory: one event dropped\n", stderr);
    }
}

void reportDrops(bool clientServed)
{
    const size_t held = takeDroppedTx();
    // Read and zeroed in one step: a loss noted meanwhile is kept for the next call.
    const size_t commands = lostCommands.exchange(0);
    const size_t events = lostEvents.exchange(0);
    try {
        if (held > 0) writeLine(heldDropLine(held, clientServed));
        if (commands + events > 0)
            writeLine(QString("Out of memory: dropped %1 commands and %2 events")
                          .arg(commands)
                          .arg(events));
    } catch (const std::bad_alloc&) {
        // Said on the console already; the traffic log misses this count.
    }
}

void noteEventTooLarge(long long bytes, int clients)
{
    try {
        writeLine(
            QString("Dropped an event of %1 bytes: too large for %2 clients at once (more than "
                    "%3 MiB together)")
                .arg(bytes)
                .arg(clients)
                .arg(peerlimits::kMaxPacedUnsentBytes / peerlimits::kMiB));
    } catch (const std::bad_alloc&) {
        // The event still counts as lost when its own line cannot be built.
        noteOutOfMemory(Dropped::Event);
    }
}
