// The funIds that more than one family names: the commands' error events and
// the failed reports that answer them carry the same one.
#pragma once

namespace funid {

// readBaseStationID, readBaseStationChannel, readBaseStationRFPower and their
// id/channel/power report; a failed keypad-parameter report answers with it too.
inline constexpr int kIdChannelPower = 0xF0004;
// readBaseStationModel, ...HVersion, ...SVersion, ...SN and their
// model/version/serial report.
inline constexpr int kModelVersionSerial = 0xF0014;
// writeBaseStationPairMode, writeBaseStationTitle and their pair-mode/title report.
inline constexpr int kPairModeTitle = 0xF0024;

}  // namespace funid
