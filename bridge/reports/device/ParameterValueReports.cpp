// Parameter values whose report needs more than a shared shape: the hand-up
// mode and the network settings.
#include "reports/device/DeviceReportBuilders.h"
#include "util/Numbers.h"

namespace {

// Sub-kind of the network-settings report -> its key (and the key of field 2).
struct NetworkSetting {
    int subKind;
    const char* key;
    const char* secondKey;
};

constexpr NetworkSetting kNetworkSettings[] = {
    {1, "ip", nullptr},        {2, "mac", nullptr},        {3, "mask", nullptr},
    {4, "gateway", nullptr},   {5, "dns", nullptr},        {6, "serverIp", nullptr},
    {7, "dhcp", "serverPort"}, {8, "serverUser", nullptr}, {9, "serverPassword", nullptr},
};

}  // namespace

std::optional<DeviceEvent> handUpModeReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const bool on = fields[0] == "1" && fields[1] == "30";
    return eventOf(report, row, {{row.keys[0], on ? "1" : "0"}});
}

std::optional<DeviceEvent> networkSettingReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const int subKind = leadingInt(fields[0]);
    json infos;  // null for an unknown sub-kind
    for (const NetworkSetting& setting : kNetworkSettings) {
        if (setting.subKind != subKind) continue;
        infos[setting.key] = fields[1];
        if (setting.secondKey) infos[setting.secondKey] = fields[2];
    }
    return eventOf(report, row, std::move(infos));
}
