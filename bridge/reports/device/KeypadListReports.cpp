// Keypad lists (which also rebuild the on-line keypad list), firmware-update
// progress, and the results of white-list and keypad-lock operations.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <list>

#include "reports/device/DeviceReportBuilders.h"
#include "sdk/VX_SDK_ReportTypes.h"
#include "util/Numbers.h"

namespace {

// Equals the length of ReportRow::keys, so each key position has a field in a counted record.
constexpr size_t kKeypadRecordFields = 5;  // base, serial, version, voltage, model

// The records of a keypad list that count: those with exactly five fields.
std::vector<ReportFields> keypadRecords(const std::string& data)
{
    // Stays empty when no record qualifies; callers treat that as an empty list, not as a failure.
    std::vector<ReportFields> counted;
    // Two levels of splitting: ';' parts the records, ',' the fields within one.
    // "1,100,2,3,5;1,101" yields one record, since the second has only two fields.
    const ReportFields records(data, ';');
    for (const std::string& record : records.all()) {
        ReportFields fields(record, ',');
        // A record with too many fields is dropped like one with too few, because its positions
        // can't be relied on.
        if (fields.size() == kKeypadRecordFields) counted.push_back(std::move(fields));
    }
    return counted;
}

// An array of {key k: field k} per record; absent when there is none.
std::optional<json> recordObjects(const std::vector<ReportFields>& records, const ReportRow& row)
{
    // Without a value the event has no "infos" key at all, which differs from sending an empty
    // array.
    if (records.empty()) return std::nullopt;
    json list = json::array();
    for (const ReportFields& fields : records) {
        json entry = json::object();
        // The row's keys decide what is reported. For {"baseId", "keySn", "ver"} the record
        // "1,100,2,3,5" becomes {"baseId":"1","keySn":"100","ver":"2"}; voltage and model meet
        // null keys and are left out.
        for (size_t k = 0; k < row.keys.size(); ++k)
            if (row.keys[k] != nullptr) entry[row.keys[k]] = fields[k];
        list.push_back(std::move(entry));
    }
    return list;
}

// Needed because eventOf always sets infos. Its null placeholder is overwritten here, and nullopt
// removes the key, where a json null would be sent as "infos":null.
DeviceEvent eventWithOptionalInfos(const DeviceReport& report, const ReportRow& row,
                                   std::optional<json> infos)
{
    DeviceEvent event = eventOf(report, row, json());
    event.infos = std::move(infos);
    return event;
}

// Leading blanks, then decimal digits; no digits (or a sign) give 0.
unsigned long long leadingUnsigned(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    unsigned long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tests before multiplying, so the value can't wrap round. At 1844674407370955161 a digit
        // 5 still fits and gives exactly the 64-bit maximum; a digit 6 would exceed it and returns
        // the maximum instead.
        if (value > (~0ULL - digit) / 10) return ~0ULL;
        value = value * 10 + digit;
    }
    return value;
}

// The sub-state numbers of one kind of firmware update, with the shared progress mark that belongs
// to it.
struct FirmwareStates {
    int start;
    int progress;
    int end;
    // A reference, so raising the mark changes the shared atomic and not a copy.
    std::atomic<uint64_t>& mark;
};

// Keypad and base updates have separate numbers and marks, so progress of one does not hold back
// the other. Any type but kBaseFirmwareReport gets the keypad set.
FirmwareStates firmwareStatesOf(int type)
{
    if (type == kBaseFirmwareReport) return {1, 2, 3, bUp_id};
    return {11, 12, 13, kUp_id};
}

}  // namespace

// Only reports the list; unlike keypadsOnLineReport it leaves the shared key list alone.
std::optional<DeviceEvent> baseKeypadListReport(const DeviceReport& report, const ReportRow& row)
{
    return eventWithOptionalInfos(report, row, recordObjects(keypadRecords(report.data), row));
}

std::optional<DeviceEvent> keypadsOnLineReport(const DeviceReport& report, const ReportRow& row)
{
    const std::vector<ReportFields> records = keypadRecords(report.data);
    std::list<KeyList_Type> onLine;
    // Keeps base and serial only. With no valid record the shared list is replaced by an empty
    // one.
    for (const ReportFields& fields : records) onLine.push_back({fields[0], fields[1]});
    // Built aside and swapped in, so a command never sees the list half rebuilt.
    replaceKeyList(std::move(onLine));
    return eventWithOptionalInfos(report, row, recordObjects(records, row));
}

// "200" and "50" give 25; fractions are cut off, so "3" and "2" give 66. More done than total
// gives 100.
uint64_t firmwareProgress(const std::string& total, const std::string& done)
{
    const double share =
        static_cast<double>(leadingUnsigned(done)) / static_cast<double>(leadingUnsigned(total));
    const double percent = share * 100.0;
    // A total of 0 leads to infinity or NaN. This must precede the clamp, which would turn
    // infinity into 100, and the cast, which is undefined for NaN.
    if (!std::isfinite(percent)) return 0;
    return static_cast<uint64_t>(std::clamp(percent, 0.0, 100.0));
}

std::optional<DeviceEvent> firmwareProgressReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const FirmwareStates states = firmwareStatesOf(report.type);
    const int subState = leadingInt(fields[0]);
    std::string progress;
    std::string state;
    if (subState == states.start) {
        progress = "0";
        state = fields[1];
    } else if (subState == states.progress) {
        // Here field 1 is the total, field 2 the amount done and field 3 the state: "2,200,50,x"
        // on a base report gives 25.
        const uint64_t percent = firmwareProgress(fields[1], fields[2]);
        // When the mark is not raised, the report ends here and no event is queued.
        if (!raiseProgressMark(states.mark, percent)) return std::nullopt;
        progress = std::to_string(percent);
        state = fields[3];
    } else if (subState == states.end) {
        state = fields[1];
        // Any end state but "OK" reports the percentage held in the mark, so a failed update
        // doesn't show 100.
        progress = state == "OK" ? "100" : std::to_string(states.mark.load());
    } else {
        // Also reached when a base report carries a keypad number such as 11, or the reverse.
        return std::nullopt;
    }
    return eventOf(report, row, {{"progress", progress}, {"state", state}});
}

std::optional<DeviceEvent> disconnectBaseReport(const DeviceReport& report, const ReportRow& row)
{
    DeviceEvent event = eventWithOptionalInfos(report, row, std::nullopt);
    // The undivided text goes beside "fun" in the root, not into "infos".
    event.rootExtras["baseSn"] = report.data;
    return event;
}

std::optional<DeviceEvent> keypadFlagReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    // "100,1" gives state "OK"; a missing flag reads as empty and so gives "FAIL".
    return eventOf(report, row, {{"keySn", fields[0]}, {"state", okOrFail(fields[1])}});
}

std::optional<DeviceEvent> whiteListFlagReport(const DeviceReport& report, const ReportRow& row)
{
    // Dereferenced unchecked: keypadFlagReport always returns an event, and its infos are always
    // set. Keep that true if it changes.
    DeviceEvent event = *keypadFlagReport(report, row);
    // Wraps the single object in an array, the shape the other "whiteList" builders send for their
    // entries.
    event.infos = json::array({*event.infos});
    return event;
}

std::optional<DeviceEvent> lockResultReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const int count = leadingInt(fields[0]);
    // Must come before the loop, which treats a negative count as no entries. The result is one
    // object, not an array.
    if (count == -99) return eventOf(report, row, {{"state", "OK"}});
    json infos;  // null when no serial number is given
    // The count comes from the device: never read past the fields present.
    for (size_t k = 1; count > 0 && k <= static_cast<size_t>(count) && k < fields.size(); ++k)
        infos.push_back({{"keySn", fields[k]}, {"state", "OK"}});
    // "2,100,101" gives two entries and "3,100" gives one. A count of 0 sends "infos":null, as the
    // key itself is kept.
    return eventOf(report, row, std::move(infos));
}

std::optional<DeviceEvent> whiteListReport(const DeviceReport& report, const ReportRow& row)
{
    json infos;  // null when the report is empty
    const ReportFields records(report.data, row.separator);
    // The first push_back turns the null into an array. Records are not split further, so each
    // goes out whole as "keySn".
    for (const std::string& record : records.all()) infos.push_back({{"keySn", record}});
    return eventOf(report, row, std::move(infos));
}

std::optional<DeviceEvent> whiteListStatesReport(const DeviceReport& report, const ReportRow& row)
{
    json infos;  // null when the report is empty
    const ReportFields records(report.data, row.separator);
    for (const std::string& record : records.all()) {
        const ReportFields fields(record, ',');
        // The state is passed on as received, not mapped to "OK" or "FAIL"; a record without a
        // comma gets an empty state.
        infos.push_back({{"keySn", fields[0]}, {"state", fields[1]}});
    }
    return eventOf(report, row, std::move(infos));
}

std::optional<DeviceEvent> silentUpdateExitReport(const DeviceReport& report, const ReportRow& row)
{
    // The text must be exactly "0"; anything else is dropped without an event.
    if (report.data != "0") return std::nullopt;
    return eventOf(report, row, {{"state", "OK"}});
}
