// Answers to the block reports 201 to 204 and the channel list 206: each takes
// the oldest pending-read kind of its queue (pairing by order alone) and
// reports the one value that kind asked for. "baseId" is sent as its low 8 bits.
#include <cstdint>

#include "core/PendingReadKinds.h"
#include "reports/device/DeviceReportBuilders.h"
#include "util/Numbers.h"
#include "util/TextHelpers.h"

namespace {

using T = Json_PacketTag_Type;

// A pending-read kind answered by one field of its block report.
struct KindAnswer {
    // Compared with the kind popped from the queue. Rows are found by this value, so their order
    // is free except where a caller takes a row by position.
    int kind;
    const char* fun;
    // Zero-based place in the split block. The text found there goes out unchanged as "value".
    size_t field;
    // Points at the tag member instead of holding a tag text, which lets the table be constexpr.
    PacketTagSlot slot;
};

// The model row must stay first: GetDevBaseMode_Ver_SN falls back to element 0 when no row fits
// the popped kind.
constexpr KindAnswer kModelVersionSerial[] = {
    {kModelKind, "baseStationModel", 0, &T::readBaseStationModel_Tag},
    {kHVersionKind, "baseStationHVersion", 1, &T::readBaseStationHVersion_Tag},
    {kSVersionKind, "baseStationSVersion", 2, &T::readBaseStationSVersion_Tag},
    {kSerialKind, "baseStationSN", 3, &T::readBaseStationSN_Tag},
};

// Fields 0, 1, 5 and 7 have no kind here, so the indexes jump. A kHeartBeatKind read, for example,
// is answered with field 3 alone, though the block carries the other values too.
constexpr KindAnswer kKeypadParameters[] = {
    {kAutoPowerOffLevelKind, "keypadAutoPowerOffLevel", 2, &T::keypadAutoPowerOffLevel_Tag},
    {kHeartBeatKind, "keyboardHeartBeat", 3, &T::keyboardHeartBeat_Tag},
    {kLoginMenuKind, "baseStationKeyboardLoginMenu", 4, &T::keyboardLoginMenu_Tag},
    {kAttendanceTimesKind, "keyboardAttendanceTimes", 6, &T::keyboardAttendanceTimes_Tag},
    {kAttendancePowerKind, "keyboardAttendancePower", 8, &T::keyboardAttendancePower_Tag},
};

// N is deduced from the array, so a new table row needs no change here. The result points into the
// constexpr table and must not be freed.
template <size_t N>
const KindAnswer* answerOf(const KindAnswer (&answers)[N], std::optional<int> kind)
{
    // Must come before *kind is read. The caller gets the same null for an empty queue as for a
    // kind without a row.
    if (!kind) return nullptr;
    for (const KindAnswer& answer : answers)
        if (answer.kind == *kind) return &answer;
    return nullptr;
}

// Takes the name and the slot from the caller instead of the report row, because one block report
// can become several different events.
DeviceEvent blockEvent(const DeviceReport& report, const char* fun, PacketTagSlot slot, json infos)
{
    DeviceEvent event;
    event.fun = fun;
    // The inner cast keeps the low byte and the outer one makes it a plain number again: 257
    // becomes 1, and -1 becomes 255.
    event.baseId = static_cast<unsigned>(static_cast<uint8_t>(report.baseId));
    event.slot = slot;
    event.infos = std::move(infos);
    return event;
}

DeviceEvent fieldEvent(const DeviceReport& report, const KindAnswer& answer,
                       const ReportFields& fields)
{
    return blockEvent(report, answer.fun, answer.slot, {{"value", fields[answer.field]}});
}

DeviceEvent connectBaseEvent(const DeviceReport& report, const ReportFields& fields)
{
    // Compared as text, so only the exact "255" gives "BootLoader"; an empty field gives "OK".
    const char* value = fields[5] == "255" ? "BootLoader" : "OK";
    DeviceEvent event =
        blockEvent(report, "connectBase", &T::readConnectBase_Tag,
                   {{"baseMode", fields[5]}, {"baseVer", fields[6]}, {"value", value}});
    // The serial number goes into the event's root extras, not into "infos" with the other two
    // fields.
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
    // Popped once per report, before any branch. Skipping the pop on some path would leave a stale
    // kind behind and shift the later answers by one.
    const std::optional<int> kind = BaseId_Ch_RFPwr_Q.pop();
    // No kind waiting means nobody asked: the block is a base station
    // announcing itself, reported as "connectBase".
    switch (kind.value_or(kConnectBaseKind)) {
    case kIdKind:
        return blockEvent(report, "baseStationID", &T::baseStationID_Tag,
                          {{"pathAdd", fields[3]}, {"value", fields[0]}});
    case kChannelKind:
        // "values" is a list of one, the same member channelListReport fills, so both forms of
        // "baseStationChannel" can be read alike.
        return blockEvent(report, "baseStationChannel", &T::baseStationChannel_Tag,
                          {{"value", fields[1]}, {"values", json::array({fields[1]})}});
    case kRFPowerKind:
        return blockEvent(report, "baseStationRFPower", &T::baseStationRFPower_Tag,
                          {{"value", fields[2]}});
    // Takes kConnectBaseKind and also a popped kind that has no case above.
    default:
        return connectBaseEvent(report, fields);
    }
}

std::optional<DeviceEvent> GetBasePer(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const KindAnswer* answer = answerOf(kKeypadParameters, BasePer_Q.pop());
    // An empty queue or a kind without a row gives no event, but a popped kind is already used up.
    if (answer == nullptr) return std::nullopt;
    return fieldEvent(report, *answer, fields);
}

std::optional<DeviceEvent> GetDevBaseMode_Ver_SN(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    const KindAnswer* answer = answerOf(kModelVersionSerial, BaseMode_Ver_SN_Q.pop());
    // Without a kind the block still answers, as the model read.
    return fieldEvent(report, answer ? *answer : kModelVersionSerial[0], fields);
}

std::optional<DeviceEvent> pairModeTitleReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields fields(report.data, row.separator);
    // An empty queue is read as 0 and must reach the default branch, so none of the kinds handled
    // here may be numbered 0.
    switch (BasePairMode_Nmae_Q.pop().value_or(0)) {
    case kPairModeKind:
        return blockEvent(report, "pairMode", &T::pairMode_Tag, {{"value", fields[0]}});
    case kTitleKind:
        return blockEvent(report, "baseStationTitle", &T::baseStationTitle_Tag,
                          {{"value", gbkToUtf8(fields[1])}});
    case kBaseStationPairModeKind:
        // Reads the same field and tag slot as kPairModeKind, but sends the mapped value where
        // that one sends the raw text.
        return blockEvent(report, "baseStationPairMode", &T::pairMode_Tag,
                          {{"value", pairModeValue(fields[0])}});
    default:
        return std::nullopt;
    }
}

std::optional<DeviceEvent> channelListReport(const DeviceReport& report, const ReportRow& row)
{
    const ReportFields parts(report.data, row.separator);
    BaseId_Ch_RFPwr_Q.pop();  // taken and dropped, whatever it asked for
    // The text is split twice: the row separator parts the count from the list, then commas part
    // the channels. A count of 3 with "5,9" gives "values" of "5" and "9".
    const int count = leadingInt(parts[0]);
    const ReportFields channels(parts[1], ',');
    // "value" is the first channel whatever the count says. With a count of 0 or less the loop
    // adds nothing and "values" is absent.
    json infos = {{"value", channels[0]}};
    // The count comes from the device: never read past the channels present.
    for (size_t k = 0; count > 0 && k < static_cast<size_t>(count) && k < channels.size(); ++k)
        infos["values"].push_back(channels[k]);
    return blockEvent(report, "baseStationChannel", &T::baseStationChannel_Tag, std::move(infos));
}
