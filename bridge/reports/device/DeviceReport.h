// The common frame of the base-station reports that reach
// QTVornel::HDParamCallBackFunc: the report, its fields, the event a builder
// describes, and the row of the one report table that selects the builder.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Protocol.h"
#include "core/SharedRecords.h"

struct DeviceReport {
    int baseId = 0;
    int type = 0;
    std::string data;
};

// The fields of a report text split at one separator; a field past the last
// one reads as an empty text.
class ReportFields {
public:
    ReportFields(const std::string& text, char separator);
    const std::string& operator[](size_t index) const;
    size_t size() const { return m_fields.size(); }
    const std::vector<std::string>& all() const { return m_fields; }

private:
    std::vector<std::string> m_fields;
};

// One event as a builder describes it; the frame adds the envelope, dumps it
// and queues it.
struct DeviceEvent {
    std::optional<std::string> fun;    // no "fun" key when absent
    json baseId;                       // the report's id, or its low 8 bits
    PacketTagSlot slot = nullptr;      // the echoed slot; null echoes "0"
    std::optional<json> infos;         // no "infos" key when absent
    json rootExtras = json::object();  // further keys of the root ("baseSn")
    bool nullText = false;             // the event is the text "null"
    void (*afterQueued)() = nullptr;   // runs once the text is queued
};

struct ReportRow;
using ReportBuilder = std::optional<DeviceEvent> (*)(const DeviceReport&, const ReportRow&);

// One row of the report table. The builder reads what its shape needs: the
// event name, the echoed slot, the separator and the "infos" key of each field
// number (null: that field is not reported).
struct ReportRow {
    int type;
    ReportBuilder build;
    const char* fun;
    PacketTagSlot slot;
    char separator;
    std::array<const char*, 5> keys;
    int failureFunId;  // nonzero: a failed report answers "20004" with it
};

// The row's event for this report: its name, the signed base id, its slot.
DeviceEvent eventOf(const DeviceReport& report, const ReportRow& row, json infos);

// The compact text of an event with its envelope; throws on text that is not
// UTF-8.
TxText deviceEventText(const DeviceEvent& event);

// Builds the events of one report through its row and queues them.
void handleDeviceReport(const DeviceReport& report);

// ---- the table (DeviceReportTable.cpp)
const ReportRow* findReportRow(int type);
bool isIgnoredReport(int type);
const ReportRow* reportTableBegin();
const ReportRow* reportTableEnd();

// ---- shapes shared by several families (SharedShapeReports.cpp)
// infos {key 0: the whole text}
std::optional<DeviceEvent> wholeTextReport(const DeviceReport& report, const ReportRow& row);
// infos {key k: field k} for every named key
std::optional<DeviceEvent> namedFieldsReport(const DeviceReport& report, const ReportRow& row);
// infos {key 0: "OK" when field 0 is exactly "1", else "FAIL"}
std::optional<DeviceEvent> flagReport(const DeviceReport& report, const ReportRow& row);
// "OK" when the text is exactly "1", else "FAIL"
const char* okOrFail(const std::string& flag);
