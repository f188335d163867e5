#include "core/PendingReadKinds.h"

#include "sdk/VX_SDK_ReportTypes.h"

namespace {

using T = Json_PacketTag_Type;

// clang-format off
constexpr PendingKind kPendingKinds[] = {
    {kIdChannelPowerReport, kConnectBaseKind, "connectBase", &T::readConnectBase_Tag, 5},
    {kIdChannelPowerReport, kIdKind, "baseStationID", &T::baseStationID_Tag, 0},
    {kIdChannelPowerReport, kChannelKind, "baseStationChannel", &T::baseStationChannel_Tag, 1},
    {kIdChannelPowerReport, kRFPowerKind, "baseStationRFPower", &T::baseStationRFPower_Tag, 2},
    {kModelVersionSerialReport, kModelKind, "baseStationModel", &T::readBaseStationModel_Tag, 0},
    {kModelVersionSerialReport, kHVersionKind, "baseStationHVersion", &T::readBaseStationHVersion_Tag, 1},
    {kModelVersionSerialReport, kSVersionKind, "baseStationSVersion", &T::readBaseStationSVersion_Tag, 2},
    {kModelVersionSerialReport, kSerialKind, "baseStationSN", &T::readBaseStationSN_Tag, 3},
    {kKeypadParametersReport, kAutoPowerOffLevelKind, "keypadAutoPowerOffLevel", &T::keypadAutoPowerOffLevel_Tag, 2},
    {kKeypadParametersReport, kHeartBeatKind, "keyboardHeartBeat", &T::keyboardHeartBeat_Tag, 3},
    {kKeypadParametersReport, kLoginMenuKind, "baseStationKeyboardLoginMenu", &T::keyboardLoginMenu_Tag, 4},
    {kKeypadParametersReport, kAttendanceTimesKind, "keyboardAttendanceTimes", &T::keyboardAttendanceTimes_Tag, 6},
    {kKeypadParametersReport, kAttendancePowerKind, "keyboardAttendancePower", &T::keyboardAttendancePower_Tag, 8},
    {kPairModeTitleReport, kPairModeKind, "pairMode", &T::pairMode_Tag, 0},
    {kPairModeTitleReport, kTitleKind, "baseStationTitle", &T::baseStationTitle_Tag, 1},
    {kPairModeTitleReport, kBaseStationPairModeKind, "baseStationPairMode", &T::pairMode_Tag, 0},
};
// clang-format on

}  // namespace

const PendingKind* pendingKindOf(int reply, std::optional<int> kind)
{
    if (!kind) return nullptr;
    for (const PendingKind& row : kPendingKinds)
        if (row.reply == reply && row.kind == *kind) return &row;
    return nullptr;
}
