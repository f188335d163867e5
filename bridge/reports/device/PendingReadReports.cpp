// Answers to the block reports 201 to 204 and the channel list 206: each takes
// the oldest pending read still waiting for the station it comes from and
// reports the one value that read asked for. "baseId" is sent as its low 8 bits.
#include <cstdint>

#include "core/PendingReadKinds.h"
#include "reports/device/DeviceReportBuilders.h"
#include "sdk/VX_SDK_ReportTypes.h"
#include "util/Numbers.h"
#include "util/TextHelpers.h"

namespace {

constexpr size_t kPathAddressField = 3;  // of report 201

uint8_t stationOf(const DeviceReport& report) { return static_cast<uint8_t>(report.baseId); }

ReplySource replyFrom(const DeviceReport& report) { return {stationOf(report)}; }

// Report 201 names the station's path address too, which a new id is sent to.
ReplySource idBlockFrom(const DeviceReport& report, const ReportFields& fields)
{
    ReplySource from = replyFrom(report);
    if (fields.size() > kPathAddressField && !fields[kPathAddressField].empty())
        from.pathAdd = leadingInt(fields[kPathAddressField]);
    return from;
}

DeviceEvent kindEvent(const DeviceReport& report, const PendingKind& kind, json infos)
{
    DeviceEvent event;
    event.fun = kind.fun;
    event.baseId = static_cast<unsigned>(stationOf(report));
    event.slot = kind.slot;
    event.infos = std::move(infos);
    return event;
}

DeviceEvent valueEvent(const DeviceReport& report, const PendingKind& kind,
                       const ReportFields& fields)
{
    return kindEvent(report, kind, {{"value", fields[kind.field]}});
}

DeviceEvent connectBaseEvent(const DeviceReport& report, const ReportFields& fields)
{
    const PendingKind& kind = *pendingKindOf(kIdChannelPowerReport, kConnectBaseKind);
    const std::string& mode = fields[kind.field];
    const char* value = mode == "255" ? "BootLoader" : "OK";
    DeviceEvent event =
        kindEvent(report, kind, {{"baseMode", mode}, {"baseVer", fields[6]}, {"value", value}});
    event.rootExtras["baseSn"] = fields[4];
    return event;
}

// The number is mapped to a text: "8" gives "2", "4" gives "1", and anything else gives "-1".
const char* pairModeValue(const std::string& field)
{
    const int mode = leadingInt(field);
    if (mode == 8) return "2";
    if (mode == 4) return "1";
    return "-1";
}

}  // namespace

std::optional<DeviceEvent> GetDevBaseId_Ch_RFPwr(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const PendingKind* kind =
        pendingKindOf(kIdChannelPowerReport, BaseId_Ch_RFPwr_Q.take(idBlockFrom(report, fields)));
    // No read waiting means nobody asked: the block is a base station
    // announcing itself, reported as "connectBase".
    switch (kind ? kind->kind : kConnectBaseKind) {
    case kIdKind:
        return kindEvent(report, *kind,
                         {{"pathAdd", fields[kPathAddressField]}, {"value", fields[kind->field]}});
    case kChannelKind:
        return kindEvent(
            report, *kind,
            {{"value", fields[kind->field]}, {"values", json::array({fields[kind->field]})}});
    case kRFPowerKind:
        return valueEvent(report, *kind, fields);
    default:
        return connectBaseEvent(report, fields);
    }
}

std::optional<DeviceEvent> GetBasePer(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const PendingKind* kind =
        pendingKindOf(kKeypadParametersReport, BasePer_Q.take(replyFrom(report)));
    if (kind == nullptr) return std::nullopt;
    return valueEvent(report, *kind, fields);
}

std::optional<DeviceEvent> GetDevBaseMode_Ver_SN(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const PendingKind* kind =
        pendingKindOf(kModelVersionSerialReport, BaseMode_Ver_SN_Q.take(replyFrom(report)));
    // Without a read the block still answers, as the model read.
    if (kind == nullptr) kind = pendingKindOf(kModelVersionSerialReport, kModelKind);
    return valueEvent(report, *kind, fields);
}

std::optional<DeviceEvent> pairModeTitleReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const PendingKind* kind =
        pendingKindOf(kPairModeTitleReport, BasePairMode_Nmae_Q.take(replyFrom(report)));
    if (kind == nullptr) return std::nullopt;
    switch (kind->kind) {
    case kTitleKind:
        return kindEvent(report, *kind, {{"value", gbkToUtf8(fields[kind->field])}});
    case kBaseStationPairModeKind:
        return kindEvent(report, *kind, {{"value", pairModeValue(fields[kind->field])}});
    default:
        return valueEvent(report, *kind, fields);
    }
}

std::optional<DeviceEvent> channelListReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields parts(report.data, row.separator);
    BaseId_Ch_RFPwr_Q.take(replyFrom(report));  // taken and dropped, whatever it asked for
    const int count = leadingInt(parts[0]);
    const ReportFields channels(parts[1], ',');
    json infos = {{"value", channels[0]}};
    // The count comes from the device: never read past the channels present.
    for (size_t k = 0; count > 0 && k < static_cast<size_t>(count) && k < channels.size(); ++k)
        infos["values"].push_back(channels[k]);
    return kindEvent(report, *pendingKindOf(kIdChannelPowerReport, kChannelKind), std::move(infos));
}
