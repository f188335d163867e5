// The report shapes that several rows of the report table share.
#include "reports/device/DeviceReport.h"

// The separator is ignored, so a text that contains it stays in one piece.
std::optional<DeviceEvent> wholeTextReport(const DeviceReport& report, const ReportRow& row)
{
    return eventOf(report, row, {{row.keys[0], report.data}});
}

std::optional<DeviceEvent> namedFieldsReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    // Starts as an object so that a row without usable keys sends {} and not null.
    json infos = json::object();
    // A null key skips its field without shifting the rest: keys a, null, b on fields 1, 2, 3 give
    // a=1 and b=3.
    for (size_t k = 0; k < row.keys.size(); ++k)
        if (row.keys[k] != nullptr) infos[row.keys[k]] = fields[k];
    return eventOf(report, row, std::move(infos));
}

const char* okOrFail(const std::string& flag) { return flag == "1" ? "OK" : "FAIL"; }

std::optional<DeviceEvent> flagReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    return eventOf(report, row, {{row.keys[0], okOrFail(fields[0])}});
}
