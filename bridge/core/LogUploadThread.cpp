// The log-upload thread: it names the host in the SDK log and, while the
// logUpload setting asks for it, takes the SDK's device list every 10 seconds.
// Nothing starts it (QTVornel::start leaves it out) and the bridge has no
// place to upload to, so the encoded list goes nowhere.
#include "core/LogUploadThread.h"

#include <string>

#include <QByteArray>
#include <QDebug>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QUrl>

#include "core/QTVornel.h"
#include "core/SharedRecords.h"
#include "core/WorkerThreads.h"
#include "sdk/VX_SDK.h"
#include "util/Numbers.h"

namespace {

constexpr int kDeviceListPeriodMs = 10000;
const char* const kZeroHardwareAddress = "00:00:00:00:00:00";

QString firstHardwareAddress()
{
    for (const QNetworkInterface& network : QNetworkInterface::allInterfaces()) {
        const QString address = network.hardwareAddress();
        if (!address.isEmpty() && address != kZeroHardwareAddress) return address;
    }
    return QString();
}

void logLine(const QString& text) { LogTxt_WS(text.toUtf8().constData()); }

bool uploadAsked(const QTVornel& app) { return leadingInt(app.logUpload.toStdString()) == 1; }

}  // namespace

HostDescription describeHost()
{
    HostDescription host;
    host.hostName = QSysInfo::machineHostName();
    host.hardwareAddress = firstHardwareAddress();
    host.osName = QSysInfo::prettyProductName();
    host.architectures =
        QSysInfo::currentCpuArchitecture() + " " + QSysInfo::buildCpuArchitecture();
    return host;
}

int Thread_LogUpload(QTVornel* app)
{
    const HostDescription host = describeHost();
    logLine("HostName:" + host.hostName);
    logLine("MacAddress:" + host.hardwareAddress);
    while (ThreadExit.load() <= 0 && uploadAsked(*app)) {
        if (GetHidList_len() > 0) {
            // Encoded as an upload would carry it; nothing receives it.
            const QByteArray upload =
                QUrl::toPercentEncoding(QByteArray::fromStdString(GetHidList_Inif()));
            static_cast<void>(upload);
        }
        if (sleepUnlessExit(kDeviceListPeriodMs)) break;
    }
    qDebug().noquote() << "Exit Thread_LogUpload";
    return 0;
}
