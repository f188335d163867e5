// Base-station identity and radio commands: id, channels, RF power, model,
// versions, serial, capacity, the connected base stations and the keypads on line.
// Answered by the device reports kIdChannelPowerReport and kChannelListReport
// (through BaseId_Ch_RFPwr_Q), kModelVersionSerialReport (BaseMode_Ver_SN_Q),
// kCapacityReport, kScannedKeypadsReport and, for the end of the keypad scan,
// kAnswerModeStoppedReport (getKeypadOnLine_Tag).
#include <algorithm>
#include <array>
#include <stdexcept>

#include "commands/common/HandlerFrame.h"
#include "commands/common/RequestReader.h"
#include "commands/config/PendingReads.h"
#include "core/AnswerModes.h"
#include "core/FunIds.h"
#include "core/PendingReadKinds.h"
#include "core/QTVornel.h"
#include "sdk/VX_SDK.h"
#include "util/Numbers.h"

using cmd::Handler;
using cmd::low8;
using cmd::Params;

namespace {
using Tags = Json_PacketTag_Type;

constexpr int kMinScanSeconds = 1;
constexpr int kMaxScanSeconds = 10;

struct Channels {
    uint8_t count = 0;
    std::array<uint8_t, 4> values{};
};

// The element must be a JSON string: "5" reads as 5, while the number 5 throws.
int channelInteger(const json& text) { return leadingInt(text.get<std::string>()); }
uint8_t channelOf(const json& text) { return low8(channelInteger(text)); }

// The first entries of "values", up to four; channels beyond the count stay 0.
Channels channelsFromList(const json& values)
{
    Channels channels;
    // The minimum is taken before the cast, so a list of 300 entries counts 4 and not 300 - 256 =
    // 44. Entries from the fifth on are not read, so their type does not matter.
    channels.count = static_cast<uint8_t>(std::min<size_t>(values.size(), channels.values.size()));
    for (uint8_t i = 0; i < channels.count; ++i) channels.values[i] = channelOf(values.at(i));
    return channels;
}

Channels singleChannel(uint8_t channel)
{
    Channels channels;
    channels.count = 1;
    channels.values[0] = channel;
    return channels;
}

// "value" (one channel) and/or "values" (a list); a missing first element of
// "values" counts as channel 0. With both given, the choice between them looks
// at the full integers, not at their low 8 bits.
Channels channelsOf(const Params& params)
{
    const bool hasValue = params.has("value");
    const bool hasValues = params.has("values");
    if (!hasValue && !hasValues) cmd::reject();
    if (!hasValues) {
        const uint8_t channel = params.byte("value");
        // Tested after the cut to 8 bits, so "256" is refused here just as "0" is.
        if (channel == 0) cmd::reject();
        return singleChannel(channel);
    }
    const json& values = params.at("values");
    // size() and empty() also answer for objects and single values, so the type has to be settled
    // before they are used.
    if (!values.is_array()) throw std::invalid_argument("values is not an array");
    if (!hasValue) {
        if (values.empty()) cmd::reject();
        Channels channels = channelsFromList(values);
        if (channels.values[0] == 0) cmd::reject();
        return channels;
    }
    const int channel = params.integer("value");
    const int first = values.empty() ? 0 : channelInteger(values.at(0));
    // The list wins when its first entry is not 0. With value "5", the list "3", "7" sends
    // channels 3 and 7, while the list "0", "7" falls through and sends channel 5 alone.
    if (first != 0) return channelsFromList(values);
    if (channel != 0) return singleChannel(low8(channel));
    // reject() is declared [[noreturn]], so this path needs no return value.
    cmd::reject();
}

// "times" is a JSON number, unlike the text numbers in most parameters. The cut to 8 bits comes
// before the clamp: 0 becomes 1, 300 becomes 44 and then 10, and 259 becomes 3.
int scanSeconds(const json& times)
{
    return std::clamp<int>(low8(jsonInt(times)), kMinScanSeconds, kMaxScanSeconds);
}
}  // namespace

void QTVornel::readBaseStationID(const json& command)
{
    cmd::run(command, {funid::kIdChannelPower, &Tags::baseStationID_Tag}, [](int baseId) {
        const uint8_t base = low8(baseId);
        config::queueIfAccepted(GetDevBaseId(base), BaseId_Ch_RFPwr_Q,
                                base != 0 ? kIdKind : kConnectBaseKind, stationTarget(base));
    });
}

void QTVornel::writeBaseStationID(const json& command)
{
    cmd::run(command, {0xF0005, &Tags::baseStationID_Tag}, [&](int) {
        const Params params(command);
        const uint8_t value = params.byte("value");
        const int pathAdd = params.integer("pathAdd");
        // The station is addressed by its path address and may answer under its new id.
        config::queueIfAccepted(SetDevBaseId(pathAdd, value), BaseId_Ch_RFPwr_Q, kIdKind,
                                pathTarget(pathAdd));
    });
}

void QTVornel::readBaseStationChannel(const json& command)
{
    config::simpleRead(command, {funid::kIdChannelPower, &Tags::baseStationChannel_Tag}, GetDevCHAN,
                       BaseId_Ch_RFPwr_Q, kChannelKind);
}

void QTVornel::writeBaseStationChannel(const json& command)
{
    cmd::run(command, {0xF0003, &Tags::baseStationChannel_Tag}, [&](int baseId) {
        const Channels channels = channelsOf(Params(command));
        const uint8_t base = low8(baseId);
        config::queueIfAccepted(SetDevCHAN(base, channels.count, channels.values.data()),
                                BaseId_Ch_RFPwr_Q, kChannelKind, stationTarget(base));
    });
}

void QTVornel::readBaseStationRFPower(const json& command)
{
    config::simpleRead(command, {funid::kIdChannelPower, &Tags::baseStationRFPower_Tag},
                       GetDevRFPWR, BaseId_Ch_RFPwr_Q, kRFPowerKind);
}

void QTVornel::writeBaseStationRFPower(const json& command)
{
    cmd::run(command, {0xF0023, &Tags::baseStationRFPower_Tag}, [&](int baseId) {
        const uint8_t value = Params(command).byte("value");
        const uint8_t base = low8(baseId);
        config::queueIfAccepted(SetDevRFPWR(base, value), BaseId_Ch_RFPwr_Q, kRFPowerKind,
                                stationTarget(base));
    });
}

void QTVornel::readBaseStationModel(const json& command)
{
    config::simpleRead(command, {funid::kModelVersionSerial, &Tags::readBaseStationModel_Tag},
                       GetDevBaseModel, BaseMode_Ver_SN_Q, kModelKind);
}

void QTVornel::readBaseStationHVersion(const json& command)
{
    config::simpleRead(command, {funid::kModelVersionSerial, &Tags::readBaseStationHVersion_Tag},
                       GetDevBaseVer, BaseMode_Ver_SN_Q, kHVersionKind);
}

void QTVornel::readBaseStationSVersion(const json& command)
{
    config::simpleRead(command, {funid::kModelVersionSerial, &Tags::readBaseStationSVersion_Tag},
                       GetDevBaseVer, BaseMode_Ver_SN_Q, kSVersionKind);
}

void QTVornel::readBaseStationSN(const json& command)
{
    config::simpleRead(command, {funid::kModelVersionSerial, &Tags::readBaseStationSN_Tag},
                       GetDevBaseSn, BaseMode_Ver_SN_Q, kSerialKind);
}

void QTVornel::readBaseStationCapacity(const json& command)
{
    config::simpleRead(command, {0xF0018, &Tags::baseStationCapacity_Tag}, GetDevKPNUMS);
}

void QTVornel::writeBaseStationCapacity(const json& command)
{
    cmd::run(command, {0xF0019, &Tags::baseStationCapacity_Tag}, [&](int baseId) {
        const Params params(command);
        const uint16_t keypadNumber = params.word("keypadNumber");
        const uint8_t lock = params.byte("lock");
        SetDevKPNUMS(low8(baseId), keypadNumber, lock);
    });
}

void QTVornel::readConnectBase(const json& command)
{
    const Handler handler{0xF0001, &Tags::readConnectBase_Tag, cmd::Start::TagIfPresent,
                          cmd::ErrorTag::Slot};
    cmd::run(command, handler, [](int) {
        // Emptied before the request, so that a quick reply cannot take a stale kind.
        BaseId_Ch_RFPwr_Q.clear();
        GetDevBaseId(0);
    });
}

void QTVornel::getKeypadOnLine(const json& command)
{
    const Handler handler{0xF0076, &Tags::getKeypadOnLine_Tag, cmd::Start::TagOnly};
    cmd::run(command, handler, [&](int) {
        const int seconds = scanSeconds(Params(command).at("times"));
        ScanKeyboard_Event(0, 0);
        sleepUnlessExit(seconds * 1000);
        ExitEvent(0, kKeypadOnLineScanMode);
        GetKeyList(0);
    });
}
