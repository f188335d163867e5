// The intake of base-station reports (QTVornel::HDParamCallBackFunc) and the
// envelope written once for every event a report builder describes.
#include "reports/device/DeviceReport.h"

#include <exception>
#include <new>

#include "core/DropReport.h"
#include "core/ErrorCodes.h"
#include "core/FaultHooks.h"
#include "core/QTVornel.h"
#include "util/TextHelpers.h"

namespace {

const std::string kNoField;

std::string unrecognisedTypeText(int baseId)
{
    return dumpCompact({{"baseId", baseId},
                        {"fun", "HDP Err"},
                        {"infos", kUnknownReportInfos},
                        {"packetTag", "0"}});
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
    json root = event.rootExtras;
    if (event.fun) root["fun"] = *event.fun;
    root["baseId"] = event.baseId;
    root["packetTag"] = event.slot ? tagOf(event.slot) : std::string("0");
    if (event.infos) root["infos"] = *event.infos;
    return eventText(root);
}

void handleDeviceReport(const DeviceReport& report)
{
    if (isIgnoredReport(report.type)) return;
    const ReportRow* row = findReportRow(report.type);
    try {
        failAllocationHere(FaultSite::Report);
        if (row == nullptr) {
            pushTx(unrecognisedTypeText(report.baseId));
            return;
        }
        const std::optional<DeviceEvent> event = row->build(report, *row);
        if (!event) return;
        pushTx(deviceEventText(*event));
        if (event->afterQueued) event->afterQueued();
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Event);
    } catch (const std::exception&) {
        // A device text that is not UTF-8: the report is dropped,
        // and the pending-read answers say so with an error event.
        if (row != nullptr && row->failureFunId != 0)
            SetJsonErr(kErrInvalidParams, row->failureFunId, "0");
    }
}

void QTVornel::HDParamCallBackFunc(int baseId, int type, const char* data)
{
    if (ThreadExit.load() > 0) return;
    try {
        handleDeviceReport({baseId, type, data ? std::string(data) : std::string()});
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Event);
    } catch (const std::exception&) {
        // Nothing may leave into the SDK's thread (a copy of data that failed).
    }
}
