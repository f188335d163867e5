/*
 * Keeps one Held entry per watched socket, with running sums over the entries: unsent bytes of all
 * and of live connections, incoming bytes, and how many are live. Socket signals and the timer
 * recount entries and shift the sums by the difference; the bound checks read the sums and close
 * through m_closes or abort directly. An entry starts live, may turn to closing, and is erased by
 * forget. A closing one leaves the live and incoming sums, but its unsent bytes stay in
 * m_unsentAll for as long as it holds them.
 */
#include "transport/PeerBacklog.h"

#include <algorithm>
#include <utility>

#include <QTcpSocket>
#include <QWebSocket>

#include "core/PeerLimits.h"
#include "transport/HandOver.h"

namespace {

// How often every connection is counted again: the bytes Qt queues itself
// (pongs, close frames) show then, and so does a reader that stopped.
constexpr int kRecountMs = 100;

}  // namespace

std::int64_t PeerBacklog::unsentOf(const Held& held) { return held.unsent; }

std::int64_t PeerBacklog::receivingOf(const Held& held) { return held.receiving + held.fragments; }

PeerBacklog::PeerBacklog(Closes closes, QObject* parent)
    : QObject(parent), m_closes(std::move(closes))
{
    m_clock.start();
    m_timer.setInterval(kRecountMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void PeerBacklog::watch(QWebSocket* socket, QTcpSocket* tcp)
{
    // A socket watched twice would otherwise be counted twice in m_live and have its signals
    // connected twice.
    forget(socket);
    Held& held = m_held[socket];
    held.tcp = tcp;
    held.tookAtMs = m_clock.elapsed();
    ++m_live;
    connect(socket, &QWebSocket::bytesWritten, this, [this, socket] { taken(socket); });
    connect(socket, &QWebSocket::textFrameReceived, this,
            [this, socket](const QString& frame, bool last) {
                addFragment(socket, frame.size() * static_cast<std::int64_t>(sizeof(QChar)), last);
            });
    connect(socket, &QWebSocket::binaryFrameReceived, this,
            [this, socket](const QByteArray& frame, bool last) {
                addFragment(socket, frame.size(), last);
            });
    connect(socket, &QWebSocket::stateChanged, this,
            [this, socket](QAbstractSocket::SocketState state) {
                if (state != QAbstractSocket::ConnectedState) markClosing(socket);
            });
    if (tcp) connect(tcp, &QTcpSocket::readyRead, this, [this, socket] { afterRead(socket); });
    if (!m_timer.isActive()) m_timer.start();
    publish();
}

void PeerBacklog::forget(QWebSocket* socket)
{
    const auto found = m_held.find(socket);
    if (found == m_held.end()) return;
    // Takes the entry out of the live and incoming sums; m_unsentAll is left to the next line,
    // because markClosing does not touch it.
    markClosing(socket);
    m_unsentAll -= found->unsent;
    if (found->tcp) disconnect(found->tcp, nullptr, this, nullptr);
    m_held.erase(found);
    disconnect(socket, nullptr, this, nullptr);
    if (m_held.isEmpty()) m_timer.stop();
    publish();
}

void PeerBacklog::markClosing(QWebSocket* socket)
{
    const auto found = m_held.find(socket);
    // The live flag lets this run more than once, from a state change, a bound check and forget,
    // while the sums are reduced a single time.
    if (found == m_held.end() || !found->live) return;
    found->live = false;
    --m_live;
    m_unsentLive -= found->unsent;
    m_receivingAll -= found->receiving + found->fragments;
    found->receiving = 0;
    found->fragments = 0;
    publish();
}

bool PeerBacklog::isLive(QWebSocket* socket) const
{
    const auto found = m_held.constFind(socket);
    return found != m_held.cend() && found->live;
}

void PeerBacklog::queued(QWebSocket* socket)
{
    const auto found = m_held.find(socket);
    if (found == m_held.end()) return;
    // The entry is not used past this line: the checks may call the owner's close functions, which
    // can change m_held, so they look sockets up afresh.
    recountUnsent(socket, *found);
    checkUnsent(socket);
    checkUnsentTotal();
    publish();
}

// ---------------------------------------------------------------- counting

void PeerBacklog::recount(QWebSocket* socket, Held& held)
{
    recountUnsent(socket, held);
    recountReceiving(held);
}

void PeerBacklog::recountUnsent(QWebSocket* socket, Held& held)
{
    const std::int64_t unsent = socket->bytesToWrite();
    // The stall clock starts with the first unsent bytes. Without this, a peer that had nothing to
    // read for a minute would look stalled as soon as an event was queued for it.
    if (held.unsent == 0 && unsent > 0) held.tookAtMs = m_clock.elapsed();
    // Sums move by the difference: an entry going from 300 to 100 unsent bytes adds -200. This
    // holds only while held.unsent is what the sums already contain, so it is stored last.
    m_unsentAll += unsent - held.unsent;
    if (held.live) m_unsentLive += unsent - held.unsent;
    held.unsent = unsent;
}

void PeerBacklog::recountReceiving(Held& held)
{
    // markClosing has already taken a closing connection's bytes out and set them to 0; counting
    // again would put them back for good.
    if (!held.live) return;
    const std::int64_t receiving = held.tcp ? held.tcp->bytesAvailable() : 0;
    m_receivingAll += receiving - held.receiving;
    held.receiving = receiving;
}

void PeerBacklog::addFragment(QWebSocket* socket, std::int64_t bytes, bool last)
{
    const auto found = m_held.find(socket);
    if (found == m_held.end() || !found->live) return;
    // Unfinished frames of 100 and 50 bytes add up to 150; the last frame sets 0, since the
    // message is then complete.
    const std::int64_t fragments = last ? 0 : found->fragments + bytes;
    m_receivingAll += fragments - found->fragments;
    found->fragments = fragments;
}

void PeerBacklog::taken(QWebSocket* socket)
{
    const auto found = m_held.find(socket);
    if (found == m_held.end()) return;
    recountUnsent(socket, *found);
    // Any bytes written count as progress, even when many remain: a slow reader is not a stalled
    // one.
    found->tookAtMs = m_clock.elapsed();
    publish();
}

// Qt takes the frames out after this; the pongs of the last ones are queued.
void PeerBacklog::afterRead(QWebSocket* socket)
{
    const auto found = m_held.find(socket);
    if (found == m_held.end()) return;
    recountReceiving(*found);
    checkReceivingTotal();
    queued(socket);
}

void PeerBacklog::tick()
{
    // Every entry is recounted before the first check, so that the totals compared below belong to
    // the same moment.
    for (auto held = m_held.begin(); held != m_held.end(); ++held) recount(held.key(), *held);
    for (QWebSocket* socket : sorted([](const Held& held) { return held.live; }, unsentOf))
        checkUnsent(socket);
    checkUnsentTotal();
    checkReceivingTotal();
    checkStalledReaders();
    publish();
}

// Room is worked out from live connections alone, as closing ones take no more events.
void PeerBacklog::publish() const { publishRoom(m_unsentLive, m_live); }

// ---------------------------------------------------------------- bounds

void PeerBacklog::checkUnsent(QWebSocket* socket)
{
    const auto found = m_held.constFind(socket);
    if (found != m_held.cend() && found->live && found->unsent > peerlimits::kMaxUnsentBytes)
        m_closes.tooSlow(socket);
}

// Those already closing are cut, furthest behind first; when none is left to
// cut, the client furthest behind is closed (and cut later if it must be).
void PeerBacklog::checkUnsentTotal()
{
    // Reads the member anew at each call, so the loop below sees what every abort has freed and
    // stops once the total fits.
    const auto over = [this] { return m_unsentAll > peerlimits::kMaxUnsentTotalBytes; };
    if (!over()) return;
    const auto closing = [](const Held& held) { return !held.live && held.unsent > 0; };
    for (QWebSocket* socket : sorted(closing, unsentOf)) {
        if (!over()) return;
        socket->abort();
        // The abort may have led to forget, which erases the entry and takes its bytes out itself;
        // the socket is therefore looked up again.
        const auto found = m_held.find(socket);
        if (found != m_held.end()) recountUnsent(socket, *found);
    }
    if (!over()) return;
    const std::vector<QWebSocket*> live =
        sorted([](const Held& held) { return held.live; }, unsentOf);
    // One client per check. Its bytes still count in m_unsentAll, so if the total stays too high,
    // a later check finds it closing and cuts it.
    if (!live.empty()) m_closes.tooSlow(live.front());
}

void PeerBacklog::checkReceivingTotal()
{
    if (m_receivingAll <= peerlimits::kMaxIncomingTotalBytes) return;
    const auto holding = [](const Held& held) { return held.live && receivingOf(held) > 0; };
    for (QWebSocket* socket : sorted(holding, receivingOf)) {
        if (m_receivingAll <= peerlimits::kMaxIncomingTotalBytes) return;
        const auto found = m_held.constFind(socket);
        if (found == m_held.cend()) continue;
        // The size is passed on before markClosing sets it to 0. markClosing then lowers
        // m_receivingAll, which the next round tests, so no more peers are closed than needed.
        m_closes.tooMuchIncoming(socket, receivingOf(*found));
        markClosing(socket);
    }
}

// Only while events wait for room (a reader that stopped costs nothing else),
// and while another keeps up: when none does, the readers' side has stopped
// as a whole, and closing them would only lose more.
void PeerBacklog::checkStalledReaders()
{
    // Two times must both pass the same limit: how long room has been short, and how long this
    // reader has taken nothing.
    if (shortOfRoomForMs() < peerlimits::kStalledReaderMs) return;
    const std::int64_t now = m_clock.elapsed();
    const auto stalled = [now](const Held& held) {
        return held.unsent > 0 && now - held.tookAtMs >= peerlimits::kStalledReaderMs;
    };
    const auto keepsUp = [&stalled](const Held& held) { return held.live && !stalled(held); };
    if (sorted(keepsUp, unsentOf).empty()) return;
    const auto live = [&stalled](const Held& held) { return held.live && stalled(held); };
    for (QWebSocket* socket : sorted(live, unsentOf)) m_closes.tooSlow(socket);
}

// Returns a copy of the keys, so callers may close sockets, and so change m_held, while they walk
// the result. The key is read once per entry, before sorting.
std::vector<QWebSocket*>
PeerBacklog::sorted(const std::function<bool(const Held&)>& test,
                    const std::function<std::int64_t(const Held&)>& key) const
{
    std::vector<std::pair<std::int64_t, QWebSocket*>> found;
    for (auto held = m_held.cbegin(); held != m_held.cend(); ++held)
        if (test(*held)) found.emplace_back(key(*held), held.key());
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<QWebSocket*> sockets;
    for (const auto& entry : found) sockets.push_back(entry.second);
    return sockets;
}
