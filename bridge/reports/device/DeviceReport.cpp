// The intake of base-station reports (QTVornel::HDParamCallBackFunc) and the
// envelope written once for every event a report builder describes.
#include "reports/device/DeviceReport.h"

#include <exception>

#include "core/ErrorCodes.h"
#include "core/QTVornel.h"
#include "reports/DroppedReport.h"
#include "util/TextHelpers.h"

namespace {

const std::string kNoField;
const char* const kDeviceCallback = "HDParamCallBack";

TxText unrecognisedTypeText(int baseId)
{
    EventEnvelope event;
    event.fun = "HDP Err";
    event.baseId = baseId;
    event.infos = kUnknownReportInfos;
    event.packetTag = "0";
    return eventText(std::move(event));
}

}  // namespace

ReportFields::ReportFields(const std::string& text, char separator)
{
    Stringsplit(text, separator, m_fields);
}

const std::string& ReportFields::operator[](size_t index) const
{
    return index < m_fields.size() ? m_fields[index] : kNoField;
}

DeviceEvent eventOf(const DeviceReport& report, const ReportRow& row, json infos)
{
    DeviceEvent event;
    if (row.fun) event.fun = row.fun;
    event.baseId = report.baseId;
    event.slot = row.slot;
    event.infos = std::move(infos);
    return event;
}

TxText deviceEventText(const DeviceEvent& event)
{
    if (event.nullText) return eventText(json());
    return eventText({event.fun, event.baseId, event.slot ? tagOf(event.slot) : std::string("0"),
                      event.infos, event.rootExtras});
}

void handleDeviceReport(const DeviceReport& report)
{
    if (isIgnoredReport(report.type)) return;
    const ReportRow* row = findReportRow(report.type);
    try {
        if (row == nullptr) {
            pushTx(unrecognisedTypeText(report.baseId));
            return;
        }
        const std::optional<DeviceEvent> event = row->build(report, *row);
        if (!event) return;
        pushTx(deviceEventText(*event));
        if (event->afterQueued) event->afterQueued();
    } catch (const std::exception& failure) {
        // A device text that is not UTF-8 (or no memory): the report is dropped,
        // and the pending-read answers say so with an error event.
        reportDropped(kDeviceCallback, report.type, failure.what());
        if (row != nullptr && row->failureFunId != 0)
            SetJsonErr(kErrInvalidParams, row->failureFunId, "0");
    }
}

void QTVornel::HDParamCallBackFunc(int baseId, int type, const char* data)
{
    if (ThreadExit.load() > 0) return;
    try {
        handleDeviceReport({baseId, type, data ? std::string(data) : std::string()});
    } catch (const std::exception& failure) {
        // Nothing may leave into the SDK's thread (a copy of data that failed).
        reportDropped(kDeviceCallback, type, failure.what());
    }
}
