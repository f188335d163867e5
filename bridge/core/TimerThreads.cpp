// The watchdog, the bridge's own heartbeat and the rush-answer release.
#include <cstdint>
#include <optional>
#include <utility>

#include <QDebug>

#include "core/Protocol.h"
#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/WorkerThreads.h"
#include "transport/WebSocketClientManager.h"
#include "util/Numbers.h"

namespace {

constexpr int kWatchdogTickMs = 1000;
constexpr int kHeartBeatTickMs = 5000;
constexpr RushTiming kRushTiming{std::chrono::milliseconds(100), std::chrono::milliseconds(1000),
                                 std::chrono::milliseconds(1000)};
constexpr int kMinimumPeriod = 10;

// The watchdog period: the whole setting as seconds, at least 10. The
// dispatcher reads the same setting by its leading digits instead; the two
// readings differ on purpose ("12s" reloads 10 here, resets to 12 there).
int watchdogPeriod(const QString& heartBeat)
{
    const std::optional<long long> seconds = wholeInteger(heartBeat.toStdString());
    if (!seconds || *seconds <= kMinimumPeriod) return kMinimumPeriod;
    return *seconds > INT32_MAX ? INT32_MAX : static_cast<int>(*seconds);
}

void queueHeartBeat()
{
    EventEnvelope heartBeat;
    heartBeat.fun = "heartBeat";
    heartBeat.packetTag = "-1";
    queueEvent(std::move(heartBeat));
}

}  // namespace

int ThreadWSTimer(QTVornel* app)
{
    while (ThreadExit.load() <= 0) {
        if (app->heartBeatOnOff != "1") break;
        if (app->WS_HeartBeat_Cnt.fetch_sub(1) <= 0) {
            if (app->role == "client") app->m_WSClient->slot_connectedToThread(app->WS_Url);
            app->WS_HeartBeat_Cnt.store(watchdogPeriod(app->heartBeat));
        }
        sleepUnlessExit(kWatchdogTickMs);
    }
    qDebug().noquote() << "Exit ThreadWSTimer";
    return 0;
}

int Thread_HeartBeat_Tx(QTVornel* app)
{
    if (app->heartBeatOnOff != "1" || app->heartBeatMode != "1") return 0;
    while (!sleepUnlessExit(kHeartBeatTickMs)) {
        if (app->WS_HeartBeat_Cnt.load() <= 9) queueHeartBeat();
    }
    qDebug().noquote() << "Exit Thread_HeartBeat_Tx";
    return 0;
}

int Thread_KeyTimer(QTVornel*)
{
    // Parked answers left at shutdown are dropped.
    while (ThreadExit.load() <= 0) rushReleasePass(kRushTiming);
    qDebug().noquote() << "Exit Thread_KeyTimer";
    return 0;
}
